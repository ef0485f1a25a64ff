// The Tiled reader: maps, tilesets and object templates in either form, walked once through
// the document seam (tiled_document.h). How a form spells or checks a value is the adapters'
// business; what the values mean is decided here.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fileio/message_text.h"
#include "content/tiled/infinite_map.h"
#include "content/tiled/staggered_map.h"
#include "content/tiled/tiled_document.h"
#include "content/tiled/tileset_files.h"

namespace tiled {

namespace {

// `key` as a whole number from `least` to `most`; false when it is missing, no number (JSON
// text such as "16"), not whole or out of that range (2^40, 1e300), rather than read as 0.
bool WholeNumber(const Element& element, const char* key, double least, double most, double& out) {
  // The NaN fallback makes a missing key fail isfinite, with no separate Has. The range is checked
  // here so that callers can cast the result: converting a double that does not fit the integer
  // type is undefined.
  out = element.Number(key, std::nan(""));
  return std::isfinite(out) && out == std::floor(out) && out >= least && out <= most;
}

// Keeps the file's order and any repeated names. The visit cannot fail, so the result of Each is
// not looked at.
Properties ReadProperties(const Element& owner) {
  Properties properties;
  owner.Each(Items::kProperties, [&](const Element& property) {
    properties.push_back({property.TextOr("name"), property.Value("value")});
    return true;
  });
  return properties;
}

// A tileset's or image layer's picture: its file and transparent colour. `what` names the
// owner in messages (tileset "NAME", image layer "NAME").
bool ReadImage(const Element& node, const std::string& file, const std::string& what, std::string& imagePath,
               bool& hasTransparentColor, uint32_t& transparentColor, std::string& error) {
  const ImageReference image = node.Image();
  if (image.embedded) {
    error = file + ": " + what + ": images embedded in the file are not supported";
    return false;
  }
  // A picture without a source is no error: `imagePath` stays as it was, empty for an image
  // collection or an image layer without a picture.
  if (image.source) imagePath = ResolveBeside(file, *image.source);
  if (image.transparent) {
    if (!ParseColor(*image.transparent, transparentColor)) {
      error = file + ": " + what + ": bad transparent colour \"" + *image.transparent + "\"";
      return false;
    }
    hasTransparentColor = true;
  }
  return true;
}

// A tileset's own content (everything but firstgid and source).
bool ReadTilesetElement(const Element& node, const std::string& file, Tileset& tileset, std::string& error) {
  // `firstGid` is left alone here, because it belongs to the map or template that refers to the
  // tileset; ReadTilesetOf sets it beforehand.
  tileset.origin = file;
  tileset.name = node.TextOr("name");
  tileset.tileWidth = node.Int("tilewidth", 0);
  tileset.tileHeight = node.Int("tileheight", 0);
  tileset.spacing = node.Int("spacing", 0);
  tileset.margin = node.Int("margin", 0);
  tileset.tileCount = node.Int("tilecount", 0);
  tileset.columns = node.Int("columns", 0);
  if (const std::unique_ptr<Element> offset = node.Child("tileoffset")) {
    tileset.offsetX = offset->Int("x", 0);
    tileset.offsetY = offset->Int("y", 0);
  }
  if (node.Has("objectalignment")) {
    const std::optional<std::string> alignment = node.Text("objectalignment");
    if (!alignment || !ParseAlignment(*alignment, tileset.objectAlignment)) {
      error = file + ": tileset \"" + tileset.name + "\": unknown object alignment" + node.Quoted("objectalignment");
      return false;
    }
    // "unspecified" counts as not given, so the default for the map's orientation still applies.
    tileset.alignmentGiven = *alignment != "unspecified";
  }
  if (!ReadImage(node, file, "tileset \"" + tileset.name + "\"", tileset.imagePath, tileset.hasTransparentColor,
                 tileset.transparentColor, error))
    return false;
  return node.Each(Items::kTiles, [&](const Element& tile) {
    const uint32_t id = tile.Unsigned("id", 0);
    // A tile listed twice shares one entry: the second listing replaces properties and animation,
    // but type and image just when it gives them. A missing id reads as tile 0.
    TilesetTile& entry = tileset.tiles[id];
    entry.properties = ReadProperties(tile);
    // "class" is read second, so it wins when a tile has both.
    for (const char* key : {"type", "class"})
      if (std::optional<std::string> type = tile.Text(key)) entry.type = std::move(*type);
    entry.animation.clear();
    const bool framesRead = tile.Each(Items::kAnimationFrames, [&](const Element& frame) {
      // Checked before adding, so exactly 1024 frames pass and the 1025th is refused.
      if (entry.animation.size() == kMaxAnimationFrames) {
        error = file + ": tileset \"" + tileset.name + "\", tile " + std::to_string(id) + ": an animation of more than " +
                std::to_string(kMaxAnimationFrames) + " frames";
        return false;
      }
      // A negative duration becomes 0 rather than failing the tileset.
      entry.animation.push_back({frame.Unsigned("tileid", 0), std::max(0, frame.Int("duration", 0))});
      return true;
    });
    if (!framesRead) return false;
    if (tile.Lists(Items::kTileShapes) == Listing::kListed) {
      // Counting restarts for each listing, so a repeated tile does not add its shapes to the
      // earlier ones. The shapes themselves are not kept, just their number.
      entry.shapes = 0;
      tile.Each(Items::kTileShapes, [&](const Element&) {
        ++entry.shapes;
        return true;
      });
    }
    if (const std::optional<std::string> source = tile.Image().source) entry.imagePath = ResolveBeside(file, *source);
    return true;
  });
}

// A tileset of a map or template: in a file of its own when it names one.
bool ReadTilesetOf(const Element& node, const std::string& file, ExternalTilesets* external, Tileset& tileset,
                   std::string& error) {
  tileset.firstGid = node.Unsigned("firstgid", 1);  // missing: 1, the first tileset's in both forms
  const std::optional<std::string> source = node.FileName("source");
  if (!source) return ReadTilesetElement(node, file, tileset, error);
  const std::string path = ResolveBeside(file, *source);
  // Map tilesets go through `external`, which also collects the file names for Map::files; a
  // template passes null and its tileset file is read directly.
  return external != nullptr ? external->Read(path, tileset, error) : ReadTilesetFile(path, tileset, error);
}

bool ReadLayerData(const Element& node, const std::string& file, Layer& layer, std::string& error) {
  // Both sides are widened before multiplying, so the product is not computed in 32 bits.
  // ReadLayer has by then matched them to the map's size, which is positive and limited.
  const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
  std::string problem;
  if (node.TileIds(count, layer.gids, problem)) return true;
  error = file + ": layer \"" + layer.name + "\": " + problem;
  return false;
}

// An infinite map's layer: chunks, each encoded as a whole layer is.
bool ReadLayerChunks(const Element& node, const std::string& file, Layer& layer, int64_t& budget, std::string& error) {
  // This refuses a JSON layer whose "chunks" is missing or no array. An XML layer counts as listed
  // even with no chunks and passes as an empty one.
  if (node.Lists(Items::kChunks) != Listing::kListed) {
    error = file + ": layer \"" + layer.name + "\": an infinite map's layer without \"chunks\"";
    return false;
  }
  return node.Each(Items::kChunks, [&](const Element& element) {
    Chunk chunk;
    for (const auto& [key, field] : {std::pair{"x", &chunk.x}, {"y", &chunk.y}, {"width", &chunk.width},
                                     {"height", &chunk.height}}) {
      double value = 0;
      if (!WholeNumber(element, key, INT32_MIN, INT32_MAX, value)) {
        error = file + ": layer \"" + layer.name + "\": a chunk's \"" + key +
                "\" is not a whole number that fits 32 bits" + element.Quoted(key);
        return false;
      }
      *field = static_cast<int32_t>(value);
    }
    // Built once the position is known, so that both messages below can say which chunk of the
    // layer failed.
    const std::string where = "chunk at (" + std::to_string(chunk.x) + ", " + std::to_string(chunk.y) + "): ";
    std::string problem;
    // The chunk's size comes from the file, so it is charged to the budget before any ids are
    // decoded. `budget` is passed by reference from ReadState and runs on across the chunks of all
    // layers.
    if (!TakeChunkCells(chunk.width, chunk.height, budget, problem)) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    const size_t count = static_cast<size_t>(chunk.width) * static_cast<size_t>(chunk.height);
    if (!element.TileIds(count, chunk.gids, problem)) {
      error = file + ": layer \"" + layer.name + "\": " + where + problem;
      return false;
    }
    layer.chunks.push_back(std::move(chunk));
    return true;
  });
}

// What a layer inherits from the groups around it. ReadLayer builds a new one from its parent's
// for each node, so siblings do not affect each other; the defaults are those of the map's top
// level.
struct GroupState {
  double offsetX = 0;
  double offsetY = 0;
  bool visible = true;
  double opacity = 1;
  uint32_t tint = 0xFFFFFF;
  int depth = 0;  // groups around the layer
};

// The fields an object gives, over what `object` already holds (a template's).
bool ReadObjectFields(const Element& element, const std::string& file, Object& object, std::string& error) {
  // A field that is not given keeps its present value: the template's for an instance, the
  // defaults of Object otherwise. So an instance that gives just x and y moves the template's
  // object and changes nothing else.
  if (element.Has("id")) object.id = element.Int("id", 0);
  if (std::optional<std::string> name = element.Text("name")) object.name = std::move(*name);
  for (const char* key : {"type", "class"})
    if (std::optional<std::string> type = element.Text(key)) object.type = std::move(*type);
  object.x = element.Number("x", object.x);
  object.y = element.Number("y", object.y);
  object.width = element.Number("width", object.width);
  object.height = element.Number("height", object.height);
  object.rotation = element.Number("rotation", object.rotation);
  if (element.Has("gid")) {
    // The tile id with its flip bits fills 32 bits: a larger number is no id with more flags
    // (XML would read it as all of them). A value of the wrong kind still falls back to none.
    if (const double gid = element.Number("gid", 0); std::isfinite(gid) && gid > UINT32_MAX) {
      error = file + ": object " + std::to_string(object.id) + ": the tile id (gid) is out of range" +
              element.Quoted("gid");
      return false;
    }
    // Has guards this read, so an instance without "gid" keeps the template's tile.
    object.gid = element.Unsigned("gid", 0);
  }
  object.visible = element.Flag("visible", object.visible);
  MergeProperties(ReadProperties(element), object.properties);
  // The tests run in order and a later one wins. With none of these marks the shape stays what the
  // template gave, or Rectangle. Points are read for a polygon or polyline alone.
  if (element.Marked("ellipse")) object.shape = ObjectShape::Ellipse;
  if (element.Marked("point")) object.shape = ObjectShape::Point;
  if (element.HasElement("text")) object.shape = ObjectShape::Text;
  for (const auto& [kind, shape] : {std::pair{"polygon", ObjectShape::Polygon}, {"polyline", ObjectShape::Polyline}}) {
    if (!element.HasElement(kind)) continue;
    object.shape = shape;
    std::string problem;
    if (!element.Points(kind, object.points, problem)) {
      error = file + ": object " + std::to_string(object.id) + ": the " + kind + " " + problem;
      return false;
    }
  }
  return true;
}

bool ReadObject(const Element& element, const std::string& file, Map& map, ReadState& read, Object& object,
                std::string& error) {
  if (element.Has("template")) {
    const std::optional<std::string> source = element.Text("template");
    if (!source) {
      error = file + ": object " + std::to_string(element.Int("id", 0)) + ": \"template\" is not a file name";
      return false;
    }
    const Object* base = TemplateObject(ResolveBeside(file, *source), map, read.templates, error);
    if (base == nullptr) return false;
    // The base is copied before the instance's own fields are read over it, so those change this
    // object and not the template kept in `read.templates` for other instances.
    object = *base;
  }
  return ReadObjectFields(element, file, object, error);
}

// Declared ahead because ReadLayer and ReadLayers call each other for nested groups.
bool ReadLayers(const Element& parent, const std::string& file, const GroupState& group, Map& map, ReadState& read,
                std::string& error);

// Reads one node of the layer tree. What groups pass on is worked out first, for every type; then
// a group recurses with that state, while another type becomes one Layer at the end of
// `map.layers`. Groups leave no entry of their own, which is how the tree comes out as a flat list
// in drawing order.
bool ReadLayer(const Element& node, const std::string& file, const GroupState& group, Map& map, ReadState& read,
               std::string& error) {
  const LayerType type = node.Type();
  GroupState state;
  // Offsets add up, so a layer at 5 in a group at 10 lands at 15. Visibility needs every group
  // around the layer to be visible too.
  state.offsetX = group.offsetX + node.Number("offsetx", 0);
  state.offsetY = group.offsetY + node.Number("offsety", 0);
  state.depth = group.depth + (type == LayerType::kGroup ? 1 : 0);
  state.visible = group.visible && node.Flag("visible", true);
  // "nan" would make the layer invisible without a word: refused, like any other value that
  // is no number.
  const double opacity = node.Number("opacity", 1);
  if (!std::isfinite(opacity)) {
    error = file + ": layer \"" + node.TextOr("name") + "\": opacity is not a number" + node.Quoted("opacity");
    return false;
  }
  // Clamped before multiplying, so an opacity of 3 counts as 1 and cannot undo a group's fading: a
  // layer at 0.5 in a group at 0.5 gets 0.25.
  state.opacity = group.opacity * std::clamp(opacity, 0.0, 1.0);
  state.tint = group.tint;
  if (node.Has("tintcolor")) {
    const std::optional<std::string> tint = node.Text("tintcolor");
    uint32_t rgb = 0;
    uint8_t alpha = 0;
    if (!tint || !ParseColor(*tint, rgb, alpha)) {
      error = file + ": layer \"" + node.TextOr("name") + "\": bad tint colour" + node.Quoted("tintcolor");
      return false;
    }
    // ApplyTint works on the inherited tint and on the opacity, so both must be set before this
    // call.
    ApplyTint(rgb, alpha, state.tint, state.opacity);
  }
  if (type == LayerType::kGroup) {
    // Checked before going deeper: group 100 is still read, group 101 is refused, which limits the
    // recursion whatever the file holds.
    if (state.depth > kMaxGroupDepth) {
      error = file + ": group layers nested more than " + std::to_string(kMaxGroupDepth) + " deep";
      return false;
    }
    return ReadLayers(node, file, state, map, read, error);
  }
  Layer layer;
  layer.name = node.TextOr("name");
  layer.visible = state.visible;
  layer.properties = ReadProperties(node);
  layer.offsetX = state.offsetX;
  layer.offsetY = state.offsetY;
  layer.opacity = state.opacity;
  layer.tint = state.tint;
  switch (type) {
    case LayerType::kImage: {
      layer.kind = Layer::Kind::Image;
      if (!ReadImage(node, file, "image layer \"" + layer.name + "\"", layer.imagePath, layer.hasTransparentColor,
                     layer.transparentColor, error))
        return false;
      layer.repeatX = node.Flag("repeatx", false);
      layer.repeatY = node.Flag("repeaty", false);
      break;
    }
    case LayerType::kTiles:
      layer.kind = Layer::Kind::Tiles;
      // A layer that gives no size takes the map's.
      layer.width = node.Int("width", map.width);
      layer.height = node.Int("height", map.height);
      // Only a finite map's layers must match its size. An infinite map's cells come in chunks
      // that carry their own position and size, and `gids` is filled when the map is cropped.
      if (!map.infinite) {
        if (layer.width != map.width || layer.height != map.height) {
          error = file + ": layer \"" + layer.name + "\" is not the size of the map";
          return false;
        }
        // Comes before the ids are read, so that a layer over the map's common limit is refused
        // before its data is unpacked.
        if (!HoldTileLayer(file, layer, read.heldIds, error)) return false;
        if (!ReadLayerData(node, file, layer, error)) return false;
      } else if (!ReadLayerChunks(node, file, layer, read.chunkBudget, error)) {
        return false;
      }
      break;
    case LayerType::kObjects: {
      layer.kind = Layer::Kind::Objects;
      // Any other value, or none, means the objects are drawn by their y.
      layer.indexOrder = node.TextOr("draworder") == "index";
      const bool objectsRead = node.Each(Items::kObjects, [&](const Element& element) {
        Object object;
        if (!ReadObject(element, file, map, read, object, error)) return false;
        // Counted after the template is merged in, because what the instance copied from it takes
        // memory too: a short instance of a large template is charged as the large object it
        // becomes.
        if (!HoldObject(file, object, read.heldObjectBytes, error)) return false;
        layer.objects.push_back(std::move(object));
        return true;
      });
      if (!objectsRead) return false;
      break;
    }
    case LayerType::kGroup:  // read above
    // In practice a JSON layer with a "type" that is not known, since XML does not list other
    // elements as layers. Both cases are named so that the switch covers the whole enum.
    case LayerType::kUnknown:
      error = file + ": layer \"" + layer.name + "\" has an unknown type \"" + node.TextOr("type") + "\"";
      return false;
  }
  // Reached just by a layer read in full; after a failure `map.layers` still holds the layers
  // before it, so a caller must discard the map.
  map.layers.push_back(std::move(layer));
  return true;
}

bool ReadLayers(const Element& parent, const std::string& file, const GroupState& group, Map& map, ReadState& read,
                std::string& error) {
  // A field of the wrong kind gets its own message here; a missing list is not refused at this
  // point.
  if (parent.Lists(Items::kLayers) == Listing::kNotAList) {
    error = file + ": \"layers\" is not an array";
    return false;
  }
  return parent.Each(Items::kLayers,
                     [&](const Element& node) { return ReadLayer(node, file, group, map, read, error); });
}

// Turns a parsed document into a finished map: header, tilesets, layers, then the two changes of
// grid. The order matters, since layers fall back on the header's size and objects may bring in
// templates, whose files are listed last. A null document means that the parser has already set
// `error`.
bool ReadMapDocument(const std::string& path, const Document* document, Map& map, std::string& error) {
  if (document == nullptr) return false;
  const Element& root = document->Root();
  map.path = path;
  map.files = {path};
  map.orientation = root.TextOr("orientation");
  map.width = root.Int("width", 0);
  map.height = root.Int("height", 0);
  map.tileWidth = root.Int("tilewidth", 0);
  map.tileHeight = root.Int("tileheight", 0);
  map.infinite = root.Flag("infinite", false);
  map.staggerAxis = root.TextOr("staggeraxis");
  map.staggerIndex = root.TextOr("staggerindex");
  // The product is taken in 64 bits: 65536 x 65536 would overflow 32. An infinite map's header
  // size is not checked, as cropping decides its real size.
  if (!map.infinite && (map.width <= 0 || map.height <= 0 ||
                        static_cast<int64_t>(map.width) * map.height > kMaxMapTiles)) {
    error = path + ": the map size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " is empty or too large";
    return false;
  }
  // An infinite map has no final size yet, so its stagger is left to UnstaggerMap after cropping.
  if (!map.infinite && !CheckStaggeredMap(map, error)) return false;
  ExternalTilesets external;
  const bool tilesetsRead = root.Each(Items::kTilesets, [&](const Element& node) {
    Tileset tileset;
    if (!ReadTilesetOf(node, path, &external, tileset, error)) return false;
    map.tilesets.push_back(std::move(tileset));
    return true;
  });
  if (!tilesetsRead) return false;
  for (std::string& file : external.Files()) map.files.push_back(std::move(file));
  // One state serves the whole map, so the limits on tile ids, chunk cells and object bytes hold
  // for all layers together, and a template is shared between layers.
  ReadState read;
  if (!ReadLayers(root, path, GroupState{}, map, read, error)) return false;
  for (const auto& [file, objectTemplate] : read.templates) map.files.push_back(file);
  // Cropping must come first: UnstaggerMap moves the cells of `gids`, which an infinite map's
  // layers get from their chunks just here.
  if (map.infinite && !CropInfiniteMap(map, error)) return false;
  return UnstaggerMap(map, error);
}

// Names and values from the file may hold line breaks: the message is made one line here.
bool OneLineOnFailure(bool read, std::string& error) {
  // A successful read leaves `error` as the caller passed it.
  if (!read) error = fileio::OneLine(error);
  return read;
}

}  // namespace

// Reads a tileset from its own file. The path given becomes the tileset's origin, and the images
// it names are looked up beside that file, not beside the map. `firstGid` keeps the value the
// caller set.
bool ReadTilesetFile(const std::string& path, Tileset& tileset, std::string& error) {
  const std::unique_ptr<Document> document = OpenTiledFile(path, FileKind::kTileset, error);
  return document != nullptr && ReadTilesetElement(document->Root(), path, tileset, error);
}

// Reads one object and, for a tile object, the tileset its gid counts in. That gid is left in the
// template's own numbering, which need not agree with the map's.
bool ReadTemplateFile(const std::string& path, ObjectTemplate& objectTemplate, std::string& error) {
  const std::unique_ptr<Document> document = OpenTiledFile(path, FileKind::kTemplate, error);
  if (document == nullptr) return false;
  const Element& root = document->Root();
  objectTemplate.origin = path;
  if (const std::unique_ptr<Element> tileset = root.Child("tileset")) {
    objectTemplate.hasTileset = true;
    // Null because a template is read on its own, without a map's collection of external tilesets.
    if (!ReadTilesetOf(*tileset, path, nullptr, objectTemplate.tileset, error)) return false;
  }
  // The adapters refuse a template without its object.
  return ReadObjectFields(*root.Child("object"), path, objectTemplate.object, error);
}

bool ParseTmx(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  const std::unique_ptr<Document> document = ParseXmlDocument(path, bytes, size, FileKind::kMap, error);
  // `error` goes by reference to both calls, so OneLineOnFailure sees the message ReadMapDocument
  // has just written. `document` stays alive until the map has been read.
  return OneLineOnFailure(ReadMapDocument(path, document.get(), map, error), error);
}

bool ParseTmj(const std::string& path, const uint8_t* bytes, size_t size, Map& map, std::string& error) {
  const std::unique_ptr<Document> document = ParseJsonDocument(path, bytes, size, FileKind::kMap, error);
  return OneLineOnFailure(ReadMapDocument(path, document.get(), map, error), error);
}

// Takes the file as XML whatever its name; the choice by ending is made in ReadMap. ReadTmj does
// the same for JSON.
bool ReadTmx(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmx(path, bytes.data(), bytes.size(), map, error);
}

bool ReadTmj(const std::string& path, Map& map, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadTiledFile(path, bytes, error)) return false;
  return ParseTmj(path, bytes.data(), bytes.size(), map, error);
}

bool ReadMap(const std::string& path, Map& map, std::string& error) {
  // Just the name decides the form: the content is not examined, and a file that fails in one form
  // is not tried in the other.
  return IsJsonFile(path, FileKind::kMap) ? ReadTmj(path, map, error) : ReadTmx(path, map, error);
}

}  // namespace tiled
