// The JSON forms: .tmj maps and .tsj tilesets, through nlohmann-json. Every field is looked
// up with its type checked, so a damaged file gives a message, never an exception.
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/message_text.h"
#include "content/tiled/layer_data.h"
#include "content/tiled/tileset_files.h"

namespace tiled {

namespace {

using Json = nlohmann::json;

bool ParseJson(const std::string& path, const uint8_t* bytes, size_t size, Json& json, std::string& error) {
  json = Json::parse(bytes, bytes + size, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = path + ": not well-formed JSON";
    return false;
  }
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

const Json* Field(const Json& owner, const char* key) {
  if (!owner.is_object()) return nullptr;
  const auto it = owner.find(key);
  return it == owner.end() ? nullptr : &*it;
}

double Number(const Json& owner, const char* key, double fallback = 0) {
  const Json* field = Field(owner, key);
  return field != nullptr && field->is_number() ? field->get<double>() : fallback;
}

// Whole numbers only within int32, so a damaged size cannot overflow later arithmetic.
int32_t Integer(const Json& owner, const char* key, int32_t fallback = 0) {
  const double value = Number(owner, key, fallback);
  if (!std::isfinite(value) || value < INT32_MIN || value > INT32_MAX) return fallback;
  return static_cast<int32_t>(value);
}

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

// Properties are an array of {name, type, value}.
bool BoolProperty(const Json& owner, const char* name) {
  const Json* properties = Field(owner, "properties");
  if (properties == nullptr || !properties->is_array()) return false;
  for (const Json& property : *properties) {
    if (Text(property, "name") != name) continue;
    const Json* value = Field(property, "value");
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    return value->is_string() && (value->get<std::string>() == "true" || value->get<std::string>() == "1");
  }
  return false;
}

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
      TilesetTile& entry = tileset.tiles[Unsigned(tile, "id")];
      entry.blocked = BoolProperty(tile, "blocked");
      const std::string tileImage = Text(tile, "image");
      if (!tileImage.empty()) entry.imagePath = ResolveBeside(file, tileImage);
    }
  }
  return true;
}

bool ReadLayerData(const Json& node, const std::string& file, Layer& layer, std::string& error) {
  const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
  const Json* data = Field(node, "data");
  std::string problem;
  if (data != nullptr && data->is_array()) {
    if (data->size() != count) {
      problem = "layer data holds " + std::to_string(data->size()) + " tiles, the layer " + std::to_string(count);
    } else {
      layer.gids.clear();
      layer.gids.reserve(count);
      for (const Json& gid : *data) {
        if (!gid.is_number_unsigned() && !(gid.is_number_integer() && gid.get<int64_t>() >= 0)) {
          problem = "layer data holds a value that is not a tile id";
          break;
        }
        const uint64_t value = gid.get<uint64_t>();
        if (value > UINT32_MAX) {
          problem = "layer data holds a tile id beyond 32 bits";
          break;
        }
        layer.gids.push_back(static_cast<uint32_t>(value));
      }
      if (problem.empty()) return true;
    }
  } else if (data != nullptr && data->is_string()) {
    const std::string encoding = Text(node, "encoding");
    if (DecodeLayerData(data->get<std::string>(), encoding.empty() ? "csv" : encoding, Text(node, "compression"),
                        count, layer.gids, problem))
      return true;
  } else {
    problem = "no layer data";
  }
  error = file + ": layer \"" + layer.name + "\": " + problem;
  return false;
}

struct GroupState {
  double offsetX = 0;
  double offsetY = 0;
  bool visible = true;
  int depth = 0;  // groups around the layer
};

bool ReadLayers(const Json& layers, const std::string& file, const GroupState& group, Map& map, uint64_t& heldIds,
                std::string& error) {
  if (!layers.is_array()) {
    error = file + ": \"layers\" is not an array";
    return false;
  }
  for (const Json& node : layers) {
    const std::string type = Text(node, "type");
    GroupState state;
    state.offsetX = group.offsetX + Number(node, "offsetx");
    state.offsetY = group.offsetY + Number(node, "offsety");
    state.depth = group.depth + (type == "group" ? 1 : 0);
    state.visible = group.visible && Flag(node, "visible", true);
    if (type == "group") {
      const Json* children = Field(node, "layers");
      if (state.depth > kMaxGroupDepth) {
        error = file + ": group layers nested more than " + std::to_string(kMaxGroupDepth) + " deep";
        return false;
      }
      if (children != nullptr && !ReadLayers(*children, file, state, map, heldIds, error)) return false;
      continue;
    }
    Layer layer;
    layer.name = Text(node, "name");
    layer.visible = state.visible;
    layer.offsetX = state.offsetX;
    layer.offsetY = state.offsetY;
    if (type == "imagelayer") {
      layer.kind = Layer::Kind::Image;
    } else if (type == "tilelayer") {
      layer.kind = Layer::Kind::Tiles;
      layer.width = Integer(node, "width", map.width);
      layer.height = Integer(node, "height", map.height);
      if (!map.infinite) {
        if (layer.width != map.width || layer.height != map.height) {
          error = file + ": layer \"" + layer.name + "\" is not the size of the map";
          return false;
        }
        heldIds += static_cast<uint64_t>(layer.width) * static_cast<uint64_t>(layer.height);
        if (heldIds > kMaxHeldTileIds) {
          error = file + ": layer \"" + layer.name + "\": the tile layers hold more than " +
                  std::to_string(kMaxHeldTileIds) + " tiles together";
          return false;
        }
        if (!ReadLayerData(node, file, layer, error)) return false;
      }
    } else if (type == "objectgroup") {
      layer.kind = Layer::Kind::Objects;
      const Json* objects = Field(node, "objects");
      if (objects != nullptr && objects->is_array()) {
        for (const Json& element : *objects) {
          Object object;
          object.id = Integer(element, "id");
          object.name = Text(element, "name");
          object.x = Number(element, "x");
          object.y = Number(element, "y");
          object.width = Number(element, "width");
          object.height = Number(element, "height");
          object.rotation = Number(element, "rotation");
          object.gid = Unsigned(element, "gid");
          object.point = Flag(element, "point", false);
          object.visible = Flag(element, "visible", true);
          if (Field(element, "template") != nullptr) {
            error = file + ": object " + std::to_string(object.id) + ": object templates are not supported";
            return false;
          }
          layer.objects.push_back(object);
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

bool ReadTmj(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmj(path, bytes.data(), bytes.size(), map, error);
}

namespace {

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
  if (!map.infinite && (map.width <= 0 || map.height <= 0 ||
                        static_cast<int64_t>(map.width) * map.height > kMaxMapTiles)) {
    error = path + ": the map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " is empty or too large";
    return false;
  }
  if (const Json* tilesets = Field(json, "tilesets"); tilesets != nullptr && tilesets->is_array()) {
    for (const Json& node : *tilesets) {
      Tileset tileset;
      // Missing: 1, as in a .tmx map (the formats' first tileset always starts at 1).
      tileset.firstGid = Unsigned(node, "firstgid", 1);
      const std::string source = Text(node, "source");
      if (!source.empty()) {
        if (!ReadTilesetFile(ResolveBeside(path, source), tileset, error)) return false;
      } else if (!ReadTilesetObject(node, path, tileset, error)) {
        return false;
      }
      map.tilesets.push_back(std::move(tileset));
    }
  }
  const Json* layers = Field(json, "layers");
  if (layers == nullptr) return true;
  uint64_t heldIds = 0;
  return ReadLayers(*layers, path, GroupState{}, map, heldIds, error);
}

}  // namespace

// Names and values from the file may hold line breaks: the message is made one line here.
bool ParseTmj(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  if (ParseTmjText(path, bytes, size, map, error)) return true;
  error = content::OneLine(error);
  return false;
}

bool ReadMap(const std::string& path, Map& map, std::string& error) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".tmj" || extension == ".json") return ReadTmj(path, map, error);
  return ReadTmx(path, map, error);
}

}  // namespace tiled
