/*
 * Turns folders of map cases into text that can be compared. FindCases gathers the cases by name,
 * Convert copies one into a scratch folder and calls RunOnce for each options line, and RunOnce
 * collects exit code, printed lines, file fingerprints and the dumped world in one JSON object.
 * Print lays such a value out as text and LineDiff lists where two texts part. Json keeps keys in
 * insertion order, so the order in which they are added here shows in the text. Runs of a case
 * share one "out" folder and so must follow one another.
 */
#include "tiled_cases.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "map/map.h"
#include "tests/support/scratch_files.h"
#include "tool_run.h"

namespace tiledcases {

namespace fs = std::filesystem;
using testsupport::ReadText;

namespace {

constexpr size_t kLineWidth = 100;
constexpr const char* kAsInTheFirstRun = "as in the first run";

// A final newline adds no empty line, so texts that differ only in it give the same lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Tool output may hold bytes that are not UTF-8: the replace handler substitutes them, where the
// default one would throw.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Enough to tell any change of a written file, and short enough to read.
std::string Fingerprint(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  // The cast keeps a byte above 0x7F from being sign-extended into the upper bits of the hash.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::to_string(bytes.size()) + " bytes, fnv1a " + hex;
}

bool IsMap(const fs::path& path) { return path.extension() == ".tmx" || path.extension() == ".tmj"; }

// One run of mapc in `folder` and what it left in "out".
Json RunOnce(const fs::path& folder, const std::string& map, const std::vector<std::string>& options,
             std::vector<std::string>& notLoaded) {
  const fs::path out = folder / "out";
  // Without this, files left by the previous run would be listed as this run's.
  fs::remove_all(out);
  std::vector<std::string> args = {map, "-o", "out"};
  args.insert(args.end(), options.begin(), options.end());
  const testsupport::ToolResult run = testsupport::RunTool(testsupport::MapcPath(), args, folder);
  Json result;
  result["exit"] = run.exitCode;
  result["stdout"] = Lines(run.output);
  result["stderr"] = Lines(run.errors);
  if (!fs::exists(out)) return result;

  // This reference points into result's own storage, which may move when another key is added, so
  // the loop below fills it first.
  Json& files = result["files"] = Json::object();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the listing the same on every machine.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) files[name] = Fingerprint(ReadText(out / name));
  if (fs::exists(out / "SpriteList.txt")) result["SpriteList.txt"] = Lines(ReadText(out / "SpriteList.txt"));
  if (fs::exists(out / "map_01.map")) {
    const testsupport::ToolResult dump =
        testsupport::RunTool(testsupport::MapdumpPath(), {"--grid", "out/map_01.map"}, folder);
    // With exceptions off, a dump that is no JSON comes back discarded, and its raw text and
    // errors are kept instead.
    const Json parsed = Json::parse(dump.output, nullptr, false);
    result["map_01.map"] = parsed.is_discarded() ? Json(dump.output + dump.errors) : parsed;
  }
  if (run.exitCode == 0) {
    Map world;
    if (!world.Sprites().Load((out / "SpriteList.txt").c_str()) || !world.Load((out / "map_01.map").c_str()))
      notLoaded.push_back(map);
  }
  return result;
}

void CopyInto(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

std::vector<Case> FindCases(const fs::path& root) {
  std::vector<Case> cases;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory() || entry.path().filename() == "shared") continue;
    Case c;
    c.name = entry.path().filename().string();
    c.folder = entry.path();
    for (const auto& file : fs::directory_iterator(c.folder))
      if (file.is_regular_file() && IsMap(file.path())) c.maps.push_back(file.path().filename().string());
    if (c.maps.empty()) continue;
    std::sort(c.maps.begin(), c.maps.end());
    // Without args.txt the single empty line makes one run with no options. An empty args.txt
    // gives no lines, hence no runs.
    c.argLines = fs::exists(c.folder / "args.txt") ? Lines(ReadText(c.folder / "args.txt"))
                                                   : std::vector<std::string>{""};
    cases.push_back(c);
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  return cases;
}

Json Convert(const Case& c, const std::string& map, const fs::path& scratch, std::vector<std::string>& notLoaded) {
  const fs::path shared = c.folder.parent_path() / "shared";
  // The copies are made once per scratch folder, so converting a case's second map there reuses
  // them.
  if (!fs::exists(scratch / "shared")) CopyInto(shared, scratch / "shared");
  const fs::path folder = scratch / c.name;
  if (!fs::exists(folder)) CopyInto(c.folder, folder);
  Json runs = Json::object();
  for (const std::string& line : c.argLines) {
    Json run = RunOnce(folder, map, Words(line), notLoaded);
    // Options change what blocks, seldom what is drawn: a later run's object lists and sprite
    // list, when the same as the first run's, are said to be so rather than written again.
    if (!runs.empty()) {
      // Only the later run is shortened; the first keeps its full lists for the others to be
      // compared with.
      const Json& first = runs.front();
      if (run.contains("SpriteList.txt") && first.contains("SpriteList.txt") &&
          run["SpriteList.txt"] == first["SpriteList.txt"])
        run["SpriteList.txt"] = kAsInTheFirstRun;
      for (const char* list : {"statics", "dynamics"}) {
        // The dump is a plain string when it did not parse, and value() throws on anything but an
        // object.
        if (run.contains("map_01.map") && first.contains("map_01.map") && run["map_01.map"].is_object() &&
            first["map_01.map"].is_object() && run["map_01.map"].value(list, Json()) == first["map_01.map"].value(list, Json()))
          run["map_01.map"][list] = kAsInTheFirstRun;
      }
    }
    runs[line] = run;
  }
  return runs;
}

std::string Print(const Json& value) {
  std::string text;
  struct Printer {
    std::string& text;
    void Put(const Json& v, size_t indent) {
      const std::string flat = Dump(v);
      // The indent counts towards the width: at indent 4 an array of 96 characters stays on one
      // line, one of 97 is split.
      if (!v.is_structured() || v.empty() || indent + flat.size() <= kLineWidth) {
        text += flat;
        return;
      }
      const bool object = v.is_object();
      text += object ? "{\n" : "[\n";
      size_t i = 0;
      for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        text += std::string(indent + 2, ' ');
        if (object) text += Dump(Json(it.key())) + ": ";
        Put(it.value(), indent + 2);
        text += i + 1 < v.size() ? ",\n" : "\n";
      }
      text += std::string(indent, ' ') + (object ? "}" : "]");
    }
  } printer{text};
  printer.Put(value, 0);
  return text + "\n";
}

std::string LineDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = Lines(expected);
  const std::vector<std::string> b = Lines(actual);
  // Longest common subsequence, from the ends: the files are at most a few hundred lines.
  std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  // common[i][j] is the number of lines shared, in order, by a from i and b from j. Going
  // backwards has the entries at i + 1 and j + 1 ready, and the extra row and column of zeros
  // stand for an exhausted text.
  for (size_t i = a.size(); i-- > 0;)
    for (size_t j = b.size(); j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
  std::string diff;
  size_t shown = 0;
  size_t i = 0, j = 0;
  while ((i < a.size() || j < b.size()) && shown < 60) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i, ++j;
    } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
      diff += "line " + std::to_string(i + 1) + " - " + a[i] + "\n";
      ++i, ++shown;
    } else {
      diff += "line " + std::to_string(j + 1) + " + " + b[j] + "\n";
      ++j, ++shown;
    }
  }
  if (i < a.size() || j < b.size()) diff += "...\n";
  return diff;
}

}  // namespace tiledcases
