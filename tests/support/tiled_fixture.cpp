/*
 * Draws and serialises two small isometric Tiled fixtures whose pixels and cells are known
 * exactly. Write puts the first on disk as one map in two forms, XML and JSON, built from the same
 * gid lists but with the ground layer encoded differently. WriteWalkTileset writes the second, a
 * tileset only, and WalkMapTmx returns map texts that name it, for the caller to save beside it.
 * Ids, sizes and image paths are repeated in the drawing code, the tileset texts and the map
 * texts, so a change to one must be carried to the others.
 */
#include "tests/support/tiled_fixture.h"

#include <zlib.h>
#include <zstd.h>

#include <cmath>
#include <fstream>

#include "content/png_image.h"

namespace tiledfixture {

namespace {

// Overwrites the pixel as R, G, B, A bytes without blending, so alpha 0 clears what was painted
// before. Nothing checks the range: x and y must lie inside the image. In an image 64 px wide, (1,
// 2) starts at byte (2 * 64 + 1) * 4 = 516.
void Put(content::RgbaImage& image, int32_t x, int32_t y, uint32_t rgb, uint8_t alpha = 255) {
  uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  p[0] = static_cast<uint8_t>(rgb >> 16);
  p[1] = static_cast<uint8_t>(rgb >> 8);
  p[2] = static_cast<uint8_t>(rgb);
  p[3] = alpha;
}

// Zero bytes make every pixel fully transparent, so a shape only has to paint its own pixels.
content::RgbaImage Blank(int32_t width, int32_t height) {
  content::RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return image;
}

void WritePng(const std::filesystem::path& path, const content::RgbaImage& image) {
  std::string error;
  content::WritePngFile(path.string(), image, error);
}

// The temporary stream closes at the end of the statement, so a test can open the file as soon as
// this returns.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// 1 px margin, 2 px spacing between 64 x 32 cells; the cells hold diamonds on transparency.
content::RgbaImage GroundSheet() {
  // Five cells of 64 px, four gaps of 2 px and a margin on each side give 330 x 34, the size both
  // map texts state for art/ground.png.
  content::RgbaImage sheet = Blank(1 + 5 * 64 + 4 * 2 + 1, 1 + 32 + 1);
  // Magenta goes everywhere first; the cells then overwrite their own areas and leave it only in
  // the margin and the gaps.
  for (int32_t y = 0; y < sheet.height; ++y)
    for (int32_t x = 0; x < sheet.width; ++x) Put(sheet, x, y, 0xFF00FF);
  for (int32_t tile = 0; tile < 5; ++tile) {
    // A cell and its gap take 64 + 2 px, so the cells start at x = 1, 67, 133, 199 and 265.
    const int32_t left = 1 + tile * 66;
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        // Adding 0.5 tests the pixel's centre, which keeps the diamond symmetric: row 0 gets
        // columns 31 and 32, row 15 gets columns 1 to 62.
        const bool inside = std::fabs(x + 0.5 - 32) / 32 + std::fabs(y + 0.5 - 16) / 16 <= 1.0;
        // Pixels outside the diamond are written too, with alpha 0, or the magenta would stay in
        // the cell's corners.
        Put(sheet, left + x, 1 + y, inside ? kGroundColors[tile] : 0, inside ? 255 : 0);
      }
    }
  }
  return sheet;
}

content::RgbaImage Solid(int32_t width, int32_t height, uint32_t rgb) {
  content::RgbaImage image = Blank(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) Put(image, x, y, rgb);
  return image;
}

// Each tile has its own image, so columns is 0 and the tile size is the largest width and height
// among them, 32 x 48. Local ids 0 and 1 become gids 6 and 7 in the maps (firstgid 6) but 1 and 2
// in the templates (firstgid 1).
const char kPropsTsx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="props" tilewidth="32" tileheight="48" tilecount="2" columns="0">
 <tileoffset x="0" y="4"/>
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <properties><property name="blocked" type="bool" value="true"/></properties>
  <image width="20" height="48" source="art/pillar.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="32" source="art/crate.png"/>
 </tile>
</tileset>
)";

// The JSON twin of kPropsTsx: ids, sizes, offset and property must stay equal in both, or the two
// map forms no longer describe the same map.
const char kPropsTsj[] = R"({ "name":"props", "tilewidth":32, "tileheight":48, "tilecount":2, "columns":0,
  "tileoffset":{"x":0, "y":4}, "type":"tileset", "version":"1.10",
  "tiles":[
    {"id":0, "image":"art/pillar.png", "imagewidth":20, "imageheight":48,
     "properties":[{"name":"blocked", "type":"bool", "value":true}]},
    {"id":1, "image":"art/crate.png", "imagewidth":32, "imageheight":32}]
})";

}  // namespace

// Cell (x, y) sits at index y * kWidth + x, so (2, 1) is index 8 and (0, 4) is index 24. A gid is
// the local id plus firstgid 1, which makes the water tile, local id 3, gid 4.
std::vector<uint32_t> GroundGids() {
  std::vector<uint32_t> gids(kWidth * kHeight, 1);  // grass
  gids[0] = 2;                                      // (0, 0) yellow
  gids[kWidth - 1] = 3;                             // (5, 0) red
  gids[(kHeight - 1) * kWidth] = 5;                 // (0, 4) white
  gids[1 * kWidth + 2] = 4;                         // (2, 1) water
  return gids;
}

std::vector<uint32_t> CollisionGids() {
  std::vector<uint32_t> gids(kWidth * kHeight, 0);
  // Index 22, cell (4, 3); the zeros elsewhere mean that the cell has no tile.
  gids[3 * kWidth + 4] = 1;
  return gids;
}

// Breaks the line after every kWidth ids, so the rows come out right only for layers of this
// fixture's width. The comma stands before the line break, and none follows the last id.
std::string Csv(const std::vector<uint32_t>& gids) {
  std::string text = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    text += std::to_string(gids[i]);
    if (i + 1 < gids.size()) text += ",";
    if ((i + 1) % kWidth == 0) text += "\n";
  }
  return text;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. A short last group is
// filled with zero bits and marked with '=': the bytes 1, 0, 0, 0 give "AQAAAA==".
std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t chunk = uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) chunk |= uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
    text += kDigits[(chunk >> 18) & 63];
    text += kDigits[(chunk >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(chunk >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
  }
  return text;
}

// Shifting writes the lowest byte first whatever the machine's own byte order: gid 5 becomes 5, 0,
// 0, 0. The 30 cells of a fixture layer take 120 bytes.
std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids) {
  std::vector<uint8_t> bytes;
  for (uint32_t gid : gids)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(gid >> shift));
  return bytes;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& bytes) {
  // `size` goes in as the room available, enough for the worst case, and comes back from compress2
  // as the length used, to which the buffer is then cut.
  uLongf size = compressBound(bytes.size());
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), bytes.size(), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes) {
  z_stream stream{};
  // Window bits of 15 ask for the largest window, and the added 16 makes zlib write a gzip header
  // and trailer instead of its own.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the settings above, so it is asked for after deflateInit2. With that much
  // room, the one deflate call with Z_FINISH can complete the stream.
  std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // avail_out now holds the unused room, so the difference is the compressed length.
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  return out;
}

std::vector<uint8_t> Zstd(const std::vector<uint8_t>& bytes) {
  // Room for the worst case; ZSTD_compress returns the length it wrote, and the resize below cuts
  // the buffer to it.
  std::vector<uint8_t> out(ZSTD_compressBound(bytes.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

// The encoding and compression names are only copied into the attributes and nothing is converted,
// so groundData must already be in the form they name. Object positions count 32 px, the tile
// height, per cell on both axes: the crate at (112, 80) is at cell position (3.5, 2.5), inside
// cell (3, 2). Its gid 7 is firstgid 6 plus local id 1.
std::string TmxText(const std::string& groundData, const std::string& groundEncoding,
                    const std::string& groundCompression) {
  const std::string data = groundData.empty() ? Csv(GroundGids()) : groundData;
  // Without compression the attribute is left out altogether, not written with an empty value.
  const std::string compression = groundCompression.empty() ? "" : " compression=\"" + groundCompression + "\"";
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="isometric" renderorder="right-down" width="6" height="5" tilewidth="64" tileheight="32" infinite="0" nextlayerid="4" nextobjectid="5">
 <tileset firstgid="1" name="ground" tilewidth="64" tileheight="32" spacing="2" margin="1" tilecount="5" columns="5">
  <image source="art/ground.png" width="330" height="34"/>
  <tile id="3">
   <properties>
    <property name="blocked" type="bool" value="true"/>
   </properties>
  </tile>
 </tileset>
 <tileset firstgid="6" source="props.tsx"/>
 <layer id="1" name="ground" width="6" height="5">
  <data encoding=")" + groundEncoding + "\"" + compression + ">" + data + R"(</data>
 </layer>
 <layer id="2" name="collision" width="6" height="5" visible="0">
  <data encoding="csv">)" + Csv(CollisionGids()) + R"(</data>
 </layer>
 <objectgroup id="3" name="things">
  <object id="1" name="crate" gid="7" x="112" y="80" width="48" height="48"/>
  <object id="2" name="pillar" gid="6" x="64" y="128" width="20" height="48"/>
  <object id="3" name="zone" x="0" y="0" width="32" height="32"/>
  <object id="4" name="start" x="80" y="80">
   <point/>
  </object>
 </objectgroup>
</map>
)";
}

// The same layers and objects as TmxText with its default arguments. Ground passes through
// LittleEndian, Zlib and Base64 in that order, which a reader has to undo backwards; the collision
// layer is a plain JSON array, so both data forms occur in one file.
std::string TmjText() {
  return R"({ "compressionlevel":-1, "height":5, "width":6, "infinite":false, "orientation":"isometric",
  "renderorder":"right-down", "tiledversion":"1.10.2", "tileheight":32, "tilewidth":64, "type":"map",
  "version":"1.10", "nextlayerid":4, "nextobjectid":5,
  "tilesets":[
    {"firstgid":1, "name":"ground", "image":"art/ground.png", "imagewidth":330, "imageheight":34,
     "tilewidth":64, "tileheight":32, "spacing":2, "margin":1, "tilecount":5, "columns":5,
     "tiles":[{"id":3, "properties":[{"name":"blocked", "type":"bool", "value":true}]}]},
    {"firstgid":6, "source":"props.tsj"}],
  "layers":[
    {"id":1, "name":"ground", "type":"tilelayer", "width":6, "height":5, "x":0, "y":0, "opacity":1,
     "visible":true, "encoding":"base64", "compression":"zlib",
     "data":")" + Base64(Zlib(LittleEndian(GroundGids()))) + R"("},
    {"id":2, "name":"collision", "type":"tilelayer", "width":6, "height":5, "x":0, "y":0, "opacity":1,
     "visible":false, "data":[)" + [] {
           std::string list;
           // The comma goes before each id but the first, since JSON allows none after the last
           // element.
           for (uint32_t gid : CollisionGids()) list += (list.empty() ? "" : ",") + std::to_string(gid);
           return list;
         }() + R"(]},
    {"id":3, "name":"things", "type":"objectgroup", "draworder":"topdown", "opacity":1, "visible":true,
     "x":0, "y":0, "objects":[
      {"id":1, "name":"crate", "gid":7, "x":112, "y":80, "width":48, "height":48, "rotation":0, "visible":true},
      {"id":2, "name":"pillar", "gid":6, "x":64, "y":128, "width":20, "height":48, "rotation":0, "visible":true},
      {"id":3, "name":"zone", "x":0, "y":0, "width":32, "height":32, "rotation":0, "visible":true},
      {"id":4, "name":"start", "point":true, "x":80, "y":80, "width":0, "height":0, "rotation":0, "visible":true}]}]
})";
}

// The templates name props.tsx and props.tsj without a folder, so they belong beside the files
// that Write makes. The folder must exist already, as nothing here creates it.
void WriteTemplates(const std::filesystem::path& folder) {
  struct Prop {
    const char* name;
    int gid;
    int width;
    int height;
  };
  // These gids count from the template's own firstgid 1, so the crate is 2 here and 7 in the maps.
  for (const Prop& prop : {Prop{"crate", 2, 32, 32}, Prop{"pillar", 1, 20, 48}}) {
    const std::string name = prop.name;
    const std::string gid = std::to_string(prop.gid);
    const std::string width = std::to_string(prop.width);
    const std::string height = std::to_string(prop.height);
    WriteText(folder / (name + ".tx"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n"
                                        " <tileset firstgid=\"1\" source=\"props.tsx\"/>\n <object name=\"" + name +
                                            "\" gid=\"" + gid + "\" width=\"" + width + "\" height=\"" + height +
                                            "\"/>\n</template>\n");
    WriteText(folder / (name + ".tj"), "{\"type\":\"template\", \"tileset\":{\"firstgid\":1, \"source\":\"props.tsj\"},\n"
                                        " \"object\":{\"name\":\"" + name + "\", \"gid\":" + gid + ", \"width\":" +
                                            width + ", \"height\":" + height + "}}\n");
  }
}

void Write(const std::filesystem::path& folder) {
  // Opening a file for writing does not create its folder, so this comes first; it also makes
  // `folder` itself when missing.
  std::filesystem::create_directories(folder / "art");
  WritePng(folder / "art" / "ground.png", GroundSheet());
  WritePng(folder / "art" / "pillar.png", Solid(20, 48, kPillarColor));
  WritePng(folder / "art" / "crate.png", Solid(32, 32, kCrateColor));
  WriteText(folder / "props.tsx", kPropsTsx);
  WriteText(folder / "props.tsj", kPropsTsj);
  WriteText(folder / "map.tmx", TmxText());
  WriteText(folder / "map.tmj", TmjText());
}

namespace {

// Half axes of 32 and 16 px fit one 64 x 32 cell. Callers pass pixel centres, so the corner pixel
// (0, 15) of a cell falls just outside: 31.5 / 32 + 0.5 / 16 is about 1.016.
bool InDiamond(double x, double y, double centreX, double centreY) {
  return std::fabs(x - centreX) / 32 + std::fabs(y - centreY) / 16 <= 1.0;
}

content::RgbaImage FlatDiamond(uint32_t rgb) {
  content::RgbaImage image = Blank(64, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x)
      if (InDiamond(x + 0.5, y + 0.5, 32, 16)) Put(image, x, y, rgb);
  return image;
}

// The diamond at the bottom pushed straight up by 64 px: a block.
content::RgbaImage Wall() {
  content::RgbaImage image = Blank(64, 96);
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double half = 16 * (1 - std::fabs(px - 32) / 32);  // the diamond's half height here
      // Fills each column from the upper edge of a diamond centred at y = 16 to the lower edge of
      // one centred at y = 80. Column 0 has a half height of 0.25 and gets rows 16 to 79; column
      // 31 has 15.75 and gets all 96.
      if (py >= 16 - half && py <= 80 + half) Put(image, x, y, kWallColor);
    }
  return image;
}

// A block one level high: its top diamond one cell up, its two sides down to the diamond below.
content::RgbaImage Block() {
  content::RgbaImage image = Blank(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double half = 16 * (1 - std::fabs(px - 32) / 32);
      // The top is tested first because the range below covers it as well. In column 31, rows 0 to
      // 31 get the top colour and rows 32 to 63 the side colour.
      if (InDiamond(px, py, 32, 16)) Put(image, x, y, kBlockTopColor);
      else if (py >= 16 - half && py <= 48 + half) Put(image, x, y, kBlockColor);
    }
  return image;
}

// The points are relative to the object's position (8, 4), so the triangle's corners lie at (8,
// 4), (56, 4) and (32, 28) in the tile's image.
const char kShape[] = R"(<objectgroup draworder="index"><object id="1" x="8" y="4"><polygon points="0,0 48,0 24,24"/></object></objectgroup>)";

}  // namespace

void WriteWalkTileset(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "art");
  WritePng(folder / "art/grass.png", FlatDiamond(0x3C9A3C));
  WritePng(folder / "art/outlined.png", FlatDiamond(0x5CBA5C));
  WritePng(folder / "art/rock.png", FlatDiamond(0x808080));
  WritePng(folder / "art/water.png", FlatDiamond(0x2050C0));
  WritePng(folder / "art/wall.png", Wall());
  WritePng(folder / "art/post.png", Solid(16, 64, kPostColor));
  WritePng(folder / "art/crate.png", FlatDiamond(0x966432));
  WritePng(folder / "art/ice.png", FlatDiamond(0xD0F0FF));
  WritePng(folder / "art/block.png", Block());
  WritePng(folder / "art/piece.png", Solid(64, 32, kPieceColor));
  // `inside` is put ahead of the image element and carries the tile's properties or collision
  // shape; an empty string leaves a tile with its image alone.
  auto tile = [](int id, const char* image, int width, int height, const std::string& inside) {
    return " <tile id=\"" + std::to_string(id) + "\">\n  " + inside + "<image width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" source=\"art/" + image + "\"/>\n </tile>\n";
  };
  auto properties = [](const std::string& name, const std::string& type, const std::string& value) {
    return "<properties><property name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/></properties>";
  };
  // Ids count from 0 here while WalkTile holds gids with firstgid 1, so the wall is id 4 and kWall
  // is 5. The order of the tiles must follow that enum. The image sizes repeat those drawn above,
  // and the tileset's 64 x 96 is the largest width and height among them.
  WriteText(folder / "walk.tsx",
            std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="walk" tilewidth="64" tileheight="96" tilecount="10" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
)") + tile(0, "grass.png", 64, 32, "") +
                tile(1, "outlined.png", 64, 32, kShape) + tile(2, "rock.png", 64, 32, kShape) +
                tile(3, "water.png", 64, 32, properties("walkable", "bool", "false")) +
                tile(4, "wall.png", 64, 96, properties("Solid", "int", "1")) + tile(5, "post.png", 16, 64, "") +
                tile(6, "crate.png", 64, 32, "") + tile(7, "ice.png", 64, 32, properties("terrain", "string", "ice")) +
                tile(8, "block.png", 64, 64, "") + tile(9, "piece.png", 64, 32, "") + "</tileset>\n");
}

// Layer names, attributes and objectsXml go in as they are, so they must already be valid XML. The
// length of each gid list is not checked against width x height; the caller has to supply one id
// for each cell.
std::string WalkMapTmx(int32_t width, int32_t height, const std::vector<TileLayerSpec>& layers,
                       const std::string& objectsXml) {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="isometric" renderorder="right-down" width=")" +
                     std::to_string(width) + "\" height=\"" + std::to_string(height) +
                     R"(" tilewidth="64" tileheight="32" infinite="0">
 <tileset firstgid="1" source="walk.tsx"/>
)";
  // One counter serves the tile layers and the object layer, so ids stay unique: two tile layers
  // and objects get 1, 2 and 3.
  int id = 1;
  for (const TileLayerSpec& layer : layers) {
    std::string data;
    // The ids are joined on one line here, because Csv breaks its rows at kWidth and these maps
    // can have another width.
    for (size_t i = 0; i < layer.gids.size(); ++i) data += (i == 0 ? "" : ",") + std::to_string(layer.gids[i]);
    text += " <layer id=\"" + std::to_string(id++) + "\" name=\"" + layer.name + "\" width=\"" + std::to_string(width) +
            "\" height=\"" + std::to_string(height) + "\"" + (layer.attributes.empty() ? "" : " " + layer.attributes) +
            ">\n";
    text += "  <data encoding=\"csv\">" + data + "</data>\n </layer>\n";
  }
  if (!objectsXml.empty())
    text += " <objectgroup id=\"" + std::to_string(id++) + "\" name=\"objects\">\n" + objectsXml + " </objectgroup>\n";
  return text + "</map>\n";
}

}  // namespace tiledfixture
