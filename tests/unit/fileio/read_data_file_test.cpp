#include "fileio/read_data_file.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Bytes(const DataFileBytes& file) {
  return file.size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(file.data.get()), file.size);
}

// Every byte comes back as it is in the file: a read in the C runtime's text mode (Windows)
// would drop the carriage returns and stop at the first Ctrl-Z.
TEST(ReadDataFile, BytesComeBackUnchanged) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\n\n\r\x1a\r\n";
  std::ofstream("all.bin", std::ios::binary) << bytes;
  DataFileBytes file;
  ASSERT_TRUE(ReadDataFile("all.bin", file));
  EXPECT_EQ(Bytes(file), bytes);
}

#if defined(_WIN32)
// The same rule with Windows' own kinds of path: a folder and a device count as missing.
TEST(ReadDataFile, OnlyRegularFilesAreReadOnWindows) {
  std::ofstream("data.bin", std::ios::binary) << std::string("MAP\0\x01\xFF", 6);
  std::filesystem::create_directory("folder");
  const struct {
    const char* path;
    bool read;
    std::string bytes;
  } cases[] = {
      {"data.bin", true, std::string("MAP\0\x01\xFF", 6)},
      {"absent.bin", false, ""},
      {"folder", false, ""},
      {".", false, ""},
      {"NUL", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DataFileBytes file;
    file.size = 99;
    EXPECT_EQ(ReadDataFile(c.path, file), c.read);
    EXPECT_EQ(Bytes(file), c.bytes);
  }
}
#else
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
#endif

}  // namespace
