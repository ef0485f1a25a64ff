#include "sprite_json.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The key field holds red in its low byte; shown the way manifests write colours.
std::string ColorKeyText(uint32_t colorKey) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colorKey & 0xFF, (colorKey >> 8) & 0xFF, (colorKey >> 16) & 0xFF);
  return text;
}

std::string Compact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json FrameToJson(const SpriteFrame& frame, uint8_t pixelFormat) {
  // The size the pixels take in the file, not in memory after conversion.
  const int64_t filePixelBytes =
      frame.pixelBytes == 0 ? 0 : int64_t{frame.width} * frame.height * (pixelFormat == 0 ? 2 : 3);
  Json json;
  json["delay"] = frame.delay;
  json["colorKey"] = ColorKeyText(frame.colorKey);
  json["flags"] = frame.flags;
  json["anchor"] = {frame.anchorX, frame.anchorY};
  json["offset"] = {frame.offsetX, frame.offsetY};
  json["reserved"] = {frame.reserved1, frame.reserved2};
  json["width"] = frame.width;
  json["height"] = frame.height;
  json["pixelBytes"] = filePixelBytes;
  json["planeBytes"] = frame.planeBytes;
  json["extraBytes"] = frame.extraBytes;
  return json;
}

void Put(const std::string& text, std::FILE* out) { std::fwrite(text.data(), 1, text.size(), out); }

// The members of a flat object, one a line at `indent` spaces, without the braces.
void PutMembers(const Json& members, int indent, std::FILE* out) {
  const std::string inner(static_cast<size_t>(indent), ' ');
  bool first = true;
  for (auto it = members.begin(); it != members.end(); ++it) {
    Put((first ? "" : ",\n") + inner + Compact(it.key()) + ": " + Compact(*it), out);
    first = false;
  }
}

// An action four spaces in: one line when it has no frames (nothing in it is then an object),
// else its fields a line each and its frames one a line.
void PutAction(const SpriteAction& action, uint8_t pixelFormat, std::FILE* out) {
  Json head;
  head["name"] = std::string(action.name, strnlen(action.name, sizeof action.name));
  head["direction"] = action.directionKey;
  head["frameCount"] = action.frameCount;
  if (action.frameCount == 0) {
    head["frames"] = Json::array();
    Put(Compact(head), out);
    return;
  }
  Put("{\n", out);
  PutMembers(head, 6, out);
  Put(",\n      \"frames\": [\n", out);
  for (int32_t f = 0; f < action.frameCount; ++f) {
    Put("        " + Compact(FrameToJson(action.frames[f], pixelFormat)), out);
    Put(f + 1 < action.frameCount ? ",\n" : "\n", out);
  }
  Put("      ]\n    }", out);
}

}  // namespace

void WriteSpriteJson(const std::string& file, size_t bytes, const Sprite& sprite, std::FILE* out) {
  int64_t frames = 0;
  for (int32_t a = 0; a < sprite.actionCount; ++a) frames += sprite.actions[a].frameCount;
  Json head;
  head["file"] = file;
  head["bytes"] = bytes;
  head["headerValue"] = sprite.headerValue;
  head["pixelFormat"] = sprite.pixelFormat;
  head["headerByte"] = sprite.headerByte;
  head["actionCount"] = sprite.actionCount;
  head["frameCount"] = frames;
  if (sprite.actionCount == 0) {
    // Nothing in it is an object: the whole dump is one line.
    head["actions"] = Json::array();
    Put(Compact(head) + "\n", out);
    return;
  }
  Put("{\n", out);
  PutMembers(head, 2, out);
  Put(",\n  \"actions\": [\n", out);
  for (int32_t a = 0; a < sprite.actionCount; ++a) {
    Put("    ", out);
    PutAction(sprite.actions[a], sprite.pixelFormat, out);
    Put(a + 1 < sprite.actionCount ? ",\n" : "\n", out);
  }
  Put("  ]\n}\n", out);
}
