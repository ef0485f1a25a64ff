// The Tiled maps the client converted, kept in the user's cache folder and used again while
// the map and every file its conversion read are as they were.
//
// One folder a map and set of conversion options: CACHE_HOME/isowalk/maps/KEY, KEY being 16 hex
// digits of a 64-bit FNV-1a hash of the map's absolute path and the options. The folder holds
// the data folder's files and the stamp (kStampName): a header line with the format and the
// client's version, then one line a file the conversion read, with its size, modification and
// change times and inode, or "missing". A stamp equal to one made now says the folder is up to
// date. Sizes and times rather than the files' contents: checking costs a stat a file, not a
// read of every picture, and a save always moves the times.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kStampName = "inputs.stamp";

// CACHE_HOME/isowalk/maps/KEY for `map` (made absolute) converted with `options`.
std::filesystem::path MapCacheFolder(const std::filesystem::path& cacheHome, const std::filesystem::path& map,
                                     const std::vector<std::string>& options);

// The stamp of `files` as they are now, for the client `version`. A file changed at or after
// `convertedFrom` less a second (the file system's clock runs coarser than the system's) may have
// been saved while the conversion read it: its line says so and never matches a later stamp, so
// the next start converts again rather than trust a folder that may be older than its files.
std::string MakeStamp(const std::vector<std::string>& files, const std::string& version,
                      std::optional<timespec> convertedFrom = std::nullopt);

// The files a stamp names, in its order; nothing when the text is not a stamp of `version`.
std::optional<std::vector<std::string>> StampedFiles(const std::string& stamp, const std::string& version);

// True when `folder` holds a stamp of `version` equal to one made of its files now, and the two
// files every data folder needs.
bool CacheIsFresh(const std::filesystem::path& folder, const std::string& version);
