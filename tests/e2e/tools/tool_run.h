// Runs a tool as a child process in a folder of its own and keeps what it printed, so the
// tests can tell exactly what it wrote and where.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process_run.h"

using ToolRun = testsupport::ProcessResult;

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `args` (args[0] is the program) in `folder`; what it prints is kept in memory, so the
// folder holds only what the tool wrote.
inline ToolRun RunTool(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  return testsupport::RunProcess(args, folder);
}

// Every file and folder under `folder`, relative to it.
inline std::set<std::string> Listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  return names;
}

// One line, ending in a newline.
inline bool IsOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}
