// The JSON forms: .tmj maps and .tsj tilesets, through nlohmann-json. Every field is looked
// up with its type checked, so a damaged file gives a message, never an exception.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/tiled/infinite_map.h"
#include "content/tiled/layer_data.h"
#include "content/tiled/staggered_map.h"
#include "content/tiled/tileset_files.h"
#include "fileio/message_text.h"

namespace tiled {

namespace {

using Json = nlohmann::json;

bool ParseJson(const std::string& path, const uint8_t* bytes, size_t size, Json& json, std::string& error) {
  // With exceptions off, malformed input comes back as a discarded value, which has to be tested
  // before anything else is asked of it.
  json = Json::parse(bytes, bytes + size, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = path + ": not well-formed JSON";
    return false;
  }
  // Without this an array or a bare number would pass as a document whose fields are all missing,
  // since Field answers null for a non-object.
  if (!json.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  return true;
}

bool LoadJson(const std::string& path, Json& json, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseJson(path, bytes.data(), bytes.size(), json, error);
}

// The pointer leads into `owner`, so it lasts only as long as the parsed document. A key holding
// JSON null is still found, which matters to callers that test only for presence.
const Json* Field(const Json& owner, const char* key) {
  if (!owner.is_object()) return nullptr;
  const auto it = owner.find(key);
  return it == owner.end() ? nullptr : &*it;
}

// A value of the wrong type counts as missing: "12" in quotes gives the fallback, not 12.
double Number(const Json& owner, const char* key, double fallback = 0) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_number() ? field->get<double>() : fallback;
}

// Whole numbers only within int32, so a damaged size cannot overflow later arithmetic.
int32_t Integer(const Json& owner, const char* key, int32_t fallback = 0) {
  // A double holds each int32 exactly, so nothing is lost on the way. The range is tested before
  // the cast, which is undefined for a value that does not fit; 3000000000 gives the fallback
  // rather than a clamped number, and 2.7 becomes 2.
  const double value = Number(owner, key, fallback);
  if (!std::isfinite(value) || value < INT32_MIN || value > INT32_MAX) return fallback;
  return static_cast<int32_t>(value);
}

// Tile ids need the full 32 bits because flags may sit in the high ones: 2147483649 is kept here,
// where Integer would return its fallback.
uint32_t Unsigned(const Json& owner, const char* key, uint32_t fallback = 0) {
  const double value = Number(owner, key, fallback);
  if (!std::isfinite(value) || value < 0 || value > UINT32_MAX) return fallback;
  return static_cast<uint32_t>(value);
}

std::string Text(const Json& owner, const char* key) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_string() ? field->get<std::string>() : std::string();
}

bool Flag(const Json& owner, const char* key, bool fallback) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_boolean() ? field->get<bool>() : fallback;
}

// Properties are an array of {name, type, value}; values become text as a .tmx file writes
// them (whole numbers without a fraction).
Properties ReadProperties(const Json& owner) {
  Properties list;
  const Json* properties = Field(owner, "properties");
  if (properties == nullptr || !properties->is_array()) return list;
  for (const Json& property : *properties) {
    const Json* value = Field(property, "value");
    std::string text;
    // A missing value leaves the text empty, as does an array or object, which matches no branch
    // below. The property is still listed under its name.
    if (value == nullptr) {
    } else if (value->is_boolean()) {
      text = value->get<bool>() ? "true" : "false";
    } else if (value->is_string()) {
      text = value->get<std::string>();
    } else if (value->is_number()) {
      const double number = value->get<double>();
      // 3.0 becomes "3" and 0.5 stays "0.5". Below 1e15 a whole double converts to int64 exactly;
      // anything larger is written as the JSON library prints it.
      text = std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15
                 ? std::to_string(static_cast<int64_t>(number))
                 : value->dump();
    }
    list.push_back({Text(property, "name"), text});
  }
  return list;
}

// Serves both a tileset file and a tileset embedded in a map or template; `file` is whichever file
// holds the node, and image names resolve beside it. `firstGid` is not touched, so callers set it
// themselves.
bool ReadTilesetObject(const Json& node, const std::string& file, Tileset& tileset, std::string& error) {
  tileset.origin = file;
  tileset.name = Text(node, "name");
  tileset.tileWidth = Integer(node, "tilewidth");
  tileset.tileHeight = Integer(node, "tileheight");
  tileset.spacing = Integer(node, "spacing");
  tileset.margin = Integer(node, "margin");
  tileset.tileCount = Integer(node, "tilecount");
  tileset.columns = Integer(node, "columns");
  if (const Json* offset = Field(node, "tileoffset")) {
    tileset.offsetX = Integer(*offset, "x");
    tileset.offsetY = Integer(*offset, "y");
  }
  if (const Json* alignment = Field(node, "objectalignment")) {
    if (!alignment->is_string() || !ParseAlignment(alignment->get<std::string>(), tileset.objectAlignment)) {
      error = file + ": tileset \"" + tileset.name + "\": unknown object alignment";
      return false;
    }
    // "unspecified" passes ParseAlignment and stores its default position, but does not count as a
    // choice made by the file.
    tileset.alignmentGiven = alignment->get<std::string>() != "unspecified";
  }
  const std::string image = Text(node, "image");
  if (!image.empty()) tileset.imagePath = ResolveBeside(file, image);
  const std::string trans = Text(node, "transparentcolor");
  if (!trans.empty()) {
    if (!ParseColor(trans, tileset.transparentColor)) {
      error = file + ": tileset \"" + tileset.name + "\": bad transparent colour \"" + trans + "\"";
      return false;
    }
    tileset.hasTransparentColor = true;
  }
  if (const Json* tiles = Field(node, "tiles"); tiles != nullptr && tiles->is_array()) {
    for (const Json& tile : *tiles) {
      // Tiles are stored by id, so a sparse list is fine, and the highest key later tells how many
      // ids the tileset spans. A repeated id returns to the same entry, replacing its properties.
      TilesetTile& entry = tileset.tiles[Unsigned(tile, "id")];
      entry.properties = ReadProperties(tile);
      if (const Json* group = Field(tile, "objectgroup")) {
        const Json* shapes = Field(*group, "objects");
        // Only the number of collision shapes is kept, not their geometry.
        if (shapes != nullptr && shapes->is_array()) entry.shapes = static_cast<int32_t>(shapes->size());
      }
      const std::string tileImage = Text(tile, "image");
      if (!tileImage.empty()) entry.imagePath = ResolveBeside(file, tileImage);
    }
  }
  return true;
}

// `data` of a layer or chunk of `count` cells: an array, or a string encoded as `owner` says
// (the layer, whose encoding its chunks share). False with `problem`.
bool DecodeData(const Json* data, const Json& owner, size_t count, std::vector<uint32_t>& gids, std::string& problem) {
  if (data != nullptr && data->is_array()) {
    // Compared before anything is reserved, so the memory asked for is bounded by what the file
    // really contains.
    if (data->size() != count) {
      problem = "layer data holds " + std::to_string(data->size()) + " tiles, the layer " + std::to_string(count);
      return false;
    }
    gids.clear();
    gids.reserve(count);
    for (const Json& gid : *data) {
      // The library stores a non-negative literal as unsigned, but a signed value that is not
      // negative is accepted too. A fraction, even 1.0, is not a tile id.
      if (!gid.is_number_unsigned() && !(gid.is_number_integer() && gid.get<int64_t>() >= 0)) {
        problem = "layer data holds a value that is not a tile id";
        return false;
      }
      const uint64_t value = gid.get<uint64_t>();
      // Cutting the value down would silently name another tile: 4294967297 would become 1.
      if (value > UINT32_MAX) {
        problem = "layer data holds a tile id beyond 32 bits";
        return false;
      }
      gids.push_back(static_cast<uint32_t>(value));
    }
    return true;
  }
  if (data != nullptr && data->is_string()) {
    const std::string encoding = Text(owner, "encoding");
    // String data without an "encoding" is taken as csv. Both settings come from `owner`, because
    // a chunk does not carry its own.
    return DecodeLayerData(data->get<std::string>(), encoding.empty() ? "csv" : encoding, Text(owner, "compression"),
                           count, gids, problem);
  }
  problem = "no layer data";
  return false;
}

bool ReadLayerData(const Json& node, const std::string& file, Layer& layer, std::string& error) {
  // The caller has already matched the layer to the map's checked size, so neither factor is
  // negative and the product is at most kMaxMapTiles.
  const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
  std::string problem;
  if (DecodeData(Field(node, "data"), node, count, layer.gids, problem)) return true;
  error = file + ": layer \"" + layer.name + "\": " + problem;
  return false;
}

// An infinite map's layer: "chunks", each an object with its data encoded as a whole layer's.
bool ReadLayerChunks(const Json& node, const std::string& file, Layer& layer, int64_t& budget, std::string& error) {
  const Json* chunks = Field(node, "chunks");
  if (chunks == nullptr || !chunks->is_array()) {
    error = file + ": layer \"" + layer.name + "\": an infinite map's layer without \"chunks\"";
    return false;
  }
  for (const Json& element : *chunks) {
    Chunk chunk;
    chunk.x = Integer(element, "x");
    chunk.y = Integer(element, "y");
    chunk.width = Integer(element, "width");
    chunk.height = Integer(element, "height");
    const std::string where = "chunk at (" + std::to_string(chunk.x) + ", " + std::to_string(chunk.y) + "): ";
    std::string problem;
    // Asked before the cells are counted and decoded. The same budget is passed for each layer of
    // the map, so many small layers cannot get round it.
    if (!TakeChunkCells(chunk.width, chunk.height, budget, problem)) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    const size_t count = static_cast<size_t>(chunk.width) * static_cast<size_t>(chunk.height);
    // The data comes from the chunk but `node`, the layer, is passed as owner for the encoding.
    if (!DecodeData(Field(element, "data"), node, count, chunk.gids, problem)) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    layer.chunks.push_back(std::move(chunk));
  }
  return true;
}

// What the enclosing groups add up to for a layer. The defaults change nothing, so a fresh one
// stands for the top of the map.
struct GroupState {
  double offsetX = 0;
  double offsetY = 0;
  bool visible = true;
  double opacity = 1;
  uint32_t tint = 0xFFFFFF;
  int depth = 0;  // groups around the layer
};

// A polygon's or polyline's [{"x", "y"}, ...] into `points`; false with `error` when too many.
bool ReadPoints(const Json& list, const std::string& where, std::vector<ObjectPoint>& points, std::string& error) {
  // An object made from a template may already hold the template's points; its own list replaces
  // them rather than extending them.
  points.clear();
  if (!list.is_array()) {
    error = where + " is not a list of points";
    return false;
  }
  if (list.size() > kMaxObjectPoints) {
    error = where + " has more than " + std::to_string(kMaxObjectPoints) + " points";
    return false;
  }
  // A missing coordinate reads as 0, and so does an element that is not an object, so the number
  // of points always matches the list.
  for (const Json& point : list) points.push_back({Number(point, "x"), Number(point, "y")});
  return true;
}

// The fields an object gives, over what `object` already holds (a template's).
bool ReadObjectFields(const Json& element, const std::string& file, Object& object, std::string& error) {
  auto number = [&](const char* key, double& field) {
    if (const Json* value = Field(element, key); value != nullptr && value->is_number()) field = value->get<double>();
  };
  // Set before the shapes are read because their error messages name the object by this id.
  if (Field(element, "id") != nullptr) object.id = Integer(element, "id");
  if (const Json* name = Field(element, "name"); name != nullptr && name->is_string()) object.name = name->get<std::string>();
  // "class" is read second, so it wins when an element has both.
  for (const char* key : {"type", "class"})
    if (const Json* type = Field(element, key); type != nullptr && type->is_string()) object.type = type->get<std::string>();
  number("x", object.x);
  number("y", object.y);
  number("width", object.width);
  number("height", object.height);
  number("rotation", object.rotation);
  // An id given here is already in the map's numbering and replaces the template's, which
  // TemplateObject has renumbered.
  if (Field(element, "gid") != nullptr) object.gid = Unsigned(element, "gid");
  object.visible = Flag(element, "visible", object.visible);
  MergeProperties(ReadProperties(element), object.properties);
  // Later tests win, so a polygon overrides an ellipse on the same element. A false flag does not
  // reset a shape taken from the template.
  if (Flag(element, "ellipse", false)) object.shape = ObjectShape::Ellipse;
  if (Flag(element, "point", false)) object.shape = ObjectShape::Point;
  if (Field(element, "text") != nullptr) object.shape = ObjectShape::Text;
  for (const char* kind : {"polygon", "polyline"}) {
    const Json* line = Field(element, kind);
    if (line == nullptr) continue;
    object.shape = std::strcmp(kind, "polygon") == 0 ? ObjectShape::Polygon : ObjectShape::Polyline;
    const std::string where = file + ": object " + std::to_string(object.id) + ": the " + kind;
    if (!ReadPoints(*line, where, object.points, error)) return false;
  }
  return true;
}

bool ReadObject(const Json& element, const std::string& file, Map& map, ReadState& read, Object& object,
                std::string& error) {
  if (const Json* source = Field(element, "template")) {
    if (!source->is_string()) {
      error = file + ": object " + std::to_string(Integer(element, "id")) + ": \"template\" is not a file name";
      return false;
    }
    const Object* base = TemplateObject(ResolveBeside(file, source->get<std::string>()), map, read.templates, error);
    if (base == nullptr) return false;
    // A copy, because the cached template object is shared by all the objects that name it and the
    // fields read next must not change it.
    object = *base;
  }
  return ReadObjectFields(element, file, object, error);
}

// Walks the layer tree depth first and appends to `map.layers` in file order. Groups leave no
// entry of their own: their offset, visibility, opacity and tint are folded into the layers
// beneath them, so the result is a flat list.
bool ReadLayers(const Json& layers, const std::string& file, const GroupState& group, Map& map, ReadState& read,
                std::string& error) {
  if (!layers.is_array()) {
    error = file + ": \"layers\" is not an array";
    return false;
  }
  for (const Json& node : layers) {
    const std::string type = Text(node, "type");
    // Built anew for each node from the unchanged `group`, so one sibling's settings never reach
    // the next.
    GroupState state;
    state.offsetX = group.offsetX + Number(node, "offsetx");
    state.offsetY = group.offsetY + Number(node, "offsety");
    state.depth = group.depth + (type == "group" ? 1 : 0);
    state.visible = group.visible && Flag(node, "visible", true);
    // Opacities multiply: a layer at 0.5 inside a group at 0.5 ends at 0.25. Clamping first keeps
    // a value such as 3 from brightening what the group dimmed.
    state.opacity = group.opacity * std::clamp(Number(node, "opacity", 1), 0.0, 1.0);
    state.tint = group.tint;
    if (const Json* tint = Field(node, "tintcolor")) {
      uint32_t rgb = 0;
      uint8_t alpha = 0;
      if (!tint->is_string() || !ParseColor(tint->get<std::string>(), rgb, alpha)) {
        error = file + ": layer \"" + Text(node, "name") + "\": bad tint colour";
        return false;
      }
      // Has to follow the opacity line above, since the tint's alpha is multiplied into it: alpha
      // 128 at opacity 0.5 gives about 0.251.
      ApplyTint(rgb, alpha, state.tint, state.opacity);
    }
    if (type == "group") {
      const Json* children = Field(node, "layers");
      // Tested before descending, which bounds the recursion however deeply the file nests its
      // groups.
      if (state.depth > kMaxGroupDepth) {
        error = file + ": group layers nested more than " + std::to_string(kMaxGroupDepth) + " deep";
        return false;
      }
      // A group without "layers" simply adds nothing, while "layers" of another type is refused by
      // the nested call.
      if (children != nullptr && !ReadLayers(*children, file, state, map, read, error)) return false;
      continue;
    }
    Layer layer;
    layer.name = Text(node, "name");
    layer.visible = state.visible;
    layer.properties = ReadProperties(node);
    layer.offsetX = state.offsetX;
    layer.offsetY = state.offsetY;
    layer.opacity = state.opacity;
    layer.tint = state.tint;
    if (type == "imagelayer") {
      layer.kind = Layer::Kind::Image;
      const std::string image = Text(node, "image");
      if (!image.empty()) layer.imagePath = ResolveBeside(file, image);
      const std::string trans = Text(node, "transparentcolor");
      if (!trans.empty()) {
        if (!ParseColor(trans, layer.transparentColor)) {
          error = file + ": image layer \"" + layer.name + "\": bad transparent colour \"" + trans + "\"";
          return false;
        }
        layer.hasTransparentColor = true;
      }
      layer.repeatX = Flag(node, "repeatx", false);
      layer.repeatY = Flag(node, "repeaty", false);
    } else if (type == "tilelayer") {
      layer.kind = Layer::Kind::Tiles;
      // A layer that gives no size takes the map's and so passes the check below. For an infinite
      // map the size of each chunk decides how much data is read.
      layer.width = Integer(node, "width", map.width);
      layer.height = Integer(node, "height", map.height);
      if (!map.infinite) {
        if (layer.width != map.width || layer.height != map.height) {
          error = file + ": layer \"" + layer.name + "\" is not the size of the map";
          return false;
        }
        // Counted before decoding, so a layer past the limit is refused before its ids take up
        // memory.
        if (!HoldTileLayer(file, layer, read.heldIds, error)) return false;
        if (!ReadLayerData(node, file, layer, error)) return false;
      } else if (!ReadLayerChunks(node, file, layer, read.chunkBudget, error)) {
        return false;
      }
    } else if (type == "objectgroup") {
      layer.kind = Layer::Kind::Objects;
      const Json* objects = Field(node, "objects");
      if (objects != nullptr && objects->is_array()) {
        for (const Json& element : *objects) {
          Object object;
          if (!ReadObject(element, file, map, read, object, error)) return false;
          // Must come before the move below, which may leave the object's strings and lists empty
          // and so nothing to count. At most one object beyond the limit is ever built.
          if (!HoldObject(file, object, read.heldObjectBytes, error)) return false;
          layer.objects.push_back(std::move(object));
        }
      }
    } else {
      error = file + ": layer \"" + layer.name + "\" has an unknown type \"" + type + "\"";
      return false;
    }
    map.layers.push_back(std::move(layer));
  }
  return true;
}

}  // namespace

bool ReadTsj(const std::string& path, Tileset& tileset, std::string& error) {
  Json json;
  if (!LoadJson(path, json, error)) return false;
  return ReadTilesetObject(json, path, tileset, error);
}

bool ReadTj(const std::string& path, ObjectTemplate& objectTemplate, std::string& error) {
  Json json;
  if (!LoadJson(path, json, error)) return false;
  const Json* object = Field(json, "object");
  if (Text(json, "type") != "template" || object == nullptr || !object->is_object()) {
    error = path + ": not a Tiled object template (no \"type\": \"template\" with an \"object\")";
    return false;
  }
  objectTemplate.origin = path;
  if (const Json* tileset = Field(json, "tileset"); tileset != nullptr && tileset->is_object()) {
    objectTemplate.hasTileset = true;
    // Set first because neither way of reading the tileset fills it in. TemplateGid subtracts it
    // to get the local tile id.
    objectTemplate.tileset.firstGid = Unsigned(*tileset, "firstgid", 1);
    const std::string source = Text(*tileset, "source");
    if (!source.empty()) {
      // Resolved beside the template, not beside the map that uses it, as the two may lie in
      // different folders.
      if (!ReadTilesetFile(ResolveBeside(path, source), objectTemplate.tileset, error)) return false;
    } else if (!ReadTilesetObject(*tileset, path, objectTemplate.tileset, error)) {
      return false;
    }
  }
  // The object's `gid` stays in the template's numbering here; TemplateObject translates it once
  // the map is known.
  return ReadObjectFields(*object, path, objectTemplate.object, error);
}

bool ReadTmj(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmj(path, bytes.data(), bytes.size(), map, error);
}

namespace {

// Appends to the map's tilesets and layers without clearing them, so the map passed in should be
// empty.
bool ParseTmjText(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  Json json;
  if (!ParseJson(path, bytes, size, json, error)) return false;
  map.path = path;
  map.orientation = Text(json, "orientation");
  map.width = Integer(json, "width");
  map.height = Integer(json, "height");
  map.tileWidth = Integer(json, "tilewidth");
  map.tileHeight = Integer(json, "tileheight");
  map.infinite = Flag(json, "infinite", false);
  map.staggerAxis = Text(json, "staggeraxis");
  map.staggerIndex = Text(json, "staggerindex");
  // The product is taken in 64 bits, as two int32 sides could overflow. 2048 x 2048 is exactly the
  // limit and passes; 2049 x 2048 does not. An infinite map is exempt here and limited by its
  // chunk budget instead.
  if (!map.infinite && (map.width <= 0 || map.height <= 0 ||
                        static_cast<int64_t>(map.width) * map.height > kMaxMapTiles)) {
    error = path + ": the map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " is empty or too large";
    return false;
  }
  if (!map.infinite && !CheckStaggeredMap(map, error)) return false;
  // Tilesets are read before layers because objects from templates look for their tileset among
  // these, and any tileset they add is numbered after them.
  if (const Json* tilesets = Field(json, "tilesets"); tilesets != nullptr && tilesets->is_array()) {
    ExternalTilesets external;
    for (const Json& node : *tilesets) {
      Tileset tileset;
      // Missing: 1, as in a .tmx map (the formats' first tileset always starts at 1).
      tileset.firstGid = Unsigned(node, "firstgid", 1);
      const std::string source = Text(node, "source");
      if (!source.empty()) {
        if (!external.Read(ResolveBeside(path, source), tileset, error)) return false;
      } else if (!ReadTilesetObject(node, path, tileset, error)) {
        return false;
      }
      map.tilesets.push_back(std::move(tileset));
    }
  }
  // One state for the whole map, so the limits add up across layers and groups, and each template
  // file is loaded once.
  ReadState read;
  if (const Json* layers = Field(json, "layers"); layers != nullptr && !ReadLayers(*layers, path, GroupState{}, map, read, error))
    return false;
  // Cropping comes first, so UnstaggerMap is handed the cropped map; a finite map goes straight to
  // it.
  if (map.infinite && !CropInfiniteMap(map, error)) return false;
  return UnstaggerMap(map, error);
}

}  // namespace

// Names and values from the file may hold line breaks: the message is made one line here.
bool ParseTmj(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  // On failure the map keeps whatever was read before the error, so it is complete only when this
  // returns true.
  if (ParseTmjText(path, bytes, size, map, error)) return true;
  error = fileio::OneLine(error);
  return false;
}

bool ReadMap(const std::string& path, Map& map, std::string& error) {
  const std::string extension = std::filesystem::path(path).extension().string();
  // The ending is compared exactly, and any other, or none at all, goes to the XML reader.
  if (extension == ".tmj" || extension == ".json") return ReadTmj(path, map, error);
  return ReadTmx(path, map, error);
}

}  // namespace tiled
