// Which folder the client runs in. The core reads its files from and writes "ErrLog.txt" to
// the working folder, so the host's main changes into the folder chosen here.
#pragma once

#include <filesystem>
#include <string>

#include "hosts/sdl/desktop/xdg_dirs.h"

// The file that marks a data folder.
inline constexpr const char* kSpriteListName = "SpriteList.txt";

struct DataFolderChoice {
  std::filesystem::path folder;  // empty when `error` is set
  std::string error;             // a folder given by the user that cannot be used
  std::string warning;           // no world anywhere: the working folder is used regardless
};

// --data when given (it must be a folder); else the working folder when it holds the sprite
// list; else the user's copy of the sample world, made from the installed one when missing
// and filled in and repaired from it when there;
// else the working folder, with a warning (start-up then fails the core's own way).
DataFolderChoice ChooseDataFolder(const std::string& requested, const std::filesystem::path& workingFolder,
                                  const std::filesystem::path& userWorld,
                                  const std::filesystem::path& installedWorld);

// Where the user's copy lives: DATA_HOME/isowalk/world.
std::filesystem::path UserWorldFolder(const XdgEnvironment& env);

// The sample world installed with the program, found from the executable's own place.
std::filesystem::path InstalledWorldFolder();

// Copies `installedWorld` to `userWorld` as a whole: into a fresh folder beside it that is
// then renamed, so a copy cut short never looks complete; such folders left by runs that were
// killed are removed. A folder that is there but lacks files gets the missing ones, and a file
// cut short (shorter than the installed one, and its beginning) is copied again, each written
// whole; files the user changed are kept.
bool MakeUserWorld(const std::filesystem::path& userWorld, const std::filesystem::path& installedWorld,
                   std::string& error);
