#include "sprite_json.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The key field holds red in its low byte; shown the way manifests write colours.
std::string ColorKeyText(uint32_t colorKey) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colorKey & 0xFF, (colorKey >> 8) & 0xFF, (colorKey >> 16) & 0xFF);
  return text;
}

nlohmann::ordered_json FrameToJson(const SpriteFrame& frame, uint8_t pixelFormat) {
  // The size the pixels take in the file, not in memory after conversion.
  const int64_t filePixelBytes =
      frame.pixelBytes == 0 ? 0 : int64_t{frame.width} * frame.height * (pixelFormat == 0 ? 2 : 3);
  nlohmann::ordered_json json;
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

bool IsScalarList(const nlohmann::ordered_json& json) {
  if (!json.is_array()) return false;
  for (const auto& item : json)
    if (item.is_structured()) return false;
  return true;
}

// Holds only scalars and lists of scalars.
bool IsFlat(const nlohmann::ordered_json& json) {
  for (const auto& item : json)
    if (item.is_object() || (item.is_array() && !IsScalarList(item))) return false;
  return true;
}

std::string Compact(const nlohmann::ordered_json& json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Emit(const nlohmann::ordered_json& json, int indent, std::string& out) {
  if (!json.is_structured() || IsFlat(json)) {
    out += Compact(json);
    return;
  }
  const std::string inner(static_cast<size_t>(indent) + 2, ' ');
  out += json.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += inner;
    if (json.is_object()) out += Compact(it.key()) + ": ";
    Emit(*it, indent + 2, out);
  }
  out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (json.is_object() ? "}" : "]");
}

}  // namespace

std::string JsonText(const nlohmann::ordered_json& json) {
  std::string out;
  Emit(json, 0, out);
  return out + "\n";
}

nlohmann::ordered_json SpriteToJson(const Sprite& sprite) {
  nlohmann::ordered_json json;
  json["headerValue"] = sprite.headerValue;
  json["pixelFormat"] = sprite.pixelFormat;
  json["headerByte"] = sprite.headerByte;
  json["actionCount"] = sprite.actionCount;
  int64_t frames = 0;
  auto actions = nlohmann::ordered_json::array();
  for (int32_t a = 0; a < sprite.actionCount; ++a) {
    const SpriteAction& action = sprite.actions[a];
    nlohmann::ordered_json entry;
    entry["name"] = std::string(action.name, strnlen(action.name, sizeof action.name));
    entry["direction"] = action.directionKey;
    entry["frameCount"] = action.frameCount;
    auto list = nlohmann::ordered_json::array();
    for (int32_t f = 0; f < action.frameCount; ++f) list.push_back(FrameToJson(action.frames[f], sprite.pixelFormat));
    entry["frames"] = std::move(list);
    frames += action.frameCount;
    actions.push_back(std::move(entry));
  }
  json["frameCount"] = frames;
  json["actions"] = std::move(actions);
  return json;
}
