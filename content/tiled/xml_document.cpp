// The XML form (.tmx, .tsx, .tx) under the Tiled reader, through pugixml: values are
// attributes read as pugixml reads them (lenient numbers, the fallback only when the attribute
// is missing), lists are child elements.
#include <pugixml.hpp>

#include <charconv>
#include <cstring>

#include "content/tiled/layer_data.h"
#include "content/tiled/tiled_document.h"

namespace tiled {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "x,y x,y ..." into `points`; false with `problem` when unreadable or too many.
bool ReadPoints(const char* text, std::vector<ObjectPoint>& points, std::string& problem) {
  points.clear();
  const char* at = text;
  const char* end = text + std::strlen(text);
  auto skipBlanks = [&] {
    while (at != end && IsBlank(*at)) ++at;
  };
  // Any run of blanks separates points. Empty or blank text gives no points and still succeeds.
  for (skipBlanks(); at != end; skipBlanks()) {
    // Tested before a further point is read, so exactly kMaxObjectPoints are accepted and one more
    // fails.
    if (points.size() == kMaxObjectPoints) {
      problem = "has more than " + std::to_string(kMaxObjectPoints) + " points";
      return false;
    }
    ObjectPoint point;
    // from_chars ignores the locale and skips no leading blanks, so "1, 2" is refused because of
    // the blank after the comma.
    const auto x = std::from_chars(at, end, point.x);
    const bool comma = x.ec == std::errc() && x.ptr != end && *x.ptr == ',';
    // Without a comma, y merely repeats x's result; the test of `comma` below rejects the point
    // before that matters.
    const auto y = comma ? std::from_chars(x.ptr + 1, end, point.y) : x;
    // The second number must end at a blank or at the end of the text: "1,2 3,4" gives two points,
    // "1,2,3" none.
    if (!comma || y.ec != std::errc() || (y.ptr != end && !IsBlank(*y.ptr))) {
      problem = "has unreadable points";
      return false;
    }
    points.push_back(point);
    at = y.ptr;
  }
  return true;
}

// The oldest form of layer data: one <tile gid=".."/> element per tile. More than `count` are
// ignored; fewer leave `gids` short for the caller to say so.
void ReadTileElements(const pugi::xml_node& parent, size_t count, std::vector<uint32_t>& gids) {
  gids.clear();
  for (pugi::xml_node tile : parent.children("tile")) {
    if (gids.size() == count) break;
    // A <tile> without a gid reads as 0, the id of an empty cell.
    gids.push_back(tile.attribute("gid").as_uint());
  }
}

// A light view of one node. pugixml nodes are handles into their document, so an element is usable
// only while its XmlDocument lives. A null handle may be read as well: it has no attributes or
// children, which lets the methods below chain lookups without testing each step.
class XmlElement final : public Element {
 public:
  // chunkData is given only for chunks, and its presence is how TileIds tells a chunk from a
  // layer.
  explicit XmlElement(pugi::xml_node node, pugi::xml_node chunkData = pugi::xml_node()) : node_(node), chunkData_(chunkData) {}

  // An attribute that is present but empty counts as present; Text likewise returns an empty
  // string for it and nullopt only when it is missing.
  bool Has(const char* key) const override { return static_cast<bool>(node_.attribute(key)); }
  std::optional<std::string> Text(const char* key) const override {
    const pugi::xml_attribute attribute = node_.attribute(key);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
  }
  std::optional<std::string> FileName(const char* key) const override { return Text(key); }
  double Number(const char* key, double fallback) const override { return node_.attribute(key).as_double(fallback); }
  int32_t Int(const char* key, int32_t fallback) const override { return node_.attribute(key).as_int(fallback); }
  uint32_t Unsigned(const char* key, uint32_t fallback) const override { return node_.attribute(key).as_uint(fallback); }
  bool Flag(const char* key, bool fallback) const override {
    // Read as a number: "1" is true, "0" is false, and text that does not start with a number
    // counts as 0.
    return node_.attribute(key).as_int(fallback ? 1 : 0) != 0;
  }
  // A property without a value attribute holds its (multi-line) text as content.
  std::string Value(const char* key) const override {
    const pugi::xml_attribute attribute = node_.attribute(key);
    return attribute ? attribute.value() : node_.child_value();
  }
  std::string Quoted(const char* key) const override {
    // Starts with a blank so that it can be appended straight to a message; a missing attribute
    // gives empty quotes.
    return std::string(" \"") + node_.attribute(key).value() + "\"";
  }

  bool HasElement(const char* key) const override { return static_cast<bool>(node_.child(key)); }
  // The mere presence of the child is the mark, whatever it contains.
  bool Marked(const char* key) const override { return HasElement(key); }
  std::unique_ptr<Element> Child(const char* key) const override {
    const pugi::xml_node child = node_.child(key);
    if (!child) return nullptr;
    return std::make_unique<XmlElement>(child);
  }

  // A missing list and an empty one look alike here: Each simply visits nothing.
  Listing Lists(Items) const override { return Listing::kListed; }
  // Stops at the first visit that returns false and passes that on; running out of elements, or
  // having none, is true. The element handed to a visit is gone once the visit returns, so a
  // visitor must not keep a reference to it.
  bool Each(Items items, const Visit& visit) const override {
    switch (items) {
      case Items::kTilesets:
        return EachChild(node_, "tileset", visit);
      case Items::kTiles:
        return EachChild(node_, "tile", visit);
      case Items::kTileShapes:
        return EachChild(node_.child("objectgroup"), "object", visit);
      case Items::kObjects:
        return EachChild(node_, "object", visit);
      case Items::kProperties:
        return EachChild(node_.child("properties"), "property", visit);
      case Items::kAnimationFrames:
        return EachChild(node_.child("animation"), "frame", visit);
      case Items::kChunks: {
        // Each chunk takes its <data> along, because the encoding and compression are written
        // there and not on the chunk.
        const pugi::xml_node data = node_.child("data");
        for (pugi::xml_node chunk : data.children("chunk"))
          if (!visit(XmlElement(chunk, data))) return false;
        return true;
      }
      case Items::kLayers:
        // Only the layer elements: anything else among them is no layer.
        for (pugi::xml_node child : node_.children()) {
          const XmlElement layer(child);
          if (layer.Type() != LayerType::kUnknown && !visit(layer)) return false;
        }
        return true;
    }
    return true;
  }

  LayerType Type() const override {
    const char* name = node_.name();
    if (std::strcmp(name, "layer") == 0) return LayerType::kTiles;
    if (std::strcmp(name, "objectgroup") == 0) return LayerType::kObjects;
    if (std::strcmp(name, "imagelayer") == 0) return LayerType::kImage;
    if (std::strcmp(name, "group") == 0) return LayerType::kGroup;
    return LayerType::kUnknown;
  }

  // <image source=".." trans=".."/>, or with a <data> child holding the picture itself.
  ImageReference Image() const override {
    // Without an <image> child the node is null, and the result is false with two empty optionals.
    const XmlElement image(node_.child("image"));
    return {image.HasElement("data"), image.Text("source"), image.Text("trans")};
  }

  bool Points(const char* key, std::vector<ObjectPoint>& points, std::string& problem) const override {
    // `key` names the child element that carries the points. If it is missing, the text is empty
    // and the result is an empty list, not a failure.
    return ReadPoints(node_.child(key).attribute("points").value(), points, problem);
  }

  // A layer's ids are in its <data>, encoded as that element says, or else as <tile>
  // elements; a chunk's are in the chunk, encoded as the <data> around it says.
  bool TileIds(size_t count, std::vector<uint32_t>& gids, std::string& problem) const override {
    const pugi::xml_node data = chunkData_ ? chunkData_ : node_.child("data");
    // For a layer both nodes are the same <data>; for a chunk the ids come from the chunk and only
    // the encoding from around it.
    const pugi::xml_node holder = chunkData_ ? node_ : data;
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    // Only a layer without <data> ends here. The attributes read above are then just empty
    // strings.
    if (!holder) {
      problem = "no layer data";
      return false;
    }
    if (!encoding.empty()) return DecodeLayerData(holder.child_value(), encoding, compression, count, gids, problem);
    ReadTileElements(holder, count, gids);
    // ReadTileElements stops at `count`, so a mismatch can only mean too few tiles.
    if (gids.size() == count) return true;
    problem = chunkData_ ? "the chunk holds " + std::to_string(gids.size()) + " tiles, its size " + std::to_string(count)
                         : "layer data holds " + std::to_string(gids.size()) + " tiles, the layer " + std::to_string(count);
    return false;
  }

 private:
  static bool EachChild(const pugi::xml_node& parent, const char* name, const Visit& visit) {
    for (pugi::xml_node child : parent.children(name))
      if (!visit(XmlElement(child))) return false;
    return true;
  }

  pugi::xml_node node_;
  pugi::xml_node chunkData_;  // a chunk's: the layer's <data>, whose encoding it shares
};

// Owns the parsed tree together with the element that points into it, so both live and go
// together.
class XmlDocument final : public Document {
 public:
  const Element& Root() const override { return root; }

  pugi::xml_document document;
  // A null node until ParseXmlDocument has found the top element.
  XmlElement root{pugi::xml_node()};
};

}  // namespace

std::unique_ptr<Document> ParseXmlDocument(const std::string& path, const uint8_t* bytes, size_t size, FileKind kind,
                                           std::string& error) {
  auto parsed = std::make_unique<XmlDocument>();
  // load_buffer parses a copy of its own, so the caller may release `bytes` afterwards.
  const pugi::xml_parse_result result = parsed->document.load_buffer(bytes, size);
  if (!result) {
    error = path + ": not well-formed XML (" + result.description() + " at byte " + std::to_string(result.offset) +
            ")";
    return nullptr;
  }
  pugi::xml_node root;
  switch (kind) {
    case FileKind::kMap:
      root = parsed->document.child("map");
      if (!root) error = path + ": not a Tiled map (no <map> element)";
      break;
    case FileKind::kTileset:
      root = parsed->document.child("tileset");
      if (!root) error = path + ": not a Tiled tileset (no <tileset> element)";
      break;
    case FileKind::kTemplate:
      root = parsed->document.child("template");
      // A missing <template> gives a null root, whose child is null too, so one test covers both
      // cases.
      if (!root.child("object")) {
        // Cleared because a <template> without an <object> is still a valid node and would pass
        // the final check below.
        root = pugi::xml_node();
        error = path + ": not a Tiled object template (no <template> element with an <object>)";
      }
      break;
  }
  if (!root) return nullptr;
  parsed->root = XmlElement(root);
  return parsed;
}

}  // namespace tiled
