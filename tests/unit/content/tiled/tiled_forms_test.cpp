// Where the two Tiled forms are read differently on purpose: one reader walks both, so what
// each form checks, how it defaults and what its messages say is held here case by case. XML
// reads attribute text leniently and quotes the offending value; JSON checks each value's type,
// falls back on a value of the wrong kind, and has messages of its own for lists that are not.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/tiled/tiled_map.h"

namespace {

struct File {
  const char* name;
  const char* text;
};

bool Read(const std::string& path, const std::string& text, tiled::Map& map, std::string& error) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const bool json = path.size() > 4 && path.compare(path.size() - 4, 4, ".tmj") == 0;
  return json ? tiled::ParseTmj(path, bytes, text.size(), map, error)
              : tiled::ParseTmx(path, bytes, text.size(), map, error);
}

void WriteFiles(const std::vector<File>& files) {
  for (const File& file : files) std::ofstream(file.name, std::ios::binary) << file.text;
}

// A 2 x 1 isometric map around `inside` (its tilesets and layers), in either form.
std::string Tmx(const std::string& inside, const std::string& mapAttributes = R"( width="2" height="1")") {
  return R"(<map orientation="isometric")" + mapAttributes + R"( tilewidth="64" tileheight="32">)" + inside + "</map>";
}
std::string Tmj(const std::string& fields, const std::string& size = R"("width":2, "height":1)") {
  return R"({"orientation":"isometric", )" + size + R"(, "tilewidth":64, "tileheight":32, )" + fields + "}";
}

const char kTmxGround[] = R"(<layer name="g"><data encoding="csv">0,0</data></layer>)";
const char kTmjGround[] = R"({"type":"tilelayer", "name":"g", "data":[0,0]})";

TEST(TiledForms, EachFormRefusesWithItsOwnMessage) {
  struct Case {
    const char* path;
    std::string text;
    std::vector<File> files;
    const char* message;
  };
  const Case cases[] = {
      // The file as a whole.
      {"m.tmx", "<map", {}, "m.tmx: not well-formed XML (Error parsing start element tag at byte 3)"},
      {"m.tmx", "<tileset/>", {}, "m.tmx: not a Tiled map (no <map> element)"},
      {"m.tmj", "{", {}, "m.tmj: not well-formed JSON"},
      {"m.tmj", "[]", {}, "m.tmj: not a JSON object"},
      {"m.tmx", Tmx(R"(<tileset firstgid="1" source="t.tsx"/>)"), {{"t.tsx", "<map/>"}},
       "t.tsx: not a Tiled tileset (no <tileset> element)"},
      {"m.tmj", Tmj(R"("layers":5)"), {}, "m.tmj: \"layers\" is not an array"},
      // Values: XML quotes what it could not read, JSON (whose value need not be text) does not.
      {"m.tmx", Tmx(R"(<layer name="g" tintcolor="#zz"/>)"), {}, "m.tmx: layer \"g\": bad tint colour \"#zz\""},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "tintcolor":5}])"), {},
       "m.tmj: layer \"g\": bad tint colour"},
      {"m.tmx", Tmx(R"(<tileset firstgid="1" name="t" objectalignment="middle"/>)"), {},
       "m.tmx: tileset \"t\": unknown object alignment \"middle\""},
      {"m.tmj", Tmj(R"("tilesets":[{"firstgid":1, "name":"t", "objectalignment":"middle"}])"), {},
       "m.tmj: tileset \"t\": unknown object alignment"},
      // An empty transparent colour is given in XML, left out in JSON.
      {"m.tmx", Tmx(R"(<tileset firstgid="1" name="t"><image source="t.png" trans=""/></tileset>)"), {},
       "m.tmx: tileset \"t\": bad transparent colour \"\""},
      {"m.tmx", Tmx(R"(<tileset firstgid="1" name="t"><image><data>AAAA</data></image></tileset>)"), {},
       "m.tmx: tileset \"t\": images embedded in the file are not supported"},
      {"m.tmx", Tmx(R"(<imagelayer name="sky"><image><data>AAAA</data></image></imagelayer>)"), {},
       "m.tmx: image layer \"sky\": images embedded in the file are not supported"},
      // Layers: XML passes over elements that are no layers, JSON refuses a type it does not know.
      {"m.tmj", Tmj(R"("layers":[{"type":"tiles", "name":"g"}])"), {}, "m.tmj: layer \"g\" has an unknown type \"tiles\""},
      // Layer data: <tile> elements may run short; a JSON array must hold ids, exactly enough.
      {"m.tmx", Tmx(R"(<layer name="g"><data><tile gid="1"/></data></layer>)"), {},
       "m.tmx: layer \"g\": layer data holds 1 tiles, the layer 2"},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "data":[1]}])"), {},
       "m.tmj: layer \"g\": layer data holds 1 tiles, the layer 2"},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "data":[1, -1]}])"), {},
       "m.tmj: layer \"g\": layer data holds a value that is not a tile id"},
      {"m.tmx", Tmx(R"(<layer name="g"><data><chunk x="0" y="0" width="2" height="2"><tile/></chunk></data></layer>)",
                    R"( infinite="1")"),
       {},
       "m.tmx: layer \"g\": chunk at (0, 0): the chunk holds 1 tiles, its size 4"},
      {"m.tmj", Tmj(R"("infinite":true, "layers":[{"type":"tilelayer", "name":"g", "data":[0,0]}])"), {},
       "m.tmj: layer \"g\": an infinite map's layer without \"chunks\""},
      // Numbers that do not fit are refused, not read as 0 or as flags.
      {"m.tmx", Tmx(R"(<layer name="g" opacity="nan">)" "<data encoding=\"csv\">0,0</data></layer>"), {},
       "m.tmx: layer \"g\": opacity is not a number \"nan\""},
      {"m.tmj", Tmj(R"("infinite":true, "layers":[{"type":"tilelayer", "name":"g", "chunks":[{"x":1099511627776, "y":0, "width":1, "height":1, "data":[1]}]}])"), {},
       "m.tmj: layer \"g\": a chunk's \"x\" is not a whole number that fits 32 bits"},
      {"m.tmj", Tmj(R"("infinite":true, "layers":[{"type":"tilelayer", "name":"g", "chunks":[{"x":0, "y":1e300, "width":1, "height":1, "data":[1]}]}])"), {},
       "m.tmj: layer \"g\": a chunk's \"y\" is not a whole number that fits 32 bits"},
      {"m.tmj", Tmj(R"("infinite":true, "layers":[{"type":"tilelayer", "name":"g", "chunks":[{"x":"16", "y":0, "width":1, "height":1, "data":[1]}]}])"), {},
       "m.tmj: layer \"g\": a chunk's \"x\" is not a whole number that fits 32 bits"},
      {"m.tmx", Tmx(R"(<layer name="g"><data encoding="csv"><chunk x="0" y="0.5" width="1" height="1">1</chunk></data></layer>)",
                    R"( infinite="1")"),
       {}, "m.tmx: layer \"g\": a chunk's \"y\" is not a whole number that fits 32 bits \"0.5\""},
      {"m.tmx", Tmx(R"(<objectgroup><object id="3" template="t.tx"/></objectgroup>)"),
       {{"t.tx", R"(<template><object gid="4294967297" width="8" height="8"/></template>)"}},
       "t.tx: object 0: the tile id (gid) is out of range \"4294967297\""},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "gid":4294967297}]}])"), {},
       "m.tmj: object 3: the tile id (gid) is out of range"},
      // Objects.
      {"m.tmx", Tmx(R"(<objectgroup><object id="3"><polygon points="0,0 1"/></object></objectgroup>)"), {},
       "m.tmx: object 3: the polygon has unreadable points"},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "polyline":{"x":0}}]}])"), {},
       "m.tmj: object 3: the polyline is not a list of points"},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "template":7}]}])"), {},
       "m.tmj: object 3: \"template\" is not a file name"},
      {"m.tmx", Tmx(R"(<objectgroup><object id="3" template="t.tx"/></objectgroup>)"), {{"t.tx", "<template/>"}},
       "t.tx: not a Tiled object template (no <template> element with an <object>)"},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "template":"t.tj"}]}])"),
       {{"t.tj", R"({"type":"template", "object":5})"}},
       "t.tj: not a Tiled object template (no \"type\": \"template\" with an \"object\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (": " + c.text));
    WriteFiles(c.files);
    tiled::Map map;
    std::string error;
    EXPECT_FALSE(Read(c.path, c.text, map, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(TiledForms, EachFormReadsValuesItsOwnWay) {
  struct Case {
    const char* path;
    std::string text;
    std::vector<File> files;
    std::function<std::string(const tiled::Map&)> probe;
    const char* expected;
  };
  auto objectOf = [](const tiled::Map& map) -> const tiled::Object& { return map.layers.back().objects.back(); };
  const Case cases[] = {
      // XML numbers are read as far as they go; JSON takes numbers only, else the fallback.
      {"m.tmx", Tmx(kTmxGround, R"( width="2px" height="1")"), {},
       [](const tiled::Map& map) { return std::to_string(map.width); }, "2"},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "width":"2", "data":[0,0]}])"), {},
       [](const tiled::Map& map) { return std::to_string(map.layers[0].width); }, "2"},  // the map's width
      {"m.tmx", Tmx(R"(<objectgroup><object id="3" x="1.5e1px" gid="7"/></objectgroup>)"), {},
       [&](const tiled::Map& map) { return std::to_string(objectOf(map).x) + " " + std::to_string(objectOf(map).gid); },
       "15.000000 7"},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "x":"15", "gid":-7}]}])"), {},
       [&](const tiled::Map& map) { return std::to_string(objectOf(map).x) + " " + std::to_string(objectOf(map).gid); },
       "0.000000 0"},
      // Yes and no: an XML number (so "true" reads as 0), a JSON boolean (so 0 is no answer).
      {"m.tmx", Tmx(R"(<layer name="g" visible="true"><data encoding="csv">0,0</data></layer>)"), {},
       [](const tiled::Map& map) { return std::to_string(map.layers[0].visible); }, "0"},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "visible":0, "data":[0,0]}])"), {},
       [](const tiled::Map& map) { return std::to_string(map.layers[0].visible); }, "1"},
      // Without an encoding, XML layer data is <tile> elements (extra ones ignored), JSON's is CSV.
      {"m.tmx", Tmx(R"(<layer name="g"><data><tile gid="4"/><tile/><tile gid="5"/></data></layer>)"), {},
       [](const tiled::Map& map) { return std::to_string(map.layers[0].gids[0]) + "," + std::to_string(map.layers[0].gids[1]); },
       "4,0"},
      {"m.tmj", Tmj(R"("layers":[{"type":"tilelayer", "name":"g", "data":"4, 0"}])"), {},
       [](const tiled::Map& map) { return std::to_string(map.layers[0].gids[0]) + "," + std::to_string(map.layers[0].gids[1]); },
       "4,0"},
      // Markers: XML elements, JSON `true` for an ellipse or point but any "text" field.
      {"m.tmx", Tmx(R"(<objectgroup><object id="3"><ellipse/></object></objectgroup>)"), {},
       [&](const tiled::Map& map) { return std::to_string(static_cast<int>(objectOf(map).shape)); }, "1"},
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "ellipse":1, "text":false}]}])"), {},
       [&](const tiled::Map& map) { return std::to_string(static_cast<int>(objectOf(map).shape)); }, "5"},
      // A tile named twice: XML counts the second one's (missing) shapes as none, JSON keeps the first's.
      {"m.tmx",
       Tmx(R"(<tileset firstgid="1" name="t"><tile id="0"><objectgroup><object/></objectgroup></tile><tile id="0"/></tileset>)" +
           std::string(kTmxGround)),
       {}, [](const tiled::Map& map) { return std::to_string(map.tilesets[0].tiles.at(0).shapes); }, "0"},
      {"m.tmj",
       Tmj(R"("tilesets":[{"firstgid":1, "name":"t", "tiles":[{"id":0, "objectgroup":{"objects":[{}]}}, {"id":0}]}], "layers":[)" +
           std::string(kTmjGround) + "]"),
       {}, [](const tiled::Map& map) { return std::to_string(map.tilesets[0].tiles.at(0).shapes); }, "1"},
      // An object's own text and typed values over its template's.
      {"m.tmj", Tmj(R"("layers":[{"type":"objectgroup", "objects":[{"id":3, "template":"t.tx", "name":7, "properties":[
         {"name":"n", "value":2.0}, {"name":"f", "value":0.25}, {"name":"b", "value":true}]}]}])"),
       {{"t.tx", R"(<template><object name="base"><properties><property name="n">1</property></properties></object></template>)"}},
       [&](const tiled::Map& map) {
         std::string text = objectOf(map).name;
         for (const tiled::Property& property : objectOf(map).properties) text += " " + property.name + "=" + property.value;
         return text;
       },
       "base n=2 f=0.25 b=true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (": " + c.text));
    WriteFiles(c.files);
    tiled::Map map;
    std::string error;
    ASSERT_TRUE(Read(c.path, c.text, map, error)) << error;
    EXPECT_EQ(c.probe(map), c.expected);
  }
}

}  // namespace
