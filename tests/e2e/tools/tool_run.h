// Runs a tool as a child process in a folder of its own and keeps what it printed, so the
// tests can tell exactly what it wrote and where.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

struct ToolRun {
  bool exited = false;  // false when it ended by a signal
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `args` (args[0] is the program) in `folder`; its output is kept outside the folder.
inline ToolRun RunTool(const std::filesystem::path& folder, std::vector<std::string> args) {
  const std::filesystem::path outPath = folder.parent_path() / (folder.filename().string() + ".stdout");
  const std::filesystem::path errPath = folder.parent_path() / (folder.filename().string() + ".stderr");
  ToolRun run;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (std::freopen(outPath.c_str(), "w", stdout) == nullptr || std::freopen(errPath.c_str(), "w", stderr) == nullptr)
      _exit(126);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    run.exited = WIFEXITED(status);
    if (run.exited) run.exitCode = WEXITSTATUS(status);
  }
  run.out = ReadFileText(outPath);
  run.err = ReadFileText(errPath);
  return run;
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
