/*
 * Maps sprite ids to file names and loads a sprite the first time it is asked for. Load hands the
 * parsed list to AppendParsed, which stores the name block and then adds entries that borrow from
 * it. Drawing code can turn an id into an index with FindIndex and pass that to Get. Entries with
 * equal file names share one Sprite through loaded_, whose weak pointers leave ownership with the
 * entries, and frame_ limits how often a failed file is tried.
 */
#include "sprite/sprite_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "fileio/read_data_file.h"
#include "render/error_log.h"
#include "sprite/sprite_list_parser.h"

SpriteList::~SpriteList() {
  entries_.reset();
  count_ = 0;
  capacity_ = 0;
}

void SpriteList::Swap(SpriteList& other) noexcept {
  nameBlocks_.swap(other.nameBlocks_);
  entries_.swap(other.entries_);
  std::swap(count_, other.count_);
  std::swap(capacity_, other.capacity_);
  std::swap(frame_, other.frame_);
  loaded_.swap(other.loaded_);
}

bool SpriteList::Load(const char* fileName) {
  DataFileBytes bytes;
  DataFileLimits limits;
  limits.maxBytes = kSpriteListMaxBytes;
  if (!ReadDataFile(fileName, bytes, nullptr, limits)) {
    ReportUnreadableFile(fileName);
    return false;
  }
  AppendParsed(ParseSpriteList(bytes.data.get(), bytes.size));
  return true;
}

void SpriteList::Append(SpriteListEntry entry) {
  // The step is at least 1 so that an empty list can grow: 0, 1, 2, 4, 8.
  if (count_ == capacity_) Reallocate(count_ + std::max(count_, 1));
  entries_[count_++] = std::move(entry);
}

void SpriteList::AppendParsed(ParsedSpriteList parsed) {
  if (parsed.ids.empty()) return;
  char* names = KeepNames(std::move(parsed.names));
  Reserve(static_cast<int32_t>(parsed.ids.size()));
  for (const int32_t id : parsed.ids) {
    SpriteListEntry entry;
    entry.spriteId = id;
    entry.fileName = SpriteListEntry::Name(names, SpriteNameDeleter::Borrowed());
    // Names lie back to back, so the next one starts just past this one's zero byte.
    names += std::strlen(names) + 1;
    Append(std::move(entry));
  }
}

void SpriteList::Reserve(int32_t more) {
  // Doubles as Append would: with count 3, capacity 4 and 6 more, 9 slots are needed, so 4 becomes
  // 8, then 16.
  int64_t capacity = capacity_;
  while (capacity < int64_t{count_} + more) capacity += std::max<int64_t>(capacity, 1);
  if (capacity != capacity_) Reallocate(static_cast<int32_t>(capacity));
}

char* SpriteList::KeepNames(std::unique_ptr<char[]> block) {
  // Growing the vector moves only its pointers; the blocks stay in place, so borrowed names remain
  // valid.
  nameBlocks_.push_back(std::move(block));
  return nameBlocks_.back().get();
}

void SpriteList::Reallocate(int32_t capacity) {
  auto grown = std::make_unique<SpriteListEntry[]>(static_cast<size_t>(capacity));
  for (int32_t i = 0; i < count_; ++i) grown[i] = std::move(entries_[i]);
  entries_ = std::move(grown);
  capacity_ = capacity;
}

int32_t SpriteList::FindIndex(int32_t spriteId) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (entries_[i].spriteId == spriteId) return i;
  }
  return -1;
}

Sprite* SpriteList::Get(int32_t index) {
  if (index < 0 || index >= count_) return nullptr;
  SpriteListEntry& entry = entries_[index];
  if (!entry.sprite && entry.fileName && entry.failedFrame != frame_) {
    LoadedFile& loaded = loaded_[entry.fileName.get()];
    // Succeeds while another entry with the same file name holds the Sprite.
    entry.sprite = loaded.sprite.lock();
    if (!entry.sprite && loaded.failedFrame == frame_) {
      // Copying the file's mark lets further calls in this frame skip the map lookup.
      entry.failedFrame = frame_;
      lastFailedFrame_ = frame_;
    } else if (!entry.sprite) {
      // Each attempt gets a new object, because LoadSprite may be called only once on a Sprite.
      entry.sprite = std::make_shared<Sprite>();
      std::string failure;
      if (entry.sprite->LoadSprite(entry.fileName.get(), &failure)) {
        loaded.sprite = entry.sprite;
      } else {
        // Said once a file: the load is tried again every frame.
        if (!loaded.reported)
          ReportDataWarning(std::string("Cannot load the sprite file \"") + entry.fileName.get() + "\" (sprite id " +
                            std::to_string(entry.spriteId) + "): " + failure + "; not drawn");
        loaded.reported = true;
        entry.sprite->Free();
        entry.sprite.reset();
        entry.failedFrame = frame_;
        loaded.failedFrame = frame_;
        lastFailedFrame_ = frame_;
      }
    }
    if (entry.sprite) ++entriesLoaded_;
  }
  // Called for every drawn object in every frame: a long session can reach the top of the
  // counter, where it stays rather than overflow.
  if (entry.useCount < std::numeric_limits<int32_t>::max()) ++entry.useCount;
  return entry.sprite.get();
}

void SpriteList::AddUses(int32_t index, int64_t calls) {
  if (index < 0 || index >= count_ || calls <= 0) return;
  int32_t& useCount = entries_[index].useCount;
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  // Compares with the room left before adding: 5 below the top, 5 or more calls give the top.
  useCount = calls >= int64_t{kTop} - useCount ? kTop : static_cast<int32_t>(useCount + calls);
}
