#include "fileio/read_data_file.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
// A format that says how far it reaches is read that far and no further, asked again as the
// bytes arrive; a file past what a reader takes is refused unread. The files are sparse: a
// whole read of them would take seconds and gigabytes.
TEST(ReadDataFile, OnlyWhatTheFormatWantsIsRead) {
  constexpr uint64_t kHuge = uint64_t{3} << 30;
  {
    std::ofstream("huge.bin", std::ios::binary) << "HEAD" << std::string(200000, 'x');
  }
  std::filesystem::resize_file("huge.bin", kHuge);
  // Wants 4 bytes, then what the first byte says (an 'H': 150000), then nothing more.
  std::vector<size_t> asked;
  DataFileLimits limits;
  limits.wanted = [&](const uint8_t* data, size_t size) -> uint64_t {
    asked.push_back(size);
    if (size < 4) return 4;
    return data[0] == 'H' ? 150000 : 0;
  };
  DataFileBytes file;
  ASSERT_TRUE(ReadDataFile("huge.bin", file, nullptr, limits));
  EXPECT_EQ(file.fileSize, kHuge);
  EXPECT_GE(file.size, 150000u);
  EXPECT_LT(file.size, 400000u);
  EXPECT_EQ(Bytes(file).substr(0, 5), "HEADx");
  EXPECT_EQ(asked.front(), 0u);

  const struct {
    const char* name;
    uint64_t maxBytes;
    bool wantsAll;
    bool read;
  } cases[] = {
      {"the whole file, past the limit", 1 << 20, true, false},
      {"a part, within the limit", 1 << 20, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataFileLimits capped;
    capped.maxBytes = c.maxBytes;
    if (!c.wantsAll) capped.wanted = [](const uint8_t*, size_t size) -> uint64_t { return size < 10 ? 10 : 0; };
    DataFileBytes out;
    DataFileError error;
    EXPECT_EQ(ReadDataFile("huge.bin", out, &error, capped), c.read);
    if (!c.read) {
      EXPECT_EQ(error.systemError, EFBIG);
      EXPECT_EQ(out.size, 0u);
    }
  }
  std::filesystem::remove("huge.bin");
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory that runs out before a file is read whole is a failure saying so (ENOMEM), never a
// file read short or a crash. In a child under a 256 MiB address-space cap (not with the
// address sanitizer, whose shadow memory needs far more).
TEST(ReadDataFile, MemoryRunningOutIsAFailure) {
  {
    std::ofstream("big.bin", std::ios::binary) << "SPRITE";
  }
  std::filesystem::resize_file("big.bin", uint64_t{1} << 30);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit cap{256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &cap);
    DataFileBytes out;
    DataFileError error;
    const bool read = ReadDataFile("big.bin", out, &error);
    _exit(!read && error.systemError == ENOMEM ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::filesystem::remove("big.bin");
}
#endif

#endif

}  // namespace
