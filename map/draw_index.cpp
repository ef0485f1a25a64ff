#include "map/draw_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "map/map.h"
#include "sprite/sprite.h"

namespace {

// Tiles are 40 x 20 diamonds: the drawing point is 20 pixels right per step of x + y and 10
// pixels down per step of x - y.
constexpr int64_t kHalfTileWidth = 20;
constexpr int64_t kHalfTileHeight = 10;
// Dynamic objects are grouped by cells of this many steps of x + y and x - y (320 x 160
// pixels).
constexpr int64_t kDynamicCell = 16;
// Labels of dynamic objects are spread this far apart when they are handed out afresh, so
// that many insertions fit between two neighbours before the list must be labelled again.
constexpr uint64_t kLabelSpacing = uint64_t{1} << 32;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t DynamicCellKey(int64_t u, int64_t v) {
  const int64_t cu = FloorDiv(u, kDynamicCell);
  const int64_t cv = FloorDiv(v, kDynamicCell);
  return (cu << 32) ^ (cv & 0xFFFFFFFF);
}

// The span of cell numbers whose objects can reach [0, size) pixels, given the origin, the
// pixels per step and the reach [reachLow, reachHigh) around a drawing point.
struct Span {
  int64_t low, high;  // inclusive, in steps of x + y or x - y
};
Span VisibleSteps(int64_t origin, int64_t size, int64_t step, int64_t reachLow, int64_t reachHigh) {
  // An object reaches the buffer when origin + step * s + reachHigh > 0 and
  // origin + step * s + reachLow < size; the bounds are kept one step wide on either side.
  return Span{FloorDiv(-origin - reachHigh, step), FloorDiv(size - origin - reachLow, step) + 1};
}

}  // namespace

void MapDrawIndex::Reach::Add(const Reach& other) {
  if (other.empty) return;
  if (empty) {
    *this = other;
    return;
  }
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

void MapDrawIndex::Invalidate() {
  staticsBuilt_ = false;
  dynamicsBuilt_ = false;
}

void MapDrawIndex::CountUse(int32_t spriteIndex, int64_t delta) {
  if (spriteIndex < 0 || spriteIndex >= spriteCount_) return;
  const size_t index = static_cast<size_t>(spriteIndex);
  if (dynamicUses_.size() <= index) dynamicUses_.resize(index + 1, 0);
  dynamicUses_[index] += delta;
}

void MapDrawIndex::BuildStatics(const Map& map) {
  const std::span<const StaticObject> objects = map.StaticObjects();
  staticData_ = objects.data();
  staticSize_ = objects.size();
  staticsBuilt_ = true;

  staticUses_.assign(static_cast<size_t>(std::max(spriteCount_, 0)), 0);
  for (const StaticObject& object : objects)
    if (object.spriteIndex >= 0 && object.spriteIndex < spriteCount_) ++staticUses_[object.spriteIndex];
  staticFrames_.assign(objects.size(), nullptr);
  staticResolved_.assign(objects.size(), 0);
  staticMarks_.assign(objects.size() / 64 + 1, 0);
  staticSummary_.assign(staticMarks_.size() / 64 + 1, 0);

  staticItems_.clear();
  staticCellStart_.assign(1, 0);
  staticColumns_ = staticRows_ = 0;
  if (objects.empty()) return;
  int64_t minU = std::numeric_limits<int64_t>::max(), maxU = std::numeric_limits<int64_t>::min();
  int64_t minV = minU, maxV = maxU;
  for (const StaticObject& object : objects) {
    const int64_t u = int64_t{object.x} + object.y;
    const int64_t v = int64_t{object.x} - object.y;
    minU = std::min(minU, u);
    maxU = std::max(maxU, u);
    minV = std::min(minV, v);
    maxV = std::max(maxV, v);
  }
  // Cells of 16 steps, coarser when the objects are spread so thinly that the grid would
  // outgrow them.
  const int64_t cellLimit = std::max<int64_t>(4096, 4 * static_cast<int64_t>(objects.size()));
  staticCell_ = 16;
  for (;;) {
    staticColumns_ = (maxU - minU) / staticCell_ + 1;
    staticRows_ = (maxV - minV) / staticCell_ + 1;
    if (staticColumns_ * staticRows_ <= cellLimit) break;
    staticCell_ *= 2;
  }
  staticMinU_ = minU;
  staticMinV_ = minV;

  // Counting sort by cell; indices go in ascending, so each cell stays in drawing order.
  auto cellOf = [&](const StaticObject& object) {
    const int64_t u = int64_t{object.x} + object.y;
    const int64_t v = int64_t{object.x} - object.y;
    return static_cast<size_t>((v - minV) / staticCell_ * staticColumns_ + (u - minU) / staticCell_);
  };
  staticCellStart_.assign(static_cast<size_t>(staticColumns_ * staticRows_) + 1, 0);
  for (const StaticObject& object : objects) ++staticCellStart_[cellOf(object) + 1];
  for (size_t i = 1; i < staticCellStart_.size(); ++i) staticCellStart_[i] += staticCellStart_[i - 1];
  staticItems_.resize(objects.size());
  std::vector<uint32_t> next(staticCellStart_.begin(), staticCellStart_.end() - 1);
  for (size_t i = 0; i < objects.size(); ++i) staticItems_[next[cellOf(objects[i])]++] = static_cast<uint32_t>(i);
}

void MapDrawIndex::AddDynamic(const DynamicObject& object, uint64_t label) {
  DynamicNode& node = *dynamicEntries_.try_emplace(&object).first;
  DynamicEntry& entry = node.second;
  entry = DynamicEntry{};
  entry.label = label;
  entry.cell = DynamicCellKey(int64_t{object.x} + object.y, int64_t{object.x} - object.y);
  entry.spriteIndex = object.spriteIndex;
  // Animated objects are visited every frame (their frame lookup may attach an action), so
  // they need no cell. A looping map object's clock is attached by the map itself
  // (Map::AdvanceClocks): it is kept in its cell like a still object, the sprite's reach
  // covering every frame it shows.
  entry.animated = object.animation != nullptr && !object.animation->looping;
  if (entry.animated) {
    animated_.push_back(&node);
  } else {
    dynamicCells_[entry.cell].push_back(&node);
  }
  CountUse(object.spriteIndex, 1);
  ++dynamicCount_;
}

void MapDrawIndex::BuildDynamics(const Map& map) {
  dynamicEntries_.clear();
  dynamicCells_.clear();
  animated_.clear();
  dynamicUses_.assign(static_cast<size_t>(std::max(spriteCount_, 0)), 0);
  dynamicCount_ = 0;
  uint64_t label = 0;
  for (const DynamicObject& object : map.Objects()) AddDynamic(object, label += kLabelSpacing);
  dynamicsBuilt_ = true;
}

void MapDrawIndex::OnInsert(const Map& map, std::list<DynamicObject>::const_iterator entry) {
  if (!dynamicsBuilt_) return;
  auto labelOf = [&](std::list<DynamicObject>::const_iterator it, uint64_t otherwise) {
    if (it == map.Objects().end()) return otherwise;
    auto found = dynamicEntries_.find(&*it);
    return found != dynamicEntries_.end() ? found->second.label : otherwise;
  };
  const uint64_t low = entry == map.Objects().begin() ? 0 : labelOf(std::prev(entry), 0);
  const uint64_t high = labelOf(std::next(entry), std::numeric_limits<uint64_t>::max());
  if (high > low && high - low >= 2) {
    AddDynamic(*entry, low + (high - low) / 2);
    return;
  }
  // No room between the neighbours: label the whole list afresh.
  AddDynamic(*entry, 0);
  uint64_t label = 0;
  for (const DynamicObject& object : map.Objects()) {
    auto found = dynamicEntries_.find(&object);
    if (found == dynamicEntries_.end()) {
      dynamicsBuilt_ = false;
      return;
    }
    found->second.label = label += kLabelSpacing;
  }
}

void MapDrawIndex::OnErase(const DynamicObject& object) {
  if (!dynamicsBuilt_) return;
  auto found = dynamicEntries_.find(&object);
  if (found == dynamicEntries_.end()) {
    dynamicsBuilt_ = false;
    return;
  }
  const DynamicEntry& entry = found->second;
  std::vector<DynamicNode*>& group = entry.animated ? animated_ : dynamicCells_[entry.cell];
  group.erase(std::find(group.begin(), group.end(), &*found));
  if (!entry.animated && group.empty()) dynamicCells_.erase(entry.cell);
  CountUse(entry.spriteIndex, -1);
  dynamicEntries_.erase(found);
  --dynamicCount_;
}

const MapDrawIndex::Reach& MapDrawIndex::ReachOf(const Map& map, int32_t spriteIndex) {
  SpriteInfo& info = sprites_[static_cast<size_t>(spriteIndex)];
  const Sprite* sprite = map.Sprites().Entry(spriteIndex).sprite.get();
  if (info.sprite == sprite) return info.reach;
  info.sprite = sprite;
  info.reach = Reach{};
  for (int32_t a = 0; sprite != nullptr && a < sprite->actionCount; ++a) {
    const SpriteAction& action = sprite->actions[a];
    for (int32_t f = 0; action.frames && f < action.frameCount; ++f) {
      const SpriteFrame& frame = action.frames[f];
      Reach one;
      one.empty = false;
      one.left = int64_t{frame.offsetX} - frame.anchorX;
      one.top = int64_t{frame.offsetY} - frame.anchorY;
      one.right = one.left + frame.width;
      one.bottom = one.top + frame.height;
      info.reach.Add(one);
    }
  }
  return info.reach;
}

const SpriteFrame* MapDrawIndex::StaticFrame(const Map& map, uint32_t index) {
  if (!staticResolved_[index]) {
    const StaticObject& object = map.StaticObjects()[index];
    const Sprite* sprite = map.Sprites().Entry(object.spriteIndex).sprite.get();
    staticFrames_[index] = sprite->GetFrame(object.actionName, object.directionKey, nullptr);
    staticResolved_[index] = 1;
  }
  return staticFrames_[index];
}

const SpriteFrame* MapDrawIndex::DynamicFrame(const Sprite& sprite, const DynamicObject& object,
                                              DynamicEntry& entry) {
  if (entry.sprite != &sprite || entry.directionKey != object.directionKey ||
      std::memcmp(entry.actionName, object.actionName, sizeof entry.actionName) != 0) {
    entry.sprite = &sprite;
    entry.directionKey = object.directionKey;
    std::memcpy(entry.actionName, object.actionName, sizeof entry.actionName);
    entry.frame = sprite.GetFrame(object.actionName, object.directionKey, nullptr);
  }
  return entry.frame;
}

bool MapDrawIndex::Draw(Map& map, const SurfaceBuffer& buffer, int32_t originX, int32_t originY) {
  SpriteList& spriteList = map.Sprites();
  if (spriteCount_ != spriteList.Count()) {
    spriteCount_ = spriteList.Count();
    staticsBuilt_ = dynamicsBuilt_ = false;
  }
  if (!staticsBuilt_ || staticData_ != map.StaticObjects().data() || staticSize_ != map.StaticObjects().size())
    BuildStatics(map);
  if (!dynamicsBuilt_ || dynamicCount_ != map.Objects().size()) BuildDynamics(map);

  // Visiting every object calls Get once for each object with a sprite index. On a loaded
  // entry that call only counts; on any other it may read a file (or end the process), and
  // the order of those calls matters, so that case is left to the visit of every object.
  const size_t taken = std::min(std::max(staticUses_.size(), dynamicUses_.size()),
                                static_cast<size_t>(spriteCount_));
  auto usesOf = [&](size_t i) {
    return (i < staticUses_.size() ? staticUses_[i] : 0) + (i < dynamicUses_.size() ? dynamicUses_[i] : 0);
  };
  for (size_t i = 0; i < taken; ++i)
    if (usesOf(i) > 0 && !spriteList.Entry(static_cast<int32_t>(i)).sprite) return false;

  if (sprites_.size() < taken) sprites_.resize(taken);
  Reach reach;
  for (size_t i = 0; i < taken; ++i) {
    const int64_t uses = usesOf(i);
    if (uses <= 0) continue;
    spriteList.AddUses(static_cast<int32_t>(i), uses);
    reach.Add(ReachOf(map, static_cast<int32_t>(i)));
  }

  auto pointX = [&](int64_t x, int64_t y) { return static_cast<int32_t>(originX + (x + y) * kHalfTileWidth); };
  auto pointY = [&](int64_t x, int64_t y) { return static_cast<int32_t>(originY + (x - y) * kHalfTileHeight); };

  Span u{0, -1}, v{0, -1};
  if (!reach.empty) {
    u = VisibleSteps(originX, buffer.width, kHalfTileWidth, reach.left, reach.right);
    v = VisibleSteps(originY, buffer.height, kHalfTileHeight, reach.top, reach.bottom);
  }

  // Static objects: mark those of the cells in view, then draw them in array order.
  size_t firstSummary = staticSummary_.size(), lastSummary = 0;
  if (staticColumns_ > 0 && u.low <= u.high && v.low <= v.high) {
    const int64_t firstColumn = std::max<int64_t>(0, FloorDiv(u.low - staticMinU_, staticCell_));
    const int64_t lastColumn = std::min<int64_t>(staticColumns_ - 1, FloorDiv(u.high - staticMinU_, staticCell_));
    const int64_t firstRow = std::max<int64_t>(0, FloorDiv(v.low - staticMinV_, staticCell_));
    const int64_t lastRow = std::min<int64_t>(staticRows_ - 1, FloorDiv(v.high - staticMinV_, staticCell_));
    for (int64_t row = firstRow; row <= lastRow; ++row)
      for (int64_t column = firstColumn; column <= lastColumn; ++column) {
        const size_t cell = static_cast<size_t>(row * staticColumns_ + column);
        for (uint32_t i = staticCellStart_[cell]; i < staticCellStart_[cell + 1]; ++i) {
          const uint32_t index = staticItems_[i];
          staticMarks_[index >> 6] |= uint64_t{1} << (index & 63);
          const size_t summary = index >> 12;
          staticSummary_[summary] |= uint64_t{1} << ((index >> 6) & 63);
          firstSummary = std::min(firstSummary, summary);
          lastSummary = std::max(lastSummary, summary);
        }
      }
  }
  for (size_t summary = firstSummary; summary <= lastSummary && summary < staticSummary_.size(); ++summary) {
    for (uint64_t words = std::exchange(staticSummary_[summary], 0); words != 0; words &= words - 1) {
      const size_t word = summary * 64 + static_cast<size_t>(std::countr_zero(words));
      for (uint64_t bits = std::exchange(staticMarks_[word], 0); bits != 0; bits &= bits - 1) {
        const uint32_t index = static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
        const StaticObject& object = map.StaticObjects()[index];
        if (object.spriteIndex < 0 || object.spriteIndex >= spriteCount_ ||
            !spriteList.Entry(object.spriteIndex).sprite)
          continue;
        const SpriteFrame* frame = StaticFrame(map, index);
        if (frame == nullptr) continue;
        Sprite::DrawSpriteFrame(*frame, buffer, pointX(object.x, object.y), pointY(object.x, object.y), nullptr);
      }
    }
  }

  // Dynamic objects: the cells in view and every animated object, then list order.
  dynamicCandidates_.clear();
  auto addCandidate = [&](DynamicNode* node) { dynamicCandidates_.emplace_back(node->second.label, node); };
  if (u.low <= u.high && v.low <= v.high) {
    const int64_t firstColumn = FloorDiv(u.low, kDynamicCell), lastColumn = FloorDiv(u.high, kDynamicCell);
    const int64_t firstRow = FloorDiv(v.low, kDynamicCell), lastRow = FloorDiv(v.high, kDynamicCell);
    if ((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) > static_cast<int64_t>(dynamicCells_.size())) {
      for (const auto& [cell, group] : dynamicCells_)
        for (DynamicNode* node : group) addCandidate(node);
    } else {
      for (int64_t row = firstRow; row <= lastRow; ++row)
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
          auto found = dynamicCells_.find((column << 32) ^ (row & 0xFFFFFFFF));
          if (found == dynamicCells_.end()) continue;
          for (DynamicNode* node : found->second) addCandidate(node);
        }
    }
  }
  for (DynamicNode* node : animated_) addCandidate(node);
  std::sort(dynamicCandidates_.begin(), dynamicCandidates_.end());
  for (const auto& [label, node] : dynamicCandidates_) {
    // The list owns its objects; the index only keeps them as read-only.
    DynamicObject& object = const_cast<DynamicObject&>(*node->first);
    if (object.spriteIndex < 0 || object.spriteIndex >= spriteCount_) continue;
    const Sprite* loaded = spriteList.Entry(object.spriteIndex).sprite.get();
    if (loaded == nullptr) continue;
    const Sprite& sprite = *loaded;
    const int32_t x = pointX(object.x, object.y);
    const int32_t y = pointY(object.x, object.y);
    if (object.animation != nullptr) {
      sprite.DrawFrame(buffer, object.actionName, object.directionKey, x, y, nullptr, object.animation);
      continue;
    }
    if (const SpriteFrame* frame = DynamicFrame(sprite, object, node->second))
      Sprite::DrawSpriteFrame(*frame, buffer, x, y, nullptr);
  }
  return true;
}
