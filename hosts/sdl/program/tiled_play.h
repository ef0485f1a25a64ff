// Playing a Tiled map: converted as isowalk-mapc converts it (its own command and options) into
// the user's cache folder, or taken from there while nothing it was made from changed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TiledPlay {
  std::string program;               // for the messages: "PROGRAM: MESSAGE"
  std::string version;               // the client's: a cache of another version is made anew
  std::filesystem::path map;         // absolute
  std::vector<std::string> options;  // the conversion's, as written after the map
  std::filesystem::path folder;      // MapCacheFolder's
};

struct TiledOutcome {
  int exitCode = 0;                 // 0, else mapc's: 2 for options it refuses, 1 for a map it cannot convert
  std::string error;                // the one line printed on stderr, when exitCode is not 0
  std::vector<std::string> inputs;  // the files the conversion read (or, when it failed, got to)
};

// Converts the map into `play.folder`, written as a whole (the old folder stays until the new
// one is complete), with its stamp. The converter's notes and a line naming the folder go to
// stdout. Safe on any thread: it touches nothing of the client.
TiledOutcome ConvertIntoCache(const TiledPlay& play);

// ConvertIntoCache unless the cache folder is fresh (map_cache.h), which is then used as it is.
TiledOutcome PrepareTiledMap(const TiledPlay& play);
