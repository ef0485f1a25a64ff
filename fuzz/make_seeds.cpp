// make_fuzz_seeds OUT_DIR: writes the seed inputs of every fuzz target, drawn with the content
// writers, into OUT_DIR/<target>/. The sample world (worldgen) adds its own files beside them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "tests/support/tiled_fixture.h"

namespace {

namespace fs = std::filesystem;

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool Write(const fs::path& path, const std::string& text) {
  return Write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

SpriteFile SmallSprite(uint8_t pixelFormat) {
  SpriteFile sprite;
  sprite.pixelFormat = pixelFormat;
  sprite.headerValue = 7;
  for (int32_t d = 0; d < 2; ++d) {
    SpriteFileAction action;
    action.name = d == 0 ? "stand" : "walk";
    action.directionKey = d;
    SpriteFileFrame frame;
    frame.delay = 100;
    frame.colorKey = 0x00FF00FF;
    frame.flags = static_cast<uint32_t>(d);
    frame.width = 3;
    frame.height = 2;
    frame.anchorX = 1;
    frame.anchorY = 2;
    frame.offsetX = -1;
    frame.hasPixels = true;
    frame.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456};
    frame.plane = {1, 2, 3, 4, 5, 6};
    frame.extra = {9, 9};
    action.frames = {frame, SpriteFileFrame{}};
    sprite.actions.push_back(action);
  }
  return sprite;
}

MapFile SmallMap() {
  MapFile map;
  map.headerValue = 1;
  map.width = 3;
  map.height = 2;
  map.tiles.resize(6);
  map.tiles[1].blocked = 1;
  map.tiles[4].extra = {1, 2, 3, 4, 5};
  map.statics = {{0, 0, 0, 1, "stand", 0}, {2, 1, 0, 9, "grass", 3}};
  map.dynamics = {{1, 1, 2, 1, 0, 2, "walk", 7}};
  return map;
}

// Window-message sessions: a code page byte, then operations (see window_messages_fuzz.cpp).
std::vector<std::vector<uint8_t>> MessageSessions() {
  std::vector<std::vector<uint8_t>> sessions;
  // Typing letters, a Backspace, frames.
  sessions.push_back({0, 1, 'A', 'a', 0, 0, 0, 1, 'B', 'b', 0, 0, 0, 9, 8, 10, 9, 8});
  // A double-byte result in 949, then Backspace.
  sessions.push_back({0, 2, 4, 0, 0xB0, 0xA1, 0xC7, 0xD1, 10, 9, 6});
  // A single-byte result in 1252 ("abé"), then Backspace.
  sessions.push_back({3, 2, 3, 0, 'a', 'b', 0xE9, 10, 9, 6});
  // A result longer than the box reads (300 bytes of 81 41 in 949).
  {
    std::vector<uint8_t> s = {0, 2, 44, 1};
    for (int i = 0; i < 150; ++i) s.insert(s.end(), {0x81, 0x41});
    s.insert(s.end(), {9, 20});
    sessions.push_back(s);
  }
  // A composition, a language change to an input method and back, a re-read result.
  sessions.push_back({1, 3, 2, 0x81, 0x40, 5, 1, 9, 4, 5, 0, 4, 0, 8, 0, 0, 9, 4});
  // Arrow keys held, the mouse dragged across the map, a click.
  sessions.push_back({2, 6, 1, 0x25, 0, 0, 0, 0, 0, 0, 0, 9, 30, 8, 0, 40, 0, 30, 0, 8, 1, 8, 0, 120, 0, 90, 0,
                      9, 10, 8, 2, 9, 40, 7, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 5});
  // Any message, WM_CHAR of odd codes, 932 half-width letters then Backspace.
  sessions.push_back({4, 11, 0x86, 0x02, 0x41, 0, 0, 0, 1, 0, 0, 0, 0, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0,
                      0xB1, 0xB2, 10, 9, 6});
  return sessions;
}

// The Tiled tests' drawn world: its map in both forms and every layer encoding (the first byte
// picks the form), and its images.
bool WriteTiledSeeds(const fs::path& out) {
  using namespace tiledfixture;
  const std::vector<uint8_t> gids = LittleEndian(GroundGids());
  const std::string xml(1, '\0');
  bool ok = Write(out / "tiled_map" / "csv.tmx", xml + TmxText()) &&
            Write(out / "tiled_map" / "base64.tmx", xml + TmxText(Base64(gids), "base64")) &&
            Write(out / "tiled_map" / "zlib.tmx", xml + TmxText(Base64(Zlib(gids)), "base64", "zlib")) &&
            Write(out / "tiled_map" / "gzip.tmx", xml + TmxText(Base64(Gzip(gids)), "base64", "gzip")) &&
            Write(out / "tiled_map" / "zstd.tmx", xml + TmxText(Base64(Zstd(gids)), "base64", "zstd")) &&
            Write(out / "tiled_map" / "map.tmj", "\1" + TmjText());
  // The forms the readers reshape: staggered, infinite (chunks at negative coordinates) and
  // objects from templates.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string tmx = TmxText();
  ok = ok &&
       Write(out / "tiled_map" / "staggered.tmx",
             xml + replaced(tmx, "orientation=\"isometric\"", "orientation=\"staggered\" staggeraxis=\"x\" staggerindex=\"even\"")) &&
       Write(out / "tiled_map" / "infinite.tmx",
             xml + replaced(replaced(tmx, "infinite=\"0\"", "infinite=\"1\""), ">" + Csv(GroundGids()),
                            "><chunk x=\"-3\" y=\"-2\" width=\"6\" height=\"5\">" + Csv(GroundGids()) + "</chunk>")) &&
       Write(out / "tiled_map" / "template.tmx", xml + replaced(tmx, "name=\"crate\" gid=\"7\"", "template=\"crate.tx\"")) &&
       // Shapes that block, of every kind, marked by class, property or the layer's name.
       Write(out / "tiled_map" / "shapes.tmx",
             xml + replaced(tmx, R"(<object id="3" name="zone" x="0" y="0" width="32" height="32"/>)",
                            R"(<object id="3" class="solid" x="0" y="0" width="32" height="64" rotation="30"/>)"
                            R"(<object id="5" class="solid" x="32" y="32" width="64" height="32"><ellipse/></object>)"
                            R"(<object id="6" x="0" y="96"><properties><property name="collides" type="bool" value="true"/>)"
                            R"(</properties><polygon points="0,0 64,0 0,64"/></object>)"
                            R"(<object id="7" class="obstacle" x="96" y="0"><polyline points="0,0 32,64 64,0"/></object>)")) &&
       Write(out / "tiled_map" / "shapes.tmj",
             "\1" + replaced(replaced(TmjText(), R"("name":"things")", R"("name":"collision")"),
                             R"("name":"zone", "x":0, "y":0,)",
                             R"("name":"zone", "polygon":[{"x":0, "y":0}, {"x":64, "y":0}, {"x":0, "y":64}], "x":0, "y":0,)"));
  const fs::path drawn = out / ".tiled";
  tiledfixture::Write(drawn);
  std::error_code error;
  for (const char* image : {"ground.png", "pillar.png", "crate.png"}) {
    ok = ok && fs::copy_file(drawn / "art" / image, out / "png_image" / image, fs::copy_options::overwrite_existing, error);
  }
  fs::remove_all(drawn, error);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: make_fuzz_seeds OUT_DIR\nWrites the seed inputs of every fuzz target into OUT_DIR/<target>/.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code error;
  for (const char* target : {"sprite_file", "sprite_list", "map_file", "window_messages", "sprite_manifest", "tiled_map",
                             "png_image", "tiled_nesting", "amplification"}) {
    fs::create_directories(out / target, error);
  }
  bool ok = Write(out / "sprite_file" / "format0.spr", EncodeSpriteFile(SmallSprite(0))) &&
            Write(out / "sprite_file" / "format1.spr", EncodeSpriteFile(SmallSprite(1))) &&
            Write(out / "sprite_file" / "empty.spr", EncodeSpriteFile(SpriteFile{})) &&
            Write(out / "sprite_list" / "four.txt", std::string("4\n1 ground.spr\n2 walker.spr\n3 a.spr\n-4\tb.spr\n")) &&
            Write(out / "sprite_list" / "short.txt", std::string("3 1 a.spr 2")) &&
            Write(out / "map_file" / "small.map", EncodeMapFile(SmallMap())) &&
            Write(out / "sprite_manifest" / "sheet.json",
                  std::string(R"({"pixelFormat": 0, "colorKey": "#F800F8", "actions": [)"
                              R"({"name": "idle", "direction": 0, "anchor": [16, 44], "frames": [{"image": "a.png", "delay": 200}]},)"
                              R"({"name": "walk", "directionSheet": "walk.png", "frameCount": 8, "delay": 720,)"
                              R"( "translucent": true, "walkOffsets": true}]})"));
  MapFile smallest;
  smallest.width = 1;
  smallest.height = 1;
  smallest.tiles.resize(1);
  ok = ok && Write(out / "map_file" / "smallest.map", EncodeMapFile(smallest));
  // The extension block: a start, looping objects (one past the records) and a later section.
  MapFile extended = SmallMap();
  extended.hasStart = true;
  extended.startX = 2;
  extended.startY = 1;
  extended.looping = {0, 1};
  extended.otherSections = {{"NEXT", {1, 2, 3}}};
  ok = ok && Write(out / "map_file" / "extended.map", EncodeMapFile(extended));
  int n = 0;
  for (auto session : MessageSessions()) {
    // Each in the world whose sprites all load, and in the one with broken sprites.
    ok = ok && Write(out / "window_messages" / ("session" + std::to_string(n++)), session);
    session[0] |= 0x80;
    ok = ok && Write(out / "window_messages" / ("session" + std::to_string(n++)), session);
  }
  ok = ok && WriteTiledSeeds(out);
  // Recipes: a few groups around a layer in each form; a large PNG and large layers.
  ok = ok && Write(out / "tiled_nesting" / "xml", std::vector<uint8_t>{0, 3, 200, 130}) &&
       Write(out / "tiled_nesting" / "json", std::vector<uint8_t>{1, 3, 200, 130, 200}) &&
       Write(out / "amplification" / "png", std::vector<uint8_t>{0, 0x40, 0, 0x40, 0, 0, 4, 0, 2, 0x02, 0}) &&
       Write(out / "amplification" / "layers", std::vector<uint8_t>{1, 0x08, 0, 0, 8});
  if (!ok) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot write into %s\n", out.c_str());
    return 1;
  }
  return 0;
}
