// main for every suite. CTest runs the tests of one executable as separate processes in
// parallel, all started in the same folder; files like ErrLog.txt would collide, so each
// test moves into a scratch folder of its own, named after the test it runs. The folder is
// emptied first, so a test run again never meets what its last run left behind, and all of
// them sit under one hidden folder, so a suite run by hand leaves no litter beside the sources.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string name = "all";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string prefix = "--gtest_filter=";
    if (arg.rfind(prefix, 0) == 0) name = arg.substr(prefix.size());
  }
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  const std::filesystem::path folder = std::filesystem::current_path() / ".test-scratch" / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
