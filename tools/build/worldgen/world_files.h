// Writes the whole sample world into a folder: "SpriteList.txt", "map_01.map" and the
// sprite files it names.
#pragma once

#include <string>

// False (with `error` saying which file) when a file cannot be written.
bool WriteSampleWorld(const std::string& folder, std::string& error);
