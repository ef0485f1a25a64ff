#include "tool_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string MapcPath() { return MAPC_PATH; }
std::string MapdumpPath() { return MAPDUMP_PATH; }
std::string MapshotPath() { return MAPSHOT_PATH; }

ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder) {
  static int runs = 0;
  const auto scratch = std::filesystem::current_path() / ("tool_run_" + std::to_string(++runs));
  const auto outPath = scratch.string() + ".out";
  const auto errPath = scratch.string() + ".err";
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(workingFolder.c_str()) != 0) _exit(126);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    std::vector<char*> pointers;
    for (auto& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  ToolResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.output = Slurp(outPath);
  result.errors = Slurp(errPath);
  return result;
}

}  // namespace testsupport
