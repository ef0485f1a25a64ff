#pragma once

#include <cstdint>
#include <memory>

#include "sprite/sprite.h"

// One line of the sprite list.
struct SpriteListEntry {
  std::unique_ptr<char[]> fileName;  // as read from the list; empty when the line was missing
  int32_t spriteId = 0;
  std::unique_ptr<Sprite> sprite;    // none until the first successful SpriteList::Get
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

  // Appends the entries of the sprite list file `fileName` ("%d" count, then "%d" id and
  // "%s" name pairs). False only when the file cannot be opened.
  bool Load(const char* fileName);
  // Index of the first entry with this sprite id, or -1.
  int32_t FindIndex(int32_t spriteId) const;
  // The entry's Sprite, loaded from its file on first use; null when the file cannot be
  // loaded (tried again next time) or `index` is outside the list. Counts every call.
  Sprite* Get(int32_t index);

  // The effect on the entry's use count of `calls` Get calls on it while its Sprite is
  // loaded (which is all such calls do); for drawing that accounts for its Get calls at once.
  void AddUses(int32_t index, int64_t calls);

  // Appends one entry, growing the array to count + max(count, 1) when it is full.
  void Append(SpriteListEntry entry);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // The entry at `index`, 0 <= index < Count().
  const SpriteListEntry& Entry(int32_t index) const { return entries_[index]; }

 private:
  std::unique_ptr<SpriteListEntry[]> entries_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};
