// The .tmx and .tmj readers take the same default for every optional attribute or field: one
// small map, written in both forms with each optional field left out in turn, reads the same
// from both (or is refused by both with the same message).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"
#include "tests/support/tiled_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Every optional attribute or field the readers take, by a key naming where it is; "" leaves
// nothing out. Each writer asks for every key, so a key missing from a writer fails the test.
const char* const kOptional[] = {
    "",
    "map.orientation",
    "map.width",
    "map.height",
    "map.tilewidth",
    "map.tileheight",
    "map.infinite",
    "map.tilesets",
    "map.layers",
    "tileset.firstgid",
    "tileset.name",
    "tileset.tilewidth",
    "tileset.tileheight",
    "tileset.spacing",
    "tileset.margin",
    "tileset.tilecount",
    "tileset.columns",
    "tileset.objectalignment",
    "tileset.tileoffset",
    "tileset.tileoffset.x",
    "tileset.tileoffset.y",
    "tileset.image",
    "tileset.transparentcolor",
    "tileset.tiles",
    "tile.id",
    "tile.image",
    "tile.properties",
    "tile.property.value",
    "external.firstgid",
    "external.source",
    "tilelayer.name",
    "tilelayer.visible",
    "tilelayer.offsetx",
    "tilelayer.offsety",
    "tilelayer.width",
    "tilelayer.height",
    "tilelayer.data",
    "tilelayer.encoding",  // the form's default encoding: <tile> elements in .tmx, CSV in .tmj
    "tilelayer.compression",
    "tilelayer.opacity",
    "tilelayer.tintcolor",
    "objectgroup.name",
    "objectgroup.visible",
    "objectgroup.offsetx",
    "objectgroup.offsety",
    "objectgroup.objects",
    "object.id",
    "object.name",
    "object.x",
    "object.y",
    "object.width",
    "object.height",
    "object.rotation",
    "object.gid",
    "object.point",
    "object.visible",
    "object.class",
    "object.properties",
    "group.offsetx",
    "group.offsety",
    "group.visible",
    "group.layers",
    "group.opacity",
    "group.tintcolor",
    "imagelayer.name",
    "imagelayer.image",
    "imagelayer.repeatx",
    "imagelayer.repeaty",
    "imagelayer.transparentcolor",
};

// Which key is left out, and which keys a writer asked about.
class Fields {
 public:
  // Takes the key by value and moves it into place, so a literal or a string passed in ends up as
  // the object's own copy. The object can then outlive the argument it was made from.
  explicit Fields(std::string omitted) : omitted_(std::move(omitted)) {}
  // Records the key before comparing it, so the omitted key counts as asked too. That makes
  // Asked() independent of which key is left out, provided the writer reaches the call: put Has
  // first in any `&&`, because a call skipped by short-circuiting leaves its key out of the set.
  bool Has(const std::string& key) {
    asked_.insert(key);
    return key != omitted_;
  }
  // Returns a reference into this object, so it must not be used after the Fields is gone. The set
  // holds a key once however many times it was asked, which lets the two writers ask in different
  // orders and still compare equal.
  const std::set<std::string>& Asked() const { return asked_; }

 private:
  std::string omitted_;
  std::set<std::string> asked_;
};

// Four gids fill the 2 x 2 layer. 0x80000003 is tile 3 with the top bit set, Tiled's horizontal
// flip flag; it prints as 2147483651 and would not fit a signed 32-bit number. Gid 5 is the first
// one of the external tileset.
const std::vector<uint32_t> kGids = {1, 2, 0x80000003u, 5};

// Gives ` name="value"` with its leading space, so calls can be chained straight after an element
// name, or an empty string when the key is left out. The value goes in unescaped, so it must hold
// no quote, ampersand or less-than sign.
std::string Attribute(Fields& fields, const std::string& key, const std::string& name, const std::string& value) {
  return fields.Has(key) ? " " + name + "=\"" + value + "\"" : "";
}

// Each element is made whole first, so that every key is asked whatever is left out.
std::string TmxMap(Fields& f) {
  // The operands of a chain of `+` may be evaluated in any order, here and below. That is harmless
  // because Has only adds to a set and compares, so neither the text nor the asked keys depend on
  // which call runs first.
  const std::string offset = "  <tileoffset" + Attribute(f, "tileset.tileoffset.x", "x", "3") +
                             Attribute(f, "tileset.tileoffset.y", "y", "4") + "/>\n";
  const std::string property = "   <properties><property name=\"blocked\" type=\"bool\"" +
                               Attribute(f, "tile.property.value", "value", "true") + "/></properties>\n";
  const std::string tile = "  <tile" + Attribute(f, "tile.id", "id", "1") + ">\n" +
                           (f.Has("tile.properties") ? property : "") +
                           (f.Has("tile.image") ? "   <image source=\"tile1.png\" width=\"64\" height=\"32\"/>\n" : "") +
                           "  </tile>\n";
  // Leaving out tileset.image drops only the `source` attribute. The <image> element stays with
  // its width, height and colour, matching the JSON writer, which keeps imagewidth and imageheight
  // when `image` is missing.
  const std::string tileset =
      " <tileset" + Attribute(f, "tileset.firstgid", "firstgid", "1") + Attribute(f, "tileset.name", "name", "ground") +
      Attribute(f, "tileset.tilewidth", "tilewidth", "64") + Attribute(f, "tileset.tileheight", "tileheight", "32") +
      Attribute(f, "tileset.spacing", "spacing", "2") + Attribute(f, "tileset.margin", "margin", "1") +
      Attribute(f, "tileset.tilecount", "tilecount", "4") + Attribute(f, "tileset.columns", "columns", "2") +
      Attribute(f, "tileset.objectalignment", "objectalignment", "topleft") + ">\n" +
      (f.Has("tileset.tileoffset") ? offset : "") + "  <image" + Attribute(f, "tileset.image", "source", "ground.png") +
      Attribute(f, "tileset.transparentcolor", "trans", "ff00ff") + " width=\"130\" height=\"66\"/>\n" +
      (f.Has("tileset.tiles") ? tile : "") + " </tileset>\n";
  // The inline tileset starts at 1 and has 4 tiles, gids 1 to 4, so this one starts at 1 + 4 = 5.
  // Changing the tile count above means changing this number, the gids of the layer and the gid of
  // the object with it.
  const std::string external = " <tileset" + Attribute(f, "external.firstgid", "firstgid", "5") +
                               Attribute(f, "external.source", "source", "external.tsx") + "/>\n";

  std::string data;
  const bool encoded = f.Has("tilelayer.encoding");
  // Compression applies only to base64 data, so leaving out the encoding drops it as well. Has
  // stands before `encoded` so that the compression key is still asked in that run; the other way
  // round the short-circuit would skip it.
  const bool compressed = f.Has("tilelayer.compression") && encoded;
  // Tiled's base64 layer data is the gids as 32-bit little-endian numbers, so four gids make 16
  // bytes before any compression.
  const std::vector<uint8_t> raw = tiledfixture::LittleEndian(kGids);
  if (encoded) {
    data = std::string("  <data encoding=\"base64\"") + (compressed ? " compression=\"zlib\"" : "") + ">" +
           tiledfixture::Base64(compressed ? tiledfixture::Zlib(raw) : raw) + "</data>\n";
  } else {
    data = "  <data>";
    for (uint32_t gid : kGids) data += "<tile gid=\"" + std::to_string(gid) + "\"/>";
    data += "</data>\n";
  }
  // The layer's width and height equal the map's, so a reader that falls back on the map's size
  // still finds room for exactly four gids. With a different size here, leaving one out would also
  // change how many gids the layer needs.
  const std::string tiles =
      " <layer id=\"1\"" + Attribute(f, "tilelayer.name", "name", "ground") + Attribute(f, "tilelayer.width", "width", "2") +
      Attribute(f, "tilelayer.height", "height", "2") + Attribute(f, "tilelayer.visible", "visible", "0") +
      Attribute(f, "tilelayer.offsetx", "offsetx", "1.5") + Attribute(f, "tilelayer.offsety", "offsety", "-2") +
      Attribute(f, "tilelayer.opacity", "opacity", "0.5") + Attribute(f, "tilelayer.tintcolor", "tintcolor", "#ff8040") + ">\n" +
      (f.Has("tilelayer.data") ? data : "") + " </layer>\n";
  const std::string object =
      "  <object" + Attribute(f, "object.id", "id", "7") + Attribute(f, "object.name", "name", "crate") +
      Attribute(f, "object.gid", "gid", "5") + Attribute(f, "object.x", "x", "10.5") + Attribute(f, "object.y", "y", "20") +
      Attribute(f, "object.width", "width", "32") + Attribute(f, "object.height", "height", "48") +
      Attribute(f, "object.rotation", "rotation", "45") + Attribute(f, "object.visible", "visible", "0") +
      Attribute(f, "object.class", "class", "wall") + ">" +
      (f.Has("object.properties") ? R"(<properties><property name="solid" type="bool" value="true"/></properties>)" : "") +
      (f.Has("object.point") ? "<point/>" : "") + "</object>\n";
  // The object is already built when objectgroup.objects is tested, so its keys are asked even in
  // the run that leaves the group empty.
  const std::string things =
      " <objectgroup id=\"2\"" + Attribute(f, "objectgroup.name", "name", "things") +
      Attribute(f, "objectgroup.visible", "visible", "0") + Attribute(f, "objectgroup.offsetx", "offsetx", "3") +
      Attribute(f, "objectgroup.offsety", "offsety", "4") + ">\n" + (f.Has("objectgroup.objects") ? object : "") +
      " </objectgroup>\n";
  // The colour is an attribute of <image>, so its key is asked only when the image itself is kept.
  // TmjMap nests the two keys the same way; if only one writer did, the sets compared in ReadBoth
  // would differ in the run that leaves out imagelayer.image.
  const std::string image = "  <imagelayer id=\"4\"" + Attribute(f, "imagelayer.name", "name", "sky") +
                            Attribute(f, "imagelayer.repeatx", "repeatx", "1") +
                            Attribute(f, "imagelayer.repeaty", "repeaty", "1") + ">" +
                            (f.Has("imagelayer.image") ? "<image source=\"sky.png\"" +
                                                             Attribute(f, "imagelayer.transparentcolor", "trans", "00ff00") +
                                                             " width=\"8\" height=\"8\"/>"
                                                       : "") +
                            "</imagelayer>\n";
  // The tint is written as #AARRGGBB, so its alpha is 0x80, or 128 of 255. The image layer inside
  // has no offset, visibility, opacity or tint of its own, so what the reading shows for those
  // comes from this group.
  const std::string group = " <group id=\"3\"" + Attribute(f, "group.offsetx", "offsetx", "5") +
                            Attribute(f, "group.offsety", "offsety", "6") + Attribute(f, "group.visible", "visible", "0") +
                            Attribute(f, "group.opacity", "opacity", "0.5") +
                            Attribute(f, "group.tintcolor", "tintcolor", "#80ffffff") + ">\n" +
                            (f.Has("group.layers") ? image : "") + " </group>\n";

  // One key covers both tilesets and one covers the three top-level layers, so leaving out
  // map.tilesets or map.layers removes the whole list. The parts were built above, so their keys
  // have been asked even then.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\"" +
         Attribute(f, "map.orientation", "orientation", "isometric") + Attribute(f, "map.width", "width", "2") +
         Attribute(f, "map.height", "height", "2") + Attribute(f, "map.tilewidth", "tilewidth", "64") +
         Attribute(f, "map.tileheight", "tileheight", "32") + Attribute(f, "map.infinite", "infinite", "0") + ">\n" +
         (f.Has("map.tilesets") ? tileset + external : "") + (f.Has("map.layers") ? tiles + things + group : "") +
         "</map>\n";
}

// Writes the same map as TmxMap and must stay in step with it, key for key and value for value.
// Only the spelling differs: flags are booleans instead of 0 and 1, numbers are not text, and
// child elements become fields or arrays.
std::string TmjMap(Fields& f) {
  Json map = Json::object();
  map["type"] = "map";
  if (f.Has("map.orientation")) map["orientation"] = "isometric";
  if (f.Has("map.width")) map["width"] = 2;
  if (f.Has("map.height")) map["height"] = 2;
  if (f.Has("map.tilewidth")) map["tilewidth"] = 64;
  if (f.Has("map.tileheight")) map["tileheight"] = 32;
  if (f.Has("map.infinite")) map["infinite"] = false;

  Json tileset = Json::object();
  if (f.Has("tileset.firstgid")) tileset["firstgid"] = 1;
  if (f.Has("tileset.name")) tileset["name"] = "ground";
  if (f.Has("tileset.tilewidth")) tileset["tilewidth"] = 64;
  if (f.Has("tileset.tileheight")) tileset["tileheight"] = 32;
  if (f.Has("tileset.spacing")) tileset["spacing"] = 2;
  if (f.Has("tileset.margin")) tileset["margin"] = 1;
  if (f.Has("tileset.tilecount")) tileset["tilecount"] = 4;
  if (f.Has("tileset.columns")) tileset["columns"] = 2;
  if (f.Has("tileset.objectalignment")) tileset["objectalignment"] = "topleft";
  // Filled before it is attached, so x and y are asked even when tileset.tileoffset is left out.
  // With only x left out the field is still there, holding just y.
  Json offset = Json::object();
  if (f.Has("tileset.tileoffset.x")) offset["x"] = 3;
  if (f.Has("tileset.tileoffset.y")) offset["y"] = 4;
  if (f.Has("tileset.tileoffset")) tileset["tileoffset"] = offset;
  if (f.Has("tileset.image")) tileset["image"] = "ground.png";
  tileset["imagewidth"] = 130;
  tileset["imageheight"] = 66;
  // The .tmx writer gives this colour without the `#`, so the comparison also covers both
  // spellings: they have to come out as the same number.
  if (f.Has("tileset.transparentcolor")) tileset["transparentcolor"] = "#ff00ff";
  Json tile = Json::object();
  if (f.Has("tile.id")) tile["id"] = 1;
  // A braced list whose items are all pairs starting with a string becomes a JSON object, so this
  // is an object with a name and a type. The lists below use Json::array explicitly, so that they
  // become arrays whatever they hold.
  Json property = {{"name", "blocked"}, {"type", "bool"}};
  if (f.Has("tile.property.value")) property["value"] = true;
  if (f.Has("tile.properties")) tile["properties"] = Json::array({property});
  if (f.Has("tile.image")) tile["image"] = "tile1.png";
  if (f.Has("tileset.tiles")) tileset["tiles"] = Json::array({tile});
  Json external = Json::object();
  if (f.Has("external.firstgid")) external["firstgid"] = 5;
  if (f.Has("external.source")) external["source"] = "external.tsx";
  if (f.Has("map.tilesets")) map["tilesets"] = Json::array({tileset, external});

  Json tiles = {{"id", 1}, {"type", "tilelayer"}};
  if (f.Has("tilelayer.name")) tiles["name"] = "ground";
  if (f.Has("tilelayer.width")) tiles["width"] = 2;
  if (f.Has("tilelayer.height")) tiles["height"] = 2;
  if (f.Has("tilelayer.visible")) tiles["visible"] = false;
  if (f.Has("tilelayer.offsetx")) tiles["offsetx"] = 1.5;
  if (f.Has("tilelayer.offsety")) tiles["offsety"] = -2;
  if (f.Has("tilelayer.opacity")) tiles["opacity"] = 0.5;
  if (f.Has("tilelayer.tintcolor")) tiles["tintcolor"] = "#ff8040";
  const bool encoded = f.Has("tilelayer.encoding");
  // Same order as in TmxMap: the key is asked first, then combined with `encoded`, so both writers
  // ask it in the run without an encoding.
  const bool compressed = f.Has("tilelayer.compression") && encoded;
  if (encoded) tiles["encoding"] = "base64";
  if (compressed) tiles["compression"] = "zlib";
  const std::vector<uint8_t> raw = tiledfixture::LittleEndian(kGids);
  // The data takes one of three forms: zlib then base64, base64 alone, or CSV when the encoding is
  // left out. Each is made from kGids, so all three should read back as 1 2 2147483651 5.
  if (f.Has("tilelayer.data"))
    tiles["data"] = encoded ? tiledfixture::Base64(compressed ? tiledfixture::Zlib(raw) : raw) : tiledfixture::Csv(kGids);

  Json object = Json::object();
  if (f.Has("object.id")) object["id"] = 7;
  if (f.Has("object.name")) object["name"] = "crate";
  if (f.Has("object.gid")) object["gid"] = 5;
  if (f.Has("object.x")) object["x"] = 10.5;
  if (f.Has("object.y")) object["y"] = 20;
  if (f.Has("object.width")) object["width"] = 32;
  if (f.Has("object.height")) object["height"] = 48;
  if (f.Has("object.rotation")) object["rotation"] = 45;
  if (f.Has("object.visible")) object["visible"] = false;
  if (f.Has("object.point")) object["point"] = true;
  if (f.Has("object.class")) object["class"] = "wall";
  if (f.Has("object.properties"))
    object["properties"] = Json::array({Json{{"name", "solid"}, {"type", "bool"}, {"value", true}}});
  Json things = {{"id", 2}, {"type", "objectgroup"}};
  if (f.Has("objectgroup.name")) things["name"] = "things";
  if (f.Has("objectgroup.visible")) things["visible"] = false;
  if (f.Has("objectgroup.offsetx")) things["offsetx"] = 3;
  if (f.Has("objectgroup.offsety")) things["offsety"] = 4;
  if (f.Has("objectgroup.objects")) things["objects"] = Json::array({object});

  Json image = {{"id", 4}, {"type", "imagelayer"}};
  if (f.Has("imagelayer.name")) image["name"] = "sky";
  if (f.Has("imagelayer.repeatx")) image["repeatx"] = true;
  if (f.Has("imagelayer.repeaty")) image["repeaty"] = true;
  // The colour key is nested under the image key to mirror the .tmx form, where it is an attribute
  // of the <image> element and disappears with it.
  if (f.Has("imagelayer.image")) {
    image["image"] = "sky.png";
    if (f.Has("imagelayer.transparentcolor")) image["transparentcolor"] = "#00ff00";
  }
  Json group = {{"id", 3}, {"type", "group"}};
  if (f.Has("group.offsetx")) group["offsetx"] = 5;
  if (f.Has("group.offsety")) group["offsety"] = 6;
  if (f.Has("group.visible")) group["visible"] = false;
  if (f.Has("group.opacity")) group["opacity"] = 0.5;
  if (f.Has("group.tintcolor")) group["tintcolor"] = "#80ffffff";
  if (f.Has("group.layers")) group["layers"] = Json::array({image});
  if (f.Has("map.layers")) map["layers"] = Json::array({tiles, things, group});
  return map.dump(1);
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position, and with a
// non-empty `to` the loop would not end.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Everything the readers give, with the map's own file name shown as MAP.
std::string Describe(const tiled::Map& map) {
  // The stream keeps its default of six significant digits, so 0.5 x 128 / 255 = 0.2509803...
  // prints as 0.25098, and flags print as 0 or 1. The expected texts in the tests depend on this
  // format, spaces included.
  std::ostringstream out;
  out << "map " << map.orientation << ' ' << map.width << 'x' << map.height << ' ' << map.tileWidth << 'x'
      << map.tileHeight << " infinite " << map.infinite << '\n';
  for (const tiled::Tileset& t : map.tilesets) {
    out << "tileset " << t.firstGid << " '" << t.name << "' from " << t.origin << ' ' << t.tileWidth << 'x'
        << t.tileHeight << " spacing " << t.spacing << " margin " << t.margin << " count " << t.tileCount
        << " columns " << t.columns << " offset " << t.offsetX << ',' << t.offsetY << " image '" << t.imagePath
        << "' transparent " << t.hasTransparentColor << ' ' << t.transparentColor << " alignment "
        << t.objectAlignment.x << ',' << t.objectAlignment.y << '\n';
    for (const auto& [id, tile] : t.tiles) {
      out << "  tile " << id << " image '" << tile.imagePath << "' shapes " << tile.shapes;
      for (const tiled::Property& p : tile.properties) out << " property '" << p.name << "'='" << p.value << "'";
      out << '\n';
    }
  }
  for (const tiled::Layer& l : map.layers) {
    // The kind is printed as its number, since a scoped enum has no stream output of its own. The
    // expected texts rely on 0 for the tile layer and 2 for the image layer, so reordering the
    // enum's values changes them.
    out << "layer " << static_cast<int>(l.kind) << " '" << l.name << "' visible " << l.visible << " offset "
        << l.offsetX << ',' << l.offsetY << " opacity " << l.opacity << " tint " << l.tint << " image '" << l.imagePath
        << "' transparent " << l.hasTransparentColor << ' ' << l.transparentColor << " repeat " << l.repeatX << ','
        << l.repeatY << ' ' << l.width << 'x' << l.height << " gids";
    for (uint32_t gid : l.gids) out << ' ' << gid;
    out << '\n';
    for (const tiled::Object& o : l.objects) {
      out << "  object " << o.id << " '" << o.name << "' at " << o.x << ',' << o.y << " size " << o.width << 'x'
          << o.height << " rotation " << o.rotation << " gid " << o.gid << " point "
          << (o.shape == tiled::ObjectShape::Point) << " visible " << o.visible << " class '" << o.type << "' properties";
      for (const tiled::Property& p : o.properties) out << ' ' << p.name << '=' << p.value;
      out << '\n';
    }
  }
  std::string text = out.str();
  // The two files differ in name, so without this any text that mentions the map's path would
  // differ between the forms. Doing it once on the finished text catches the path wherever it was
  // printed.
  Replace(text, map.path, "MAP");
  return text;
}

// The outcome of one read in a form that can be compared: a refused map carries text just as an
// accepted one does, so both outcomes go through the same string checks.
struct Reading {
  bool read = false;
  std::string text;  // Describe's, or the error with the file name shown as MAP
};

// On failure the map is not described, as only the error counts. The path is then replaced here,
// because the error names the file; on success Describe has already done it.
Reading Read(const std::string& path, bool json) {
  tiled::Map map;
  std::string error;
  Reading reading;
  reading.read = json ? tiled::ReadTmj(path, map, error) : tiled::ReadTmx(path, map, error);
  reading.text = reading.read ? Describe(map) : error;
  if (!reading.read) Replace(reading.text, path, "MAP");
  return reading;
}

// Writes both forms to disk and reads them back through the file-reading functions. GoogleTest
// makes a new fixture object for each test, so asked_ starts empty every time, while the files
// stay in the working directory and are overwritten by the next read.
class TiledDefaults : public testing::Test {
 protected:
  // In a folder of their own, so that a file name resolved beside the map shows the folder.
  void SetUp() override {
    // An output stream does not create folders, so this must come before any file is written. A
    // folder left by an earlier test is not an error: create_directory then just returns false.
    std::filesystem::create_directory("world");
    std::ofstream("world/external.tsx") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<tileset name=\"props\" tilewidth=\"32\" tileheight=\"48\" tilecount=\"1\" "
                                     "columns=\"0\">\n <tile id=\"0\"><image source=\"crate.png\"/></tile>\n"
                                     "</tileset>\n";
  }

  // The map with `omitted` left out, read from both forms.
  std::pair<Reading, Reading> ReadBoth(const std::string& omitted) {
    // One Fields for each writer, so that their asked keys can be compared. Sharing one would
    // merge the two sets and hide a key that only one writer knows.
    Fields tmxFields(omitted);
    Fields tmjFields(omitted);
    // The stream is a temporary, so it is flushed and closed at the end of the statement. The file
    // is therefore complete before it is read below; a named stream would need closing first.
    std::ofstream("world/defaults.tmx") << TmxMap(tmxFields);
    std::ofstream("world/defaults.tmj") << TmjMap(tmjFields);
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_EQ(tmxFields.Asked(), tmjFields.Asked());
    asked_.insert(tmxFields.Asked().begin(), tmxFields.Asked().end());
    return {Read("world/defaults.tmx", false), Read("world/defaults.tmj", true)};
  }

  // The union of the keys asked over all ReadBoth calls of the current test. One run may miss a
  // nested key, such as imagelayer.transparentcolor when the image is left out, but the other runs
  // add it.
  std::set<std::string> asked_;
};

// Checks only that the two forms agree, not what the default is; the next test pins the values. If
// both readers refuse a map, the texts compared are their messages.
TEST_F(TiledDefaults, BothFormsReadTheSameWithEachOptionalFieldLeftOut) {
  for (const char* omitted : kOptional) {
    const auto [tmx, tmj] = ReadBoth(omitted);
    EXPECT_EQ(tmx.read, tmj.read) << "left out: " << omitted << "\n.tmx: " << tmx.text << "\n.tmj: " << tmj.text;
    EXPECT_EQ(tmx.text, tmj.text) << "left out: " << omitted;
  }
  // Every key the writers know is in the table, and the other way round.
  std::set<std::string> listed(std::begin(kOptional) + 1, std::end(kOptional));
  // Must come after the loop, when asked_ holds the keys of every run. The table's first entry is
  // skipped in `listed` because no writer asks for the empty key.
  EXPECT_EQ(asked_, listed);
}

// The whole map reads, and what each left-out field becomes is the format's default.
TEST_F(TiledDefaults, TheDefaultsAreTheDocumentedOnes) {
  // The complete map is read first and must succeed, since the cases below say nothing useful
  // about one left-out field if the map is refused with nothing left out.
  const auto [whole, wholeJson] = ReadBoth("");
  ASSERT_TRUE(whole.read) << whole.text;
  EXPECT_NE(whole.text.find("tileset 1 'ground'"), std::string::npos) << whole.text;

  struct Case {
    const char* omitted;
    const char* expected;  // a line, or part of one, of the reading
  };
  // Colours print in decimal: #ff8040 is 16744512, white is 16777215 and 00ff00 is 65280. Without
  // the group's opacity only the tint's alpha is left, 128 / 255 = 0.501961; without the tint,
  // 0.5. The last two rows expect a refusal, so their text is an error message.
  const Case cases[] = {
      // Neither format documents a default; the first tileset always starts at 1.
      {"tileset.firstgid", "tileset 1 'ground'"},
      {"external.firstgid", "tileset 1 'props'"},
      {"tileset.spacing", "spacing 0 margin 1"},
      {"tileset.margin", "spacing 2 margin 0"},
      {"tileset.tileoffset", "offset 0,0"},
      {"tileset.objectalignment", "alignment 0.5,1"},  // "unspecified": bottom centre on isometric maps
      {"tileset.image", "image ''"},
      {"tileset.transparentcolor", "transparent 0 0"},
      {"tile.property.value", "tile 1 image 'world/tile1.png' shapes 0 property 'blocked'=''"},
      {"tile.id", "tile 0 image 'world/tile1.png' shapes 0 property 'blocked'='true'"},
      {"tilelayer.visible", "layer 0 'ground' visible 1"},
      {"tilelayer.width", "2x2 gids 1 2 2147483651 5"},
      {"tilelayer.opacity", "layer 0 'ground' visible 0 offset 1.5,-2 opacity 1 tint 16744512"},
      {"tilelayer.tintcolor", "opacity 0.5 tint 16777215"},
      // A group's tint alpha multiplies its opacity: 0.5 x 128 / 255.
      {"", "layer 2 'sky' visible 0 offset 5,6 opacity 0.25098 tint 16777215 image 'world/sky.png' transparent 1 65280 repeat 1,1"},
      {"group.opacity", "'sky' visible 0 offset 5,6 opacity 0.501961 tint"},
      {"group.tintcolor", "'sky' visible 0 offset 5,6 opacity 0.5 tint 16777215"},
      {"imagelayer.image", "image '' transparent 0 0 repeat 1,1"},
      {"imagelayer.repeatx", "repeat 0,1"},
      {"imagelayer.repeaty", "repeat 1,0"},
      {"imagelayer.transparentcolor", "image 'world/sky.png' transparent 0 0"},
      {"tilelayer.encoding", "gids 1 2 2147483651 5"},
      {"tilelayer.compression", "gids 1 2 2147483651 5"},
      {"object.visible", "point 1 visible 1"},
      {"object.point", "point 0 visible 0"},
      {"object.class", "visible 0 class '' properties solid=true"},
      {"object.properties", "visible 0 class 'wall' properties\n"},
      {"object.rotation", "rotation 0 gid 5"},
      {"group.visible", "layer 2 'sky' visible 1 offset 5,6"},
      {"tilelayer.data", "MAP: layer \"ground\": no layer data"},
      {"map.width", "MAP: the map size 0 x 2 is empty or too large"},
  };
  // Each case writes and reads both files afresh, and EXPECT lets the remaining cases run after a
  // failure. The expected text is searched for in both readings, so a default that is wrong in the
  // same way in both forms still fails.
  for (const Case& c : cases) {
    const auto [tmx, tmj] = ReadBoth(c.omitted);
    EXPECT_NE(tmx.text.find(c.expected), std::string::npos) << c.omitted << ":\n" << tmx.text;
    EXPECT_NE(tmj.text.find(c.expected), std::string::npos) << c.omitted << ":\n" << tmj.text;
  }
}

}  // namespace
