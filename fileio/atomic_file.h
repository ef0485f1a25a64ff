// Output files that are either the old file or the whole new one: written to a temporary file
// in the same folder, flushed to the disk, then renamed over the name. A full disk, a crash or
// a kill -9 at any moment leaves the earlier file as it was; a symlink at the name is replaced
// by the new file, never written through.
//
// The temporary of NAME is `.NAME.tmp-XXXXXX`, locked (flock) from its creation until it is
// renamed or removed. A run killed meanwhile leaves it behind, unlocked: the next run that
// writes NAME removes such leftovers in that folder, leaving those another live run holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fileio {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // An output never committed leaves no temporary file behind.
  ~AtomicFile();

  // Creates the temporary file for `path`. A device or a pipe at `path` (/dev/stdout) is
  // written directly, as there is no earlier file to keep; a folder or a socket is refused.
  bool Open(const std::string& path, std::string& error);
  // Where to write; null before Open.
  std::FILE* Stream() const { return stream_; }
  // Flushes, syncs and renames into place; false (the old file untouched) when any of it fails.
  bool Commit(std::string& error);

 private:
  void Discard();
  void Unlock();

  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  int lock_ = -1;  // a second descriptor of the temporary, holding its lock
};

// The whole of `bytes` as `path`, through AtomicFile.
bool WriteFileAtomically(const std::string& path, const uint8_t* bytes, size_t size, std::string& error);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

// True when `a` and `b` name the same existing file (through links, or as different paths):
// an output that is one of the inputs is refused before anything is read.
bool SameFile(const std::string& a, const std::string& b);

// Syncs a folder, so that a rename inside it survives a crash. Errors are ignored: not every
// file system can sync a folder, and the rename itself has already happened.
void SyncFolder(const std::string& folder);

}  // namespace fileio
