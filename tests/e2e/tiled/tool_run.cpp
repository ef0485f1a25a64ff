#include "tool_run.h"

#include "tests/support/process_run.h"

namespace testsupport {

std::string MapcPath() { return MAPC_PATH; }
std::string MapdumpPath() { return MAPDUMP_PATH; }
std::string MapshotPath() { return MAPSHOT_PATH; }

ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder) {
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  const ProcessResult run = RunProcess(argv, workingFolder);
  ToolResult result;
  if (run.exited) result.exitCode = run.exitCode;
  result.output = run.out;
  result.errors = run.err;
  return result;
}

}  // namespace testsupport
