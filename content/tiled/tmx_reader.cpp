// The XML forms: .tmx maps and .tsx tilesets, through pugixml.
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <map>

#include "content/tiled/infinite_map.h"
#include "content/tiled/layer_data.h"
#include "content/tiled/staggered_map.h"
#include "content/tiled/tileset_files.h"
#include "fileio/message_text.h"

namespace tiled {

namespace {

// Turns a buffer into a document; a failure message carries the parser's reason and byte offset.
// pugixml's load_buffer works on its own copy, so the caller may free or change the bytes once
// this returns.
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

// The file's bytes live only as long as this call, while the document stays usable afterwards
// because pugixml copied them.
bool LoadXml(const std::string& path, pugi::xml_document& document, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseXml(path, bytes.data(), bytes.size(), document, error);
}

// A property without a value attribute holds its (multi-line) text as content.
Properties ReadProperties(const pugi::xml_node& owner) {
  Properties properties;
  // A null or childless owner gives an empty range and so no properties. File order is kept, and a
  // repeated name is pushed twice here.
  for (pugi::xml_node property : owner.child("properties").children("property")) {
    const pugi::xml_attribute value = property.attribute("value");
    // The attribute's presence decides, not its text: value="" yields an empty string and never
    // falls back to the element's content.
    properties.push_back({property.attribute("name").value(), value ? value.value() : property.child_value()});
  }
  return properties;
}

// Reads the <tileset> element's own content (everything but firstgid and source).
bool ReadTilesetElement(const pugi::xml_node& node, const std::string& file, Tileset& tileset, std::string& error) {
  tileset.origin = file;
  tileset.name = node.attribute("name").value();
  // pugixml reads a missing number as 0, so the sizes and counts here may be 0, and none of them
  // is range-checked at this point.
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
    // An explicit "unspecified" that parses clears the flag; any other accepted word sets it.
    tileset.alignmentGiven = std::strcmp(alignment.value(), "unspecified") != 0;
  }
  if (const pugi::xml_node image = node.child("image")) {
    // Tested before the source, so an image with embedded data fails the whole tileset even if it
    // names a file as well.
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
      // Set only once the colour has parsed, so the flag never vouches for an unread colour.
      tileset.hasTransparentColor = true;
    }
  }
  for (pugi::xml_node tile : node.children("tile")) {
    // A missing id reads as 0. A repeated id writes to the same entry: its properties and shape
    // count are replaced, but its imagePath stays unless the later element names an image.
    TilesetTile& entry = tileset.tiles[tile.attribute("id").as_uint()];
    entry.properties = ReadProperties(tile);
    const pugi::xml_object_range shapes = tile.child("objectgroup").children("object");
    // Only the number of shapes is kept, not their geometry. Without an objectgroup the range is
    // empty and the count is 0.
    entry.shapes = static_cast<int32_t>(std::distance(shapes.begin(), shapes.end()));
    if (const pugi::xml_attribute source = tile.child("image").attribute("source"))
      entry.imagePath = ResolveBeside(file, source.value());
  }
  return true;
}

// Fills layer.gids with exactly width * height ids or fails. The caller has already matched the
// layer's size to the map's checked size, so both factors are positive and the product is bounded;
// a 100 x 50 layer needs 5000 ids.
bool ReadLayerData(const pugi::xml_node& data, const std::string& file, Layer& layer, std::string& error) {
  const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
  const std::string encoding = data.attribute("encoding").value();
  const std::string compression = data.attribute("compression").value();
  std::string problem;
  // Has to come first: a null node also reports an empty encoding and would otherwise pass for the
  // one-element-per-tile form.
  if (!data) {
    problem = "no layer data";
  } else if (encoding.empty()) {
    // The oldest form: one <tile gid=".."/> element per tile.
    layer.gids.clear();
    for (pugi::xml_node tile : data.children("tile")) {
      // Surplus elements are ignored and the vector never outgrows the layer. With a count of 4,
      // five elements give the first four ids, while three elements are an error.
      if (layer.gids.size() == count) break;
      // Read as unsigned because Tiled keeps flip flags in the top bits of an id, which a signed
      // int could not hold. A missing gid becomes 0, the empty cell.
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

// An infinite map's layer: <chunk> elements inside <data>, each encoded as a whole layer is.
bool ReadLayerChunks(const pugi::xml_node& data, const std::string& file, Layer& layer, int64_t& budget,
                     std::string& error) {
  const std::string encoding = data.attribute("encoding").value();
  const std::string compression = data.attribute("compression").value();
  std::string problem;
  for (pugi::xml_node element : data.children("chunk")) {
    Chunk chunk;
    chunk.x = element.attribute("x").as_int();
    chunk.y = element.attribute("y").as_int();
    chunk.width = element.attribute("width").as_int();
    chunk.height = element.attribute("height").as_int();
    const std::string where = "chunk at (" + std::to_string(chunk.x) + ", " + std::to_string(chunk.y) + "): ";
    // Comes before the multiplication and before any id is stored, so a chunk that is refused
    // costs no memory.
    if (!TakeChunkCells(chunk.width, chunk.height, budget, problem)) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    const size_t count = static_cast<size_t>(chunk.width) * static_cast<size_t>(chunk.height);
    if (encoding.empty()) {
      for (pugi::xml_node tile : element.children("tile")) {
        if (chunk.gids.size() == count) break;
        chunk.gids.push_back(tile.attribute("gid").as_uint());
      }
      if (chunk.gids.size() != count)
        problem = "the chunk holds " + std::to_string(chunk.gids.size()) + " tiles, its size " + std::to_string(count);
    } else {
      // The result is not read here; the test of the problem text below decides for both forms.
      // That text is empty when each chunk starts, because any chunk that fills it ends the
      // function.
      DecodeLayerData(element.child_value(), encoding, compression, count, chunk.gids, problem);
    }
    if (!problem.empty()) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    layer.chunks.push_back(std::move(chunk));
  }
  return true;
}

// What a layer inherits from the groups around it, already combined from the outermost inwards.
// The defaults are neutral: no shift, fully opaque, white tint. Each node builds its own copy, so
// siblings do not affect one another.
struct GroupState {
  double offsetX = 0;
  double offsetY = 0;
  bool visible = true;
  double opacity = 1;
  uint32_t tint = 0xFFFFFF;
  int depth = 0;  // groups around the layer
};

// "x,y x,y ..." into `points`; false with `error` (after `where`) when unreadable or too many.
bool ReadPoints(const char* text, const std::string& where, std::vector<ObjectPoint>& points, std::string& error) {
  points.clear();
  const char* at = text;
  const char* end = text + std::strlen(text);
  auto skipBlanks = [&] {
    while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) ++at;
  };
  for (skipBlanks(); at != end; skipBlanks()) {
    // Checked only when another point is about to start, so exactly the maximum number of points,
    // even with trailing blanks, is accepted.
    if (points.size() == kMaxObjectPoints) {
      error = where + " has more than " + std::to_string(kMaxObjectPoints) + " points";
      return false;
    }
    ObjectPoint point;
    const auto x = std::from_chars(at, end, point.x);
    const bool comma = x.ec == std::errc() && x.ptr != end && *x.ptr == ',';
    // std::from_chars skips no whitespace, so "1, 2" is rejected. Without a comma, y merely takes
    // over x's result and the test below stops at the missing comma.
    const auto y = comma ? std::from_chars(x.ptr + 1, end, point.y) : x;
    // A pair must end at a blank or at the end of the text. "1,2,3" fails here because a comma
    // follows the 2.
    if (!comma || y.ec != std::errc() || (y.ptr != end && *y.ptr != ' ' && *y.ptr != '\t' && *y.ptr != '\n' &&
                                          *y.ptr != '\r')) {
      error = where + " has unreadable points";
      return false;
    }
    points.push_back(point);
    at = y.ptr;
  }
  return true;
}

// The fields an <object> element gives, over what `object` already holds (a template's).
bool ReadObjectFields(const pugi::xml_node& element, const std::string& file, Object& object, std::string& error) {
  if (auto a = element.attribute("id")) object.id = a.as_int();
  if (auto a = element.attribute("name")) object.name = a.value();
  if (auto a = element.attribute("type")) object.type = a.value();
  // Follows "type" on purpose: when an element has both, the class wins.
  if (auto a = element.attribute("class")) object.type = a.value();
  if (auto a = element.attribute("x")) object.x = a.as_double();
  if (auto a = element.attribute("y")) object.y = a.as_double();
  if (auto a = element.attribute("width")) object.width = a.as_double();
  if (auto a = element.attribute("height")) object.height = a.as_double();
  if (auto a = element.attribute("rotation")) object.rotation = a.as_double();
  if (auto a = element.attribute("gid")) object.gid = a.as_uint();
  if (auto a = element.attribute("visible")) object.visible = a.as_int(1) != 0;
  // Merged instead of assigned, since the object may already hold a template's properties.
  MergeProperties(ReadProperties(element), object.properties);
  // With none of these children the shape stays as it was. If several are present the last test
  // wins, so an ellipse with a polygon becomes a polygon.
  if (element.child("ellipse")) object.shape = ObjectShape::Ellipse;
  if (element.child("point")) object.shape = ObjectShape::Point;
  if (element.child("text")) object.shape = ObjectShape::Text;
  for (const char* kind : {"polygon", "polyline"}) {
    const pugi::xml_node line = element.child(kind);
    if (!line) continue;
    object.shape = std::strcmp(kind, "polygon") == 0 ? ObjectShape::Polygon : ObjectShape::Polyline;
    const std::string where = file + ": object " + std::to_string(object.id) + ": the " + kind;
    // ReadPoints clears the list first, so an instance's outline replaces the template's instead
    // of extending it.
    if (!ReadPoints(line.attribute("points").value(), where, object.points, error)) return false;
  }
  return true;
}

// Lays the element's own fields over a copy of its template, if it names one. The order matters:
// copying the template afterwards would wipe the instance's values. An instance without an id
// keeps the template's.
bool ReadObject(const pugi::xml_node& element, const std::string& file, Map& map, ReadState& read, Object& object,
                std::string& error) {
  if (const pugi::xml_attribute source = element.attribute("template")) {
    const Object* base = TemplateObject(ResolveBeside(file, source.value()), map, read.templates, error);
    if (base == nullptr) return false;
    object = *base;
  }
  return ReadObjectFields(element, file, object, error);
}

// Flattens the layer tree into map.layers in document order. Groups add no layer of their own;
// their effect reaches the layers inside through the state passed down. On failure the layers read
// so far stay in the map.
bool ReadLayers(const pugi::xml_node& parent, const std::string& file, const GroupState& group, Map& map,
                ReadState& read, std::string& error) {
  for (pugi::xml_node node : parent.children()) {
    const std::string tag = node.name();
    // Other children, such as tilesets and properties, share the parent with the layers and are
    // passed over.
    if (tag != "layer" && tag != "objectgroup" && tag != "imagelayer" && tag != "group") continue;
    GroupState state;
    // Offsets add up: a layer shifted by 5 in a group shifted by 10 ends at 15. One hidden group
    // hides everything inside it.
    state.offsetX = group.offsetX + node.attribute("offsetx").as_double();
    state.offsetY = group.offsetY + node.attribute("offsety").as_double();
    state.depth = group.depth + (tag == "group" ? 1 : 0);
    state.visible = group.visible && node.attribute("visible").as_int(1) != 0;
    // Each node's own opacity is clamped before multiplying, so the product stays within 0 to 1. A
    // layer at 0.5 in a group at 0.5 gets 0.25.
    state.opacity = group.opacity * std::clamp(node.attribute("opacity").as_double(1), 0.0, 1.0);
    state.tint = group.tint;
    if (const pugi::xml_attribute tint = node.attribute("tintcolor")) {
      uint32_t rgb = 0;
      uint8_t alpha = 0;
      if (!ParseColor(tint.value(), rgb, alpha)) {
        error = file + ": layer \"" + node.attribute("name").value() + "\": bad tint colour \"" + tint.value() + "\"";
        return false;
      }
      // Takes both the tint and the opacity, so the inherited values must be in place before this
      // call.
      ApplyTint(rgb, alpha, state.tint, state.opacity);
    }
    if (tag == "group") {
      // Tested before descending, which bounds the recursion and so the stack a deeply nested file
      // can use.
      if (state.depth > kMaxGroupDepth) {
        error = file + ": group layers nested more than " + std::to_string(kMaxGroupDepth) + " deep";
        return false;
      }
      if (!ReadLayers(node, file, state, map, read, error)) return false;
      continue;
    }
    Layer layer;
    layer.name = node.attribute("name").value();
    layer.visible = state.visible;
    layer.properties = ReadProperties(node);
    layer.offsetX = state.offsetX;
    layer.offsetY = state.offsetY;
    layer.opacity = state.opacity;
    layer.tint = state.tint;
    if (tag == "imagelayer") {
      layer.kind = Layer::Kind::Image;
      const pugi::xml_node image = node.child("image");
      // Without an image element the node is null, the tests below are all false, and the layer is
      // kept with no image path.
      if (image.child("data")) {
        error = file + ": image layer \"" + layer.name + "\": images embedded in the file are not supported";
        return false;
      }
      if (const pugi::xml_attribute source = image.attribute("source"))
        layer.imagePath = ResolveBeside(file, source.value());
      if (const pugi::xml_attribute trans = image.attribute("trans")) {
        if (!ParseColor(trans.value(), layer.transparentColor)) {
          error = file + ": image layer \"" + layer.name + "\": bad transparent colour \"" + trans.value() + "\"";
          return false;
        }
        layer.hasTransparentColor = true;
      }
      layer.repeatX = node.attribute("repeatx").as_int() != 0;
      layer.repeatY = node.attribute("repeaty").as_int() != 0;
    } else if (tag == "layer") {
      layer.kind = Layer::Kind::Tiles;
      // A layer that leaves out its size takes the map's.
      layer.width = node.attribute("width").as_int(map.width);
      layer.height = node.attribute("height").as_int(map.height);
      if (!map.infinite) {
        // Equality with the map also carries over the limits ParseTmxText has checked, on which
        // ReadLayerData's multiplication relies.
        if (layer.width != map.width || layer.height != map.height) {
          error = file + ": layer \"" + layer.name + "\" is not the size of the map";
          return false;
        }
        // Counted against the map-wide total before the data is decoded, so a layer over the limit
        // is refused before its ids take memory.
        if (!HoldTileLayer(file, layer, read.heldIds, error)) return false;
        if (!ReadLayerData(node.child("data"), file, layer, error)) return false;
      } else if (!ReadLayerChunks(node.child("data"), file, layer, read.chunkBudget, error)) {
        return false;
      }
    } else {
      // Only "objectgroup" is left, as the tag filter and the branches above have dealt with the
      // rest.
      layer.kind = Layer::Kind::Objects;
      for (pugi::xml_node element : node.children("object")) {
        Object object;
        if (!ReadObject(element, file, map, read, object, error)) return false;
        // An object's size is known only after reading, so it is counted then, but still before
        // the layer keeps it. The total runs over the whole map.
        if (!HoldObject(file, object, read.heldObjectBytes, error)) return false;
        layer.objects.push_back(std::move(object));
      }
    }
    map.layers.push_back(std::move(layer));
  }
  return true;
}

}  // namespace

// Leaves firstGid alone, as that belongs to the file that refers to the tileset. Image paths are
// resolved beside the .tsx, not beside the map.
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

// The object's gid is stored as written, in the numbering of the template's own tileset, which is
// why that tileset is kept with it.
bool ReadTx(const std::string& path, ObjectTemplate& objectTemplate, std::string& error) {
  pugi::xml_document document;
  if (!LoadXml(path, document, error)) return false;
  const pugi::xml_node node = document.child("template");
  const pugi::xml_node object = node.child("object");
  if (!node || !object) {
    error = path + ": not a Tiled object template (no <template> element with an <object>)";
    return false;
  }
  objectTemplate.origin = path;
  if (const pugi::xml_node tileset = node.child("tileset")) {
    objectTemplate.hasTileset = true;
    objectTemplate.tileset.firstGid = tileset.attribute("firstgid").as_uint(1);
    // A tileset is either external, read from its source, or inline in this file, in which case
    // its images resolve beside the template.
    if (const pugi::xml_attribute source = tileset.attribute("source")) {
      if (!ReadTilesetFile(ResolveBeside(path, source.value()), objectTemplate.tileset, error)) return false;
    } else if (!ReadTilesetElement(tileset, path, objectTemplate.tileset, error)) {
      return false;
    }
  }
  // Reads the fields directly, not through ReadObject, so a template attribute on this object is
  // not followed and templates cannot chain.
  return ReadObjectFields(object, path, objectTemplate.object, error);
}

bool ReadTmx(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmx(path, bytes.data(), bytes.size(), map, error);
}

namespace {

// Fills the map in a fixed order: header, size checks, tilesets, layers, then the conversions that
// need the whole map. After a failure the map may be partly filled and should not be used.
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
  map.staggerAxis = root.attribute("staggeraxis").value();
  map.staggerIndex = root.attribute("staggerindex").value();
  // The product is taken in 64 bits: 70000 x 70000 is 4900000000, which overflows an int. Infinite
  // maps skip this test, and their chunk budget limits them instead.
  if (!map.infinite && (map.width <= 0 || map.height <= 0 ||
                        static_cast<int64_t>(map.width) * map.height > kMaxMapTiles)) {
    error = path + ": the map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " is empty or too large";
    return false;
  }
  if (!map.infinite && !CheckStaggeredMap(map, error)) return false;
  ExternalTilesets external;
  for (pugi::xml_node node : root.children("tileset")) {
    Tileset tileset;
    // Set before the tileset is read, because ReadTilesetElement does not touch it. A missing
    // firstgid counts as 1.
    tileset.firstGid = node.attribute("firstgid").as_uint(1);
    if (const pugi::xml_attribute source = node.attribute("source")) {
      if (!external.Read(ResolveBeside(path, source.value()), tileset, error)) return false;
    } else if (!ReadTilesetElement(node, path, tileset, error)) {
      return false;
    }
    map.tilesets.push_back(std::move(tileset));
  }
  // One state serves the whole recursion, so its budgets, totals and templates are shared by every
  // layer of the map. The tilesets are already in place, as template objects are resolved against
  // the map.
  ReadState read;
  if (!ReadLayers(root, path, GroupState{}, map, read, error)) return false;
  // Needs all layers and their chunks to be read first. Unstaggering comes last, so for an
  // infinite map it works on the cropped result.
  if (map.infinite && !CropInfiniteMap(map, error)) return false;
  return UnstaggerMap(map, error);
}

}  // namespace

// Names and values from the file may hold line breaks: the message is made one line here.
bool ParseTmx(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  // The path serves for messages and for resolving relative file names, even when the bytes come
  // from memory.
  if (ParseTmxText(path, bytes, size, map, error)) return true;
  error = fileio::OneLine(error);
  return false;
}

}  // namespace tiled
