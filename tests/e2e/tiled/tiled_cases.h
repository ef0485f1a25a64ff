// The Tiled cases kept as files (tests/data/tiled, described in its README.md): finding them,
// converting each of their maps with mapc as a user would, and the converted world written
// down as JSON that a person can read and compare.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace tiledcases {

using Json = nlohmann::ordered_json;

// The folder of a case's maps, their expected results and the options mapc is run with.
struct Case {
  std::string name;                   // the folder's name
  std::filesystem::path folder;
  std::vector<std::string> maps;      // every .tmx and .tmj at the top of the folder, sorted
  std::vector<std::string> argLines;  // args.txt, one run a line; one run with no options without it
};

// Test names show the case's name only.
inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Every folder under `root` holding a map; `shared` holds what several cases use.
std::vector<Case> FindCases(const std::filesystem::path& root);

// Copies the case and the shared folder beside each other into `scratch` (the sources stay
// untouched), then runs mapc on `map` once for each line of options in the case's folder
// there, and mapdump on each world written. The result, keyed by the options line:
//   exit, stdout, stderr   what mapc ended with and printed, line by line
//   files                  every file written, with its size and FNV-1a hash; absent when
//                          mapc left no output folder
//   SpriteList.txt         its lines
//   map_01.map             isowalk-mapdump --grid of it
// In a run after the first, an object list or sprite list the same as the first run's is
// written "as in the first run".
// `notLoaded` gets a line for each world written that the client's own loaders refuse.
Json Convert(const Case& c, const std::string& map, const std::filesystem::path& scratch,
             std::vector<std::string>& notLoaded);

// JSON as the expected files hold it: a value that fits on a line of 100 characters is written
// on one, anything larger one member or element a line.
std::string Print(const Json& value);

// The lines that differ between two texts, as a short unified listing ("-" expected, "+" got).
std::string LineDiff(const std::string& expected, const std::string& actual);

}  // namespace tiledcases
