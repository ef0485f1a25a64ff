// Bytes as a recipe for deeply nested Tiled maps, .tmx (first byte even) or .tmj (odd): each
// byte opens up to 256 groups, closes them, or adds a layer, so that a few kilobytes nest
// groups a million deep. Reading either succeeds with no more groups around a layer than the
// reader allows, or refuses with one line; never a stack overflow in the reader, the XML or
// JSON parser, or the destruction of what they built.
#include <string>

#include "content/tiled/tiled_map.h"
#include "fuzz/fuzz_entry.h"

namespace {

std::string Recipe(const uint8_t* data, size_t size, bool json) {
  std::string text = json ? R"({"orientation":"isometric","width":1,"height":1,"tilewidth":64,"tileheight":32,"layers":[)"
                          : R"(<map orientation="isometric" width="1" height="1" tilewidth="64" tileheight="32">)";
  const std::string open = json ? R"({"type":"group","layers":[)" : "<group>";
  const std::string close = json ? "]}" : "</group>";
  const std::string layer = json ? R"({"type":"tilelayer","name":"l","width":1,"height":1,"data":[0]})"
                                 : R"(<layer name="l" width="1" height="1"><data encoding="csv">0</data></layer>)";
  size_t depth = 0;
  bool first = true;  // JSON: no comma before the first element of an array
  auto element = [&](const std::string& what) {
    if (json && !first) text += ',';
    text += what;
    first = false;
  };
  for (size_t i = 0; i < size; ++i) {
    const uint8_t op = data[i];
    if (op < 128) {
      for (int n = 0; n <= op * 2; ++n) {
        element(open);
        first = true;
        ++depth;
      }
    } else if (op < 192) {
      for (int n = 0; n <= op - 128 && depth > 0; ++n) {
        text += close;
        first = false;
        --depth;
      }
    } else {
      element(layer);
    }
  }
  for (; depth > 0; --depth) text += close;
  text += json ? "]}" : "</map>";
  return text;
}

}  // namespace

CLIENT_FUZZ_TARGET(FuzzTiledNesting) {
  if (size == 0) return 0;
  const bool json = (data[0] & 1) != 0;
  const std::string text = Recipe(data + 1, size - 1, json);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  tiled::Map map;
  std::string error;
  const bool read = json ? tiled::ParseTmj("nest.tmj", bytes, text.size(), map, error)
                         : tiled::ParseTmx("nest.tmx", bytes, text.size(), map, error);
  if (!read) {
    FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  for (const tiled::Layer& layer : map.layers) FUZZ_CHECK(layer.kind == tiled::Layer::Kind::Tiles);
  return 0;
}
