// The structure of a loaded sprite as JSON: header, actions, frames and their sizes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sprite/sprite.h"

nlohmann::ordered_json SpriteToJson(const Sprite& sprite);

// Indented JSON with every object or list that holds no further object or list on one line,
// so a frame reads as one line. Text that is not UTF-8 is shown replaced.
std::string JsonText(const nlohmann::ordered_json& json);
