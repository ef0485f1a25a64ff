// The JSON form (.tmj, .tsj, .tj) under the Tiled reader, through nlohmann-json. Every field is
// looked up with its type checked, so a damaged file gives a message or the fallback, never an
// exception.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

#include "content/tiled/layer_data.h"
#include "content/tiled/tiled_document.h"

namespace tiled {

namespace {

using Json = nlohmann::json;

// The pointer refers into `owner` and lives no longer than it. Null means a missing key or an
// owner that is no object; a key holding JSON null still gives a pointer.
const Json* Field(const Json& owner, const char* key) {
  if (!owner.is_object()) return nullptr;
  const auto it = owner.find(key);
  return it == owner.end() ? nullptr : &*it;
}

// No conversion between types: a number written as the string "12" gives the fallback.
double NumberField(const Json& owner, const char* key, double fallback) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_number() ? field->get<double>() : fallback;
}

std::string TextField(const Json& owner, const char* key) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_string() ? field->get<std::string>() : std::string();
}

// `data` of a layer or chunk of `count` cells: an array, or a string encoded as `owner` says
// (the layer, whose encoding its chunks share). False with `problem`.
bool DecodeData(const Json* data, const Json& owner, size_t count, std::vector<uint32_t>& gids, std::string& problem) {
  if (data != nullptr && data->is_array()) {
    if (data->size() != count) {
      problem = "layer data holds " + std::to_string(data->size()) + " tiles, the layer " + std::to_string(count);
      return false;
    }
    gids.clear();
    gids.reserve(count);
    for (const Json& gid : *data) {
      // A parsed non-negative integer is stored as unsigned; the second test admits one stored as
      // signed. Fractional numbers fail both, so even 3.0 is refused.
      if (!gid.is_number_unsigned() && !(gid.is_number_integer() && gid.get<int64_t>() >= 0)) {
        problem = "layer data holds a value that is not a tile id";
        return false;
      }
      // Read as 64 bits first so that an id such as 4294967296 is refused instead of wrapping to
      // 0.
      const uint64_t value = gid.get<uint64_t>();
      if (value > UINT32_MAX) {
        problem = "layer data holds a tile id beyond 32 bits";
        return false;
      }
      gids.push_back(static_cast<uint32_t>(value));
    }
    return true;
  }
  if (data != nullptr && data->is_string()) {
    const std::string encoding = TextField(owner, "encoding");
    return DecodeLayerData(data->get<std::string>(), encoding.empty() ? "csv" : encoding,
                           TextField(owner, "compression"), count, gids, problem);
  }
  problem = "no layer data";
  return false;
}

// Collision shapes and objects share a key; what sets them apart is the owner that List picks
// before it looks the key up.
const char* FieldOf(Items items) {
  switch (items) {
    case Items::kTilesets:
      return "tilesets";
    case Items::kLayers:
      return "layers";
    case Items::kTiles:
      return "tiles";
    case Items::kTileShapes:
    case Items::kObjects:
      return "objects";
    case Items::kChunks:
      return "chunks";
    case Items::kProperties:
      return "properties";
    case Items::kAnimationFrames:
      return "animation";
  }
  return "";
}

// A view, not a copy: it holds pointers into the parsed tree, so it must not outlive the
// JsonDocument that owns it. Children and list items are new views of the same tree, which makes
// them cheap to create.
class JsonElement final : public Element {
 public:
  explicit JsonElement(const Json& value, const Json* layer = nullptr) : value_(&value), layer_(layer) {}

  bool Has(const char* key) const override { return Field(*value_, key) != nullptr; }
  std::optional<std::string> Text(const char* key) const override {
    const Json* field = Field(*value_, key);
    if (field == nullptr || !field->is_string()) return std::nullopt;
    return field->get<std::string>();
  }
  std::optional<std::string> FileName(const char* key) const override {
    std::string text = TextField(*value_, key);
    if (text.empty()) return std::nullopt;
    return text;
  }
  double Number(const char* key, double fallback) const override { return NumberField(*value_, key, fallback); }
  // Whole numbers only within int32, so a damaged size cannot overflow later arithmetic.
  int32_t Int(const char* key, int32_t fallback) const override {
    // A double holds each int32 exactly, so the detour changes neither value nor fallback. A
    // fraction is cut towards zero: 2.7 gives 2.
    const double value = NumberField(*value_, key, fallback);
    if (!std::isfinite(value) || value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<int32_t>(value);
  }
  uint32_t Unsigned(const char* key, uint32_t fallback) const override {
    const double value = NumberField(*value_, key, fallback);
    // The range is tested before the cast because converting a double outside uint32 is undefined;
    // -1 gives the fallback.
    if (!std::isfinite(value) || value < 0 || value > UINT32_MAX) return fallback;
    return static_cast<uint32_t>(value);
  }
  bool Flag(const char* key, bool fallback) const override {
    const Json* field = Field(*value_, key);
    return field != nullptr && field->is_boolean() ? field->get<bool>() : fallback;
  }
  // Typed values become text as a .tmx file writes them (whole numbers without a fraction).
  std::string Value(const char* key) const override {
    const Json* value = Field(*value_, key);
    if (value == nullptr) return std::string();
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number()) {
      // Below 1e15 a double holds whole numbers exactly and fits int64, so 3.0 becomes "3"; 2.5 or
      // 1e20 go through dump instead.
      const double number = value->get<double>();
      return std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15
                 ? std::to_string(static_cast<int64_t>(number))
                 : value->dump();
    }
    return std::string();
  }
  std::string Quoted(const char*) const override { return std::string(); }

  bool HasElement(const char* key) const override { return Has(key); }
  bool Marked(const char* key) const override { return Flag(key, false); }
  std::unique_ptr<Element> Child(const char* key) const override {
    const Json* field = Field(*value_, key);
    if (field == nullptr || !field->is_object()) return nullptr;
    return std::make_unique<JsonElement>(*field);
  }

  // Each passes over a wrongly typed list as if it were empty, so a caller that wants to report
  // one has to ask here first.
  Listing Lists(Items items) const override {
    const Json* list = List(items);
    if (list == nullptr) return Listing::kAbsent;
    return list->is_array() ? Listing::kListed : Listing::kNotAList;
  }
  bool Each(Items items, const Visit& visit) const override {
    const Json* list = List(items);
    if (list == nullptr || !list->is_array()) return true;
    // Only chunks are given this element as their layer, since TileIds has to find the encoding
    // there.
    const Json* layer = items == Items::kChunks ? value_ : nullptr;
    // The view passed to `visit` is a temporary, gone when the call returns.
    for (const Json& item : *list)
      if (!visit(JsonElement(item, layer))) return false;
    return true;
  }

  LayerType Type() const override {
    const std::string type = TextField(*value_, "type");
    if (type == "tilelayer") return LayerType::kTiles;
    if (type == "objectgroup") return LayerType::kObjects;
    if (type == "imagelayer") return LayerType::kImage;
    if (type == "group") return LayerType::kGroup;
    return LayerType::kUnknown;
  }

  ImageReference Image() const override { return {false, FileName("image"), FileName("transparentcolor")}; }

  // [{"x", "y"}, ...]
  bool Points(const char* key, std::vector<ObjectPoint>& points, std::string& problem) const override {
    points.clear();
    const Json* list = Field(*value_, key);
    if (list == nullptr || !list->is_array()) {
      problem = "is not a list of points";
      return false;
    }
    // Checked before anything is copied, so an oversized list leaves `points` empty.
    if (list->size() > kMaxObjectPoints) {
      problem = "has more than " + std::to_string(kMaxObjectPoints) + " points";
      return false;
    }
    // A missing or non-numeric coordinate counts as 0: {"x": 5} becomes (5, 0).
    for (const Json& point : *list) points.push_back({NumberField(point, "x", 0), NumberField(point, "y", 0)});
    return true;
  }

  // The ids come from this element's own "data", while encoding and compression are read from the
  // layer when this is a chunk.
  bool TileIds(size_t count, std::vector<uint32_t>& gids, std::string& problem) const override {
    return DecodeData(Field(*value_, "data"), layer_ != nullptr ? *layer_ : *value_, count, gids, problem);
  }

 private:
  // A tile's collision shapes are the objects of its "objectgroup".
  const Json* List(Items items) const {
    // A tile without an "objectgroup" gives null here, which Lists reports as absent and Each
    // treats as nothing to visit.
    const Json* owner = value_;
    if (items == Items::kTileShapes) owner = Field(*value_, "objectgroup");
    return owner == nullptr ? nullptr : Field(*owner, FieldOf(items));
  }

  const Json* value_;
  const Json* layer_;  // a chunk's: its layer, whose encoding it shares
};

class JsonDocument final : public Document {
 public:
  JsonDocument() = default;
  JsonDocument(const JsonDocument&) = delete;  // `root` points into `json`
  JsonDocument& operator=(const JsonDocument&) = delete;
  const Element& Root() const override { return root; }

  Json json;
  // Holds the address of `json`, declared just above, so it sees whatever is later parsed into
  // that member.
  JsonElement root{json};
};

}  // namespace

std::unique_ptr<Document> ParseJsonDocument(const std::string& path, const uint8_t* bytes, size_t size,
                                            FileKind kind, std::string& error) {
  auto parsed = std::make_unique<JsonDocument>();
  // Parsed straight into the member: `root` already points at it, and assigning keeps the address.
  Json& json = parsed->json;
  // With exceptions off, a syntax error comes back as a discarded value, tested next.
  json = Json::parse(bytes, bytes + size, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = path + ": not well-formed JSON";
    return nullptr;
  }
  // Lookups on an array or a bare number would all act as missing keys, so such a file is refused
  // here with a message.
  if (!json.is_object()) {
    error = path + ": not a JSON object";
    return nullptr;
  }
  if (kind == FileKind::kTemplate) {
    const Json* object = Field(json, "object");
    if (TextField(json, "type") != "template" || object == nullptr || !object->is_object()) {
      error = path + ": not a Tiled object template (no \"type\": \"template\" with an \"object\")";
      return nullptr;
    }
  }
  return parsed;
}

}  // namespace tiled
