#include "sprite/sprite_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Entries past the end of the file are all alike (id 0, empty name, never loadable); a
// count far beyond the file appends no more of them than this, instead of exhausting memory.
constexpr int32_t kMaxEntriesPastEnd = 1 << 16;

}  // namespace

SpriteList::~SpriteList() {
  entries_.reset();
  count_ = 0;
  capacity_ = 0;
}

bool SpriteList::Load(const char* fileName) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName, "rt"));
  if (!file) return false;
  int count = 0;
  std::fscanf(file.get(), "%d", &count);
  int32_t pastEnd = 0;
  for (int i = 0; i < count; ++i) {
    char name[1024] = {};
    SpriteListEntry entry;
    int spriteId = 0;
    std::fscanf(file.get(), "%d", &spriteId);
    entry.spriteId = spriteId;
    // A longer name is cut at 1023 characters and the rest of its token skipped.
    if (std::fscanf(file.get(), "%1023s", name) == 1) {
      std::fscanf(file.get(), "%*[^ \t\n\v\f\r]");
    }
    const size_t length = std::strlen(name);
    entry.fileName = std::make_unique<char[]>(length + 1);
    std::memcpy(entry.fileName.get(), name, length + 1);
    if (std::feof(file.get()) && length == 0 && ++pastEnd > kMaxEntriesPastEnd) break;
    Append(std::move(entry));
  }
  return true;
}

void SpriteList::Append(SpriteListEntry entry) {
  if (count_ == capacity_) {
    const int32_t capacity = count_ + std::max(count_, 1);
    auto grown = std::make_unique<SpriteListEntry[]>(static_cast<size_t>(capacity));
    for (int32_t i = 0; i < count_; ++i) grown[i] = std::move(entries_[i]);
    entries_ = std::move(grown);
    capacity_ = capacity;
  }
  entries_[count_++] = std::move(entry);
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
  if (!entry.sprite && entry.fileName) {
    entry.sprite = std::make_unique<Sprite>();
    if (!entry.sprite->LoadSprite(entry.fileName.get())) {
      entry.sprite->Free();
      entry.sprite.reset();
    }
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
  useCount = calls >= int64_t{kTop} - useCount ? kTop : static_cast<int32_t>(useCount + calls);
}
