// F12's picture of the window: a PNG with a time-stamped name.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// "client-YYYY-MM-DD-HHMMSS-mmm.png" in local time; a retry adds "-N" before the extension.
std::string ScreenshotFileName(std::chrono::system_clock::time_point when, int retry);

// Writes the image into `folder` under a name that no file has yet (an existing file is never
// overwritten); the path written, or nothing when the folder cannot take it.
std::optional<std::filesystem::path> SaveScreenshot(const std::filesystem::path& folder, const uint32_t* pixels,
                                                    int32_t width, int32_t height, int32_t pitchPixels,
                                                    std::chrono::system_clock::time_point when);
