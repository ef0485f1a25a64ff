// A Tiled file seen through its meaning rather than its syntax: the one reader
// (tiled_reader.cpp) walks maps, tilesets and templates as Elements, and the two adapters
// below it (xml_document.cpp over pugixml, json_document.cpp over nlohmann-json) say how each
// form spells a field, a list or a value. What the two forms do differently when a value is
// missing, malformed or of the wrong kind is decided in the adapters, so that both keep
// reading exactly as they always have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace tiled {

// Tiled's repeated elements. XML writes them as child elements (properties, a tile's collision
// shapes and its animation's frames inside a wrapper, chunks inside <data>); JSON as arrays.
enum class Items { kTilesets, kLayers, kTiles, kTileShapes, kObjects, kChunks, kProperties, kAnimationFrames };

// Whether an element holds a list of `Items`. XML always does (maybe empty); JSON only when the
// field is an array, and a field that is something else is worth a message in some places.
enum class Listing { kAbsent, kNotAList, kListed };

enum class LayerType { kTiles, kObjects, kImage, kGroup, kUnknown };

// The picture a tileset, one of its tiles or an image layer names.
struct ImageReference {
  bool embedded = false;                   // held in the file itself (XML only), which we refuse
  std::optional<std::string> source;       // as written, not yet resolved
  std::optional<std::string> transparent;  // the colour drawn as transparent, as written
};

class Element {
 public:
  virtual ~Element() = default;

  // Whether `key` is given at all, whatever its value: an attribute in XML, a field in JSON.
  virtual bool Has(const char* key) const = 0;
  // `key` as text: any attribute in XML; in JSON only a string.
  virtual std::optional<std::string> Text(const char* key) const = 0;
  std::string TextOr(const char* key) const { return Text(key).value_or(std::string()); }
  // `key` naming a file: in XML any attribute, even an empty one; in JSON a non-empty string.
  virtual std::optional<std::string> FileName(const char* key) const = 0;
  // Numbers, `fallback` when `key` is missing. XML reads attribute text leniently (pugixml's
  // as_int and kin); JSON takes only numbers, and only within the type's range.
  virtual double Number(const char* key, double fallback) const = 0;
  virtual int32_t Int(const char* key, int32_t fallback) const = 0;
  virtual uint32_t Unsigned(const char* key, uint32_t fallback) const = 0;
  // A yes or no: XML a number, non-zero for yes; JSON a boolean.
  virtual bool Flag(const char* key, bool fallback) const = 0;
  // A property's value as text: XML the attribute or else the element's own text; JSON a
  // string, boolean or number written as a .tmx file would write it.
  virtual std::string Value(const char* key) const = 0;
  // `key`'s value quoted for a message, with a leading space; empty where the form's messages
  // have never quoted it (JSON, whose value need not be text).
  virtual std::string Quoted(const char* key) const = 0;

  // A child element `key` (XML) or a field `key` of any kind (JSON) is there.
  virtual bool HasElement(const char* key) const = 0;
  // A marker such as an object's ellipse: a child element in XML, `true` in JSON.
  virtual bool Marked(const char* key) const = 0;
  // The element nested as `key`: a child element in XML, an object field in JSON; null when
  // there is none.
  virtual std::unique_ptr<Element> Child(const char* key) const = 0;

  virtual Listing Lists(Items items) const = 0;
  // Calls `visit` on each of the items in order; false as soon as a visit returns false.
  using Visit = std::function<bool(const Element&)>;
  virtual bool Each(Items items, const Visit& visit) const = 0;

  // A layer's kind: the element's name in XML (where other elements are no layers and never
  // listed), its "type" in JSON.
  virtual LayerType Type() const = 0;
  virtual ImageReference Image() const = 0;
  // The points of the polygon or polyline `key` (relative to the object); false with `problem`
  // ("has ...", "is ...") when they cannot be read or are more than kMaxObjectPoints.
  virtual bool Points(const char* key, std::vector<ObjectPoint>& points, std::string& problem) const = 0;
  // The `count` tile ids of a finite tile layer, or of one of Items::kChunks; false with
  // `problem` when they are missing, malformed or not `count`.
  virtual bool TileIds(size_t count, std::vector<uint32_t>& gids, std::string& problem) const = 0;
};

// A parsed file and its top element: the map, the tileset or the template.
class Document {
 public:
  virtual ~Document() = default;
  virtual const Element& Root() const = 0;
};

enum class FileKind { kMap, kTileset, kTemplate };

// `bytes` of the file at `path` (which names it in messages) in either form; null with
// `error` when they are not well-formed or not a Tiled file of `kind`.
std::unique_ptr<Document> ParseXmlDocument(const std::string& path, const uint8_t* bytes, size_t size, FileKind kind,
                                           std::string& error);
std::unique_ptr<Document> ParseJsonDocument(const std::string& path, const uint8_t* bytes, size_t size,
                                            FileKind kind, std::string& error);

// Whether a file of `kind` is read as JSON, by its name's ending: ".tmj", ".tsj" or ".tj" as
// `kind` asks, or ".json"; anything else is XML.
bool IsJsonFile(const std::string& path, FileKind kind);

// The file at `path`, read and parsed in the form its name says.
std::unique_ptr<Document> OpenTiledFile(const std::string& path, FileKind kind, std::string& error);

}  // namespace tiled
