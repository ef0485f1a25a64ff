#include "fileio/read_data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Bytes(const DataFileBytes& file) {
  return file.size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(file.data.get()), file.size);
}

// What each kind of path gives. Anything but a regular file (followed through a link) is
// missing: reading a folder, a device or a pipe would take its reported size or never end.
TEST(ReadDataFile, OnlyRegularFilesAreRead) {
  std::ofstream("data.bin", std::ios::binary) << std::string("MAP\0\x01\xFF", 6);
  std::ofstream("empty.bin", std::ios::binary);
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("data.bin", "link.bin");
  std::filesystem::create_directory_symlink("folder", "folder_link");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);  // no writer: opening it for reading must not wait

  const struct {
    const char* path;
    bool read;
    std::string bytes;
  } cases[] = {
      {"data.bin", true, std::string("MAP\0\x01\xFF", 6)},
      {"link.bin", true, std::string("MAP\0\x01\xFF", 6)},
      {"empty.bin", true, ""},
      {"absent.bin", false, ""},
      {"folder", false, ""},
      {"folder_link", false, ""},
      {".", false, ""},
      {"/dev/zero", false, ""},
      {"/dev/null", false, ""},
      {"pipe", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DataFileBytes file;
    file.size = 99;  // what a failed read must not leave behind
    EXPECT_EQ(ReadDataFile(c.path, file), c.read);
    EXPECT_EQ(Bytes(file), c.bytes);
    EXPECT_EQ(file.size, c.bytes.size());
  }
  DataFileBytes none;
  EXPECT_FALSE(ReadDataFile(nullptr, none));
}

}  // namespace
