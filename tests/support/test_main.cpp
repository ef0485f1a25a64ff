// main for every suite. CTest runs the tests of one executable as separate processes in
// parallel, all started in the same folder; files like ErrLog.txt would collide, so each
// test moves into a scratch folder of its own, named after the test it runs.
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
  const std::filesystem::path folder = std::filesystem::current_path() / name;
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
