#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sprite/sprite.h"
#include "sprite/sprite_list_parser.h"

// Frees a name an entry owns alone (one made with new[], as std::make_unique makes it); names
// read from a list file live in a block their SpriteList keeps, and are borrowed.
struct SpriteNameDeleter {
  SpriteNameDeleter() = default;
  SpriteNameDeleter(std::default_delete<char[]>) {}  // NOLINT: owned names convert implicitly
  static SpriteNameDeleter Borrowed() {
    SpriteNameDeleter deleter;
    deleter.owned = false;
    return deleter;
  }
  void operator()(char* name) const {
    if (owned) delete[] name;
  }
  bool owned = true;
};

// One line of the sprite list.
struct SpriteListEntry {
  using Name = std::unique_ptr<char[], SpriteNameDeleter>;

  // Ordered for size: a list holds thousands of entries.
  Name fileName;  // as read from the list; an empty string when the line was missing
  // None until the first successful SpriteList::Get; shared by every entry that names the same
  // file, so a file listed under many ids is loaded (and held) once.
  std::shared_ptr<Sprite> sprite;
  // The frame of the last load that failed (0: none failed). A failed load is tried again at
  // most once a frame, however many objects share the entry.
  uint64_t failedFrame = 0;
  int32_t spriteId = 0;
  int32_t useCount = 0;              // number of SpriteList::Get calls for this entry
};

// The registry of sprite ids and file names, and the lazy cache of loaded sprites. Entries
// keep their index for the list's life; a loaded Sprite stays until the list is destroyed.
class SpriteList {
 public:
  SpriteList() = default;
  SpriteList(const SpriteList&) = delete;
  SpriteList& operator=(const SpriteList&) = delete;
  ~SpriteList();

  // Appends the entries of the sprite list file `fileName` (a count, then id and name pairs;
  // see ParseSpriteList). False only when it is missing or cannot be read (a folder or a device
  // counts as missing), after a line naming it and the working folder in "ErrLog.txt" and on
  // stderr.
  bool Load(const char* fileName);
  // Index of the first entry with this sprite id, or -1.
  int32_t FindIndex(int32_t spriteId) const;
  // The entry's Sprite, loaded from its file on first use (or shared with an entry that loaded
  // the same file name); null when the file cannot be loaded or `index` is outside the list. Counts every call. A failed load is tried again in
  // a later frame (a file that appears later is picked up), never twice in one frame: a
  // broken sprite shared by thousands of objects costs one attempt a frame, not thousands.
  Sprite* Get(int32_t index);
  // Starts a new frame for the retry rule of Get. The frame loop calls it once a frame, before
  // anything of the frame asks for a sprite.
  void BeginFrame() { ++frame_; }
  // Whether a load failed in the frame begun last: the next frame tries it again, and a file
  // that has appeared meanwhile changes the picture.
  bool LoadFailedThisFrame() const { return lastFailedFrame_ == frame_; }
  // How many times an entry has come to hold its Sprite: the picture changes with it.
  uint64_t EntriesLoaded() const { return entriesLoaded_; }

  // The effect on the entry's use count of `calls` Get calls on it while its Sprite is
  // loaded (which is all such calls do); for drawing that accounts for its Get calls at once.
  void AddUses(int32_t index, int64_t calls);

  // Appends one entry, growing the array to count + max(count, 1) when it is full.
  void Append(SpriteListEntry entry);
  // Appends the entries of a parsed sprite list file, in their order, keeping its block of
  // names for the list's life.
  void AppendParsed(ParsedSpriteList parsed);
  // Grows the array at once to the capacity that `more` single Appends would reach.
  void Reserve(int32_t more);
  // Keeps a block of names for the list's life, for entries that borrow their names from it.
  char* KeepNames(std::unique_ptr<char[]> block);

  // Exchanges entries, names, loaded sprites and the frame count with `other`.
  void Swap(SpriteList& other) noexcept;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // The entry at `index`, 0 <= index < Count().
  const SpriteListEntry& Entry(int32_t index) const { return entries_[index]; }

 private:
  void Reallocate(int32_t capacity);

  // Declared first, so that they outlive the entries that borrow from them.
  std::vector<std::unique_ptr<char[]>> nameBlocks_;
  std::unique_ptr<SpriteListEntry[]> entries_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  uint64_t frame_ = 1;  // never 0, which stands for "no failed load" in an entry
  uint64_t lastFailedFrame_ = 0;
  uint64_t entriesLoaded_ = 0;
  // What loading each file name gave: its sprite, or the frame it last failed in, so that a
  // file under many ids is loaded once and a broken one tried once a frame for all of them.
  struct LoadedFile {
    std::weak_ptr<Sprite> sprite;
    uint64_t failedFrame = 0;
    bool reported = false;  // a failed load said once
  };
  std::unordered_map<std::string, LoadedFile> loaded_;
};
