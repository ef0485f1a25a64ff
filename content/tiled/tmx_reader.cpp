// The XML forms: .tmx maps and .tsx tilesets, through pugixml.
#include <pugixml.hpp>

#include <cstring>
#include <filesystem>

#include "content/message_text.h"
#include "content/tiled/layer_data.h"
#include "content/tiled/tileset_files.h"

namespace tiled {

namespace {

bool ParseXml(const std::string& path, const uint8_t* bytes, size_t size, pugi::xml_document& document,
              std::string& error) {
  const pugi::xml_parse_result result = document.load_buffer(bytes, size);
  if (!result) {
    error = path + ": not well-formed XML (" + result.description() + " at byte " + std::to_string(result.offset) +
            ")";
    return false;
  }
  return true;
}

bool LoadXml(const std::string& path, pugi::xml_document& document, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseXml(path, bytes.data(), bytes.size(), document, error);
}

bool BoolProperty(const pugi::xml_node& owner, const char* name) {
  for (pugi::xml_node property : owner.child("properties").children("property")) {
    if (std::strcmp(property.attribute("name").value(), name) != 0) continue;
    const std::string value = property.attribute("value").value();
    return value == "true" || value == "1";
  }
  return false;
}

// Reads the <tileset> element's own content (everything but firstgid and source).
bool ReadTilesetElement(const pugi::xml_node& node, const std::string& file, Tileset& tileset, std::string& error) {
  tileset.origin = file;
  tileset.name = node.attribute("name").value();
  tileset.tileWidth = node.attribute("tilewidth").as_int();
  tileset.tileHeight = node.attribute("tileheight").as_int();
  tileset.spacing = node.attribute("spacing").as_int();
  tileset.margin = node.attribute("margin").as_int();
  tileset.tileCount = node.attribute("tilecount").as_int();
  tileset.columns = node.attribute("columns").as_int();
  if (const pugi::xml_node offset = node.child("tileoffset")) {
    tileset.offsetX = offset.attribute("x").as_int();
    tileset.offsetY = offset.attribute("y").as_int();
  }
  if (const pugi::xml_attribute alignment = node.attribute("objectalignment")) {
    if (!ParseAlignment(alignment.value(), tileset.objectAlignment)) {
      error = file + ": tileset \"" + tileset.name + "\": unknown object alignment \"" + alignment.value() + "\"";
      return false;
    }
  }
  if (const pugi::xml_node image = node.child("image")) {
    if (image.child("data")) {
      error = file + ": tileset \"" + tileset.name + "\": images embedded in the file are not supported";
      return false;
    }
    // An <image> without a source names no image, as a .tmj tileset without "image".
    if (const pugi::xml_attribute source = image.attribute("source"))
      tileset.imagePath = ResolveBeside(file, source.value());
    if (const pugi::xml_attribute trans = image.attribute("trans")) {
      if (!ParseColor(trans.value(), tileset.transparentColor)) {
        error = file + ": tileset \"" + tileset.name + "\": bad transparent colour \"" + trans.value() + "\"";
        return false;
      }
      tileset.hasTransparentColor = true;
    }
  }
  for (pugi::xml_node tile : node.children("tile")) {
    TilesetTile& entry = tileset.tiles[tile.attribute("id").as_uint()];
    entry.blocked = BoolProperty(tile, "blocked");
    if (const pugi::xml_attribute source = tile.child("image").attribute("source"))
      entry.imagePath = ResolveBeside(file, source.value());
  }
  return true;
}

bool ReadLayerData(const pugi::xml_node& data, const std::string& file, Layer& layer, std::string& error) {
  const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
  const std::string encoding = data.attribute("encoding").value();
  const std::string compression = data.attribute("compression").value();
  std::string problem;
  if (!data) {
    problem = "no layer data";
  } else if (encoding.empty()) {
    // The oldest form: one <tile gid=".."/> element per tile.
    layer.gids.clear();
    for (pugi::xml_node tile : data.children("tile")) {
      if (layer.gids.size() == count) break;
      layer.gids.push_back(tile.attribute("gid").as_uint());
    }
    if (layer.gids.size() == count) return true;
    problem = "layer data holds " + std::to_string(layer.gids.size()) + " tiles, the layer " + std::to_string(count);
  } else if (DecodeLayerData(data.child_value(), encoding, compression, count, layer.gids, problem)) {
    return true;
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

bool ReadLayers(const pugi::xml_node& parent, const std::string& file, const GroupState& group, Map& map,
                uint64_t& heldIds, std::string& error) {
  for (pugi::xml_node node : parent.children()) {
    const std::string tag = node.name();
    if (tag != "layer" && tag != "objectgroup" && tag != "imagelayer" && tag != "group") continue;
    GroupState state;
    state.offsetX = group.offsetX + node.attribute("offsetx").as_double();
    state.offsetY = group.offsetY + node.attribute("offsety").as_double();
    state.depth = group.depth + (tag == "group" ? 1 : 0);
    state.visible = group.visible && node.attribute("visible").as_int(1) != 0;
    if (tag == "group") {
      if (state.depth > kMaxGroupDepth) {
        error = file + ": group layers nested more than " + std::to_string(kMaxGroupDepth) + " deep";
        return false;
      }
      if (!ReadLayers(node, file, state, map, heldIds, error)) return false;
      continue;
    }
    Layer layer;
    layer.name = node.attribute("name").value();
    layer.visible = state.visible;
    layer.offsetX = state.offsetX;
    layer.offsetY = state.offsetY;
    if (tag == "imagelayer") {
      layer.kind = Layer::Kind::Image;
    } else if (tag == "layer") {
      layer.kind = Layer::Kind::Tiles;
      layer.width = node.attribute("width").as_int(map.width);
      layer.height = node.attribute("height").as_int(map.height);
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
        if (!ReadLayerData(node.child("data"), file, layer, error)) return false;
      }
    } else {
      layer.kind = Layer::Kind::Objects;
      for (pugi::xml_node element : node.children("object")) {
        Object object;
        object.id = element.attribute("id").as_int();
        object.name = element.attribute("name").value();
        object.x = element.attribute("x").as_double();
        object.y = element.attribute("y").as_double();
        object.width = element.attribute("width").as_double();
        object.height = element.attribute("height").as_double();
        object.rotation = element.attribute("rotation").as_double();
        object.gid = element.attribute("gid").as_uint();
        object.point = static_cast<bool>(element.child("point"));
        object.visible = element.attribute("visible").as_int(1) != 0;
        if (element.attribute("template")) {
          error = file + ": object " + std::to_string(object.id) + ": object templates are not supported";
          return false;
        }
        layer.objects.push_back(object);
      }
    }
    map.layers.push_back(std::move(layer));
  }
  return true;
}

}  // namespace

bool ReadTsx(const std::string& path, Tileset& tileset, std::string& error) {
  pugi::xml_document document;
  if (!LoadXml(path, document, error)) return false;
  const pugi::xml_node node = document.child("tileset");
  if (!node) {
    error = path + ": not a Tiled tileset (no <tileset> element)";
    return false;
  }
  return ReadTilesetElement(node, path, tileset, error);
}

bool ReadTmx(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmx(path, bytes.data(), bytes.size(), map, error);
}

namespace {

bool ParseTmxText(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  pugi::xml_document document;
  if (!ParseXml(path, bytes, size, document, error)) return false;
  const pugi::xml_node root = document.child("map");
  if (!root) {
    error = path + ": not a Tiled map (no <map> element)";
    return false;
  }
  map.path = path;
  map.orientation = root.attribute("orientation").value();
  map.width = root.attribute("width").as_int();
  map.height = root.attribute("height").as_int();
  map.tileWidth = root.attribute("tilewidth").as_int();
  map.tileHeight = root.attribute("tileheight").as_int();
  map.infinite = root.attribute("infinite").as_int() != 0;
  if (!map.infinite && (map.width <= 0 || map.height <= 0 ||
                        static_cast<int64_t>(map.width) * map.height > kMaxMapTiles)) {
    error = path + ": the map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " is empty or too large";
    return false;
  }
  for (pugi::xml_node node : root.children("tileset")) {
    Tileset tileset;
    tileset.firstGid = node.attribute("firstgid").as_uint(1);
    if (const pugi::xml_attribute source = node.attribute("source")) {
      if (!ReadTilesetFile(ResolveBeside(path, source.value()), tileset, error)) return false;
    } else if (!ReadTilesetElement(node, path, tileset, error)) {
      return false;
    }
    map.tilesets.push_back(std::move(tileset));
  }
  uint64_t heldIds = 0;
  return ReadLayers(root, path, GroupState{}, map, heldIds, error);
}

}  // namespace

// Names and values from the file may hold line breaks: the message is made one line here.
bool ParseTmx(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  if (ParseTmxText(path, bytes, size, map, error)) return true;
  error = content::OneLine(error);
  return false;
}

}  // namespace tiled
