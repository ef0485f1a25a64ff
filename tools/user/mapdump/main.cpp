// mapdump MAP_FILE: prints a map file's structure as JSON: the header, a summary of the
// tiles, and every static and dynamic object.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "content/map_reader.h"
#include "fileio/file_reader.h"
#include "fileio/message_text.h"
#include "map/map_file_extent.h"

namespace {

constexpr const char* kTool = "isowalk-mapdump";

const char kUsage[] =
    "usage: isowalk-mapdump [--grid] MAP_FILE\n"
    "Prints the map file's structure as JSON: header, tiles summarised (blocked, free, extra\n"
    "blocks), static and dynamic objects, and the extension block after them when there is one\n"
    "(\"extension\": the start tile, the looping objects' indices, other sections by tag and\n"
    "size; \"extensionIgnored\": why trailing bytes that begin like one are not read).\n"
    "A damaged file is described up to the damage, with \"error\" and its byte offset, and\n"
    "isowalk-mapdump exits with 1.\n"
    "  --grid   add the grid, one string per row from row 0: '#' blocked, '.' free\n";

// Marks no map can hold (a control character is escaped in the dump), for the object lists.
const std::string kStaticsMark = "\x01statics";
const std::string kDynamicsMark = "\x01dynamics";

std::string Quoted(const std::string& mark) { return nlohmann::ordered_json(mark).dump(); }

// An array as dump(2) prints it two levels in: "[]" when empty, else one object a time.
template <class Object, class ToJson>
void PrintArray(const std::vector<Object>& objects, const ToJson& toJson) {
  if (objects.empty()) {
    std::fputs("[]", stdout);
    return;
  }
  std::fputs("[\n", stdout);
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string text = toJson(objects[i]).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string indented = "    ";
    for (const char c : text) {
      indented += c;
      if (c == '\n') indented += "    ";
    }
    std::fputs(indented.c_str(), stdout);
    std::fputs(i + 1 < objects.size() ? ",\n" : "\n", stdout);
  }
  std::fputs("  ]", stdout);
}

}  // namespace

int Main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {{"--grid", false}}, 1, 1, "isowalk-mapdump", kUsage, exitCode);
  if (!args) return exitCode;
  const std::string path = args->positional[0];
  // Read as far as the map's records reach (and room for an extension block), not whole.
  std::vector<uint8_t> bytes;
  std::string why;
  MapFileExtent extent;
  DataFileLimits limits;
  limits.wanted = [&extent](const uint8_t* data, size_t size) { return extent.Wanted(data, size); };
  uint64_t fileSize = 0;
  if (!fileio::ReadFileBytes(path, bytes, why, limits, &fileSize)) {
    return cli::Fail(kTool, path + ": cannot open the file (" + why + ")");
  }
  if (const uint64_t trailing = extent.TrailingBytes(bytes.data(), bytes.size(), fileSize); trailing != 0)
    std::fprintf(stderr, "%s: warning: %llu bytes after the map's objects are not part of the map\n",
                 fileio::OneLine(path).c_str(), static_cast<unsigned long long>(trailing));

  MapFile map;
  MapFileReport report;
  const bool whole = DecodeMapFile(bytes, map, report);

  nlohmann::ordered_json dump;
  dump["file"] = path;
  dump["bytes"] = fileSize;
  dump["headerValue"] = map.headerValue;
  dump["width"] = map.width;
  dump["height"] = map.height;
  size_t blocked = 0;
  size_t withExtra = 0;
  size_t extraBytes = 0;
  size_t withReserved = 0;
  for (const MapFileTile& tile : map.tiles) {
    blocked += tile.blocked != 0;
    withExtra += !tile.extra.empty();
    extraBytes += tile.extra.size();
    withReserved += tile.reserved != 0;
  }
  auto& tiles = dump["tiles"];
  tiles["count"] = map.tiles.size();
  tiles["blocked"] = blocked;
  tiles["free"] = map.tiles.size() - blocked;
  tiles["withExtra"] = withExtra;
  tiles["extraBytes"] = extraBytes;
  tiles["withReserved"] = withReserved;
  if (args->Has("--grid") && whole) {
    auto& grid = tiles["grid"];
    grid = nlohmann::ordered_json::array();
    for (size_t y = 0; y < map.height; ++y) {
      std::string row;
      for (size_t x = 0; x < map.width; ++x) row += map.tiles[y * map.width + x].blocked != 0 ? '#' : '.';
      grid.push_back(row);
    }
  }
  // The object lists are printed one object at a time into the places these mark: as one
  // JSON tree, millions of objects would take many times the file's size.
  dump["statics"] = kStaticsMark;
  dump["dynamics"] = kDynamicsMark;
  if (whole) {
    dump["trailingBytes"] = report.trailingBytes + (fileSize - bytes.size());
    // The extension block, when the trailing bytes are one: the start tile, the looping
    // objects (indices of "dynamics") and any other section by tag and size.
    if (report.extension) {
      auto& extension = dump["extension"];
      extension = nlohmann::ordered_json::object();
      if (map.hasStart) extension["start"] = {{"x", map.startX}, {"y", map.startY}};
      if (!map.looping.empty()) extension["looping"] = map.looping;
      for (const MapFileOtherSection& section : map.otherSections)
        extension["otherSections"].push_back({{"tag", section.tag}, {"bytes", section.payload.size()}});
    } else if (!report.extensionIgnored.empty()) {
      dump["extensionIgnored"] = report.extensionIgnored;
    }
  } else {
    dump["error"] = report.error;
    dump["errorOffset"] = report.errorOffset;
  }
  // Names in the file are arbitrary bytes: invalid UTF-8 is replaced rather than thrown on.
  const std::string text = dump.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  const size_t statics = text.find(Quoted(kStaticsMark));
  const size_t dynamics = text.find(Quoted(kDynamicsMark));
  std::fwrite(text.data(), 1, statics, stdout);
  PrintArray(map.statics, [](const MapFileStatic& object) {
    return nlohmann::ordered_json{{"x", object.x}, {"y", object.y}, {"z", object.z}, {"spriteId", object.spriteId},
                                  {"action", object.actionName}, {"key", object.directionKey}};
  });
  const size_t between = statics + Quoted(kStaticsMark).size();
  std::fwrite(text.data() + between, 1, dynamics - between, stdout);
  PrintArray(map.dynamics, [](const MapFileDynamic& object) {
    return nlohmann::ordered_json{{"x", object.x}, {"y", object.y}, {"x2", object.x2}, {"y2", object.y2},
                                  {"z", object.z}, {"spriteId", object.spriteId}, {"action", object.actionName},
                                  {"key", object.directionKey}};
  });
  const size_t after = dynamics + Quoted(kDynamicsMark).size();
  std::printf("%s\n", text.c_str() + after);
  // A dump cut short (a full disk, a closed pipe) is a failure, not a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return cli::Fail(kTool, "cannot write to standard output");
  if (!whole)
    return cli::Fail(kTool, path + ": " + report.error + " at byte " + std::to_string(report.errorOffset));
  return 0;
}

int main(int argc, char** argv) { return cli::GuardedMain(kTool, argc, argv, Main); }
