// A folder of output files written into a data folder without ever moving what else the folder
// holds: the user's own files and folders stay in it at every moment, whatever happens while it
// is written (a full disk, a crash, a kill -9).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fileio {

struct FolderFile {
  std::string name;  // a plain file name inside the folder
  const std::vector<uint8_t>* bytes = nullptr;
};

// Writes `files` into `folder`.
//
// A folder that is missing is made whole: the files are written into a staging folder beside
// it (`.NAME.staging-PID`), which is then renamed to the folder's name.
//
// In a folder that is there, every file is first written and synced in a staging folder
// inside it (`.isowalk-staging-PID`), and only then renamed into place one after the other, in the
// order given, each replacing the earlier file
// of its name whole; a symlink at a name is replaced, never written through. Nothing else the
// folder holds is moved, so a kill at any moment leaves every other entry where it was; it may
// leave some files new and the rest old, which the next run makes whole. A replaced file keeps
// its permissions, and when root writes, the new files get the folder's owner.
//
// Staging folders left by runs that were killed are removed first (they hold only such files).
// False with the reason in `error`; nothing in the folder was replaced unless the failure came
// from a rename itself.
//
// `beforeRename`, when given, is called before each rename that puts something in place (tests
// kill the process there).
bool WriteFolderAtomically(const std::string& folder, const std::vector<FolderFile>& files, std::string& error,
                           const std::function<void()>& beforeRename = {});

// Removes what runs that have ended left in `folder`: every entry named `prefix` followed by
// the id of a process that no longer exists (a run killed in the middle). Entries of live runs
// and anything else are left alone.
void RemoveLeftoversOfEndedRuns(const std::string& folder, const std::string& prefix);

}  // namespace fileio
