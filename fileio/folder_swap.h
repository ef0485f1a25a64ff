// A folder of output files written as one: a data folder is either the old one or the new one,
// whatever happens while it is written (a full disk, a crash, a kill -9).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fileio {

struct FolderFile {
  std::string name;  // a plain file name inside the folder
  const std::vector<uint8_t>* bytes = nullptr;
};

// Writes `files` into `folder` (made when missing). The new files, and links to everything
// else the folder held, are put together in a staging folder beside it, synced, and swapped
// with the folder in one rename; the old folder is removed afterwards. Files in the folder
// that are not among `files` are kept, and symlinks among the names are replaced, never
// written through. Staging folders left by runs that were killed are removed first.
// False with the reason in `error`; the folder is then as it was.
bool WriteFolderAtomically(const std::string& folder, const std::vector<FolderFile>& files, std::string& error);

// Removes what runs that have ended left in `folder`: every entry named `prefix` followed by
// the id of a process that no longer exists (a run killed in the middle). Entries of live runs
// and anything else are left alone.
void RemoveLeftoversOfEndedRuns(const std::string& folder, const std::string& prefix);

}  // namespace fileio
