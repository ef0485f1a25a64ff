// Runs one of the content tools as a child process in a folder, the way a user would, and
// collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ToolResult {
  int exitCode = -1000;  // -1000 when the tool did not exit normally (a crash)
  std::string output;    // stdout
  std::string errors;    // stderr
};

ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder = std::filesystem::current_path());

// Paths of the tools, fixed at build time.
std::string MapcPath();
std::string MapdumpPath();
std::string MapshotPath();

}  // namespace testsupport
