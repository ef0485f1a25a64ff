// What Map::Draw needs to draw only the objects that can reach the buffer: the static objects
// grouped by screen area, the dynamic objects grouped likewise with a label that follows their
// list order, each sprite's reach around its drawing point, and how many objects take each
// sprite list entry (so that the sprite list sees the same Get calls as when every object is
// visited).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "map/dynamic_object.h"
#include "render/surface_buffer.h"

class Map;
class Sprite;
struct SpriteFrame;

class MapDrawIndex {
 public:
  // Forgets everything; the next Draw builds the index anew.
  void Invalidate();
  // Keeps the dynamic part up to date; called by the map after inserting an entry and before
  // erasing one.
  void OnInsert(const Map& map, std::list<DynamicObject>::const_iterator entry);
  void OnErase(const DynamicObject& object);

  // Draws what visiting every object would draw into `buffer`, with the same sprite list
  // effects, when every sprite list entry an object takes is already loaded. False, having
  // done nothing, otherwise: the caller then visits every object, which loads or retries the
  // entries exactly as before.
  bool Draw(Map& map, const SurfaceBuffer& buffer, int32_t originX, int32_t originY);

 private:
  // Pixels a sprite's frames can cover around the drawing point, right and bottom exclusive.
  struct Reach {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(const Reach& other);
  };
  struct SpriteInfo {
    const Sprite* sprite = nullptr;
    Reach reach;
  };
  // A dynamic object's place in the index, and its first-frame lookup kept while its sprite,
  // action name and direction key stay the same.
  struct DynamicEntry {
    uint64_t label = 0;
    int64_t cell = 0;
    int32_t spriteIndex = -1;
    bool animated = false;
    const Sprite* sprite = nullptr;
    int32_t directionKey = 0;
    char actionName[33] = {};
    const SpriteFrame* frame = nullptr;
  };

  void BuildStatics(const Map& map);
  void BuildDynamics(const Map& map);
  void AddDynamic(const DynamicObject& object, uint64_t label);
  void CountUse(int32_t spriteIndex, int64_t delta);
  const Reach& ReachOf(const Map& map, int32_t spriteIndex);
  const SpriteFrame* StaticFrame(const Map& map, uint32_t index);
  const SpriteFrame* DynamicFrame(const Sprite& sprite, const DynamicObject& object,
                                  DynamicEntry& entry);

  bool staticsBuilt_ = false;
  const void* staticData_ = nullptr;
  size_t staticSize_ = 0;
  // Static objects by cell of (x + y, x - y), `staticCell_` tiles square; each cell's indices
  // ascending.
  int64_t staticCell_ = 1;
  int64_t staticMinU_ = 0, staticMinV_ = 0, staticColumns_ = 0, staticRows_ = 0;
  std::vector<uint32_t> staticCellStart_;
  std::vector<uint32_t> staticItems_;
  std::vector<const SpriteFrame*> staticFrames_;
  std::vector<uint8_t> staticResolved_;

  // The sprite list's length when the use counts were taken; entries beyond it take no uses.
  int32_t spriteCount_ = -1;

  bool dynamicsBuilt_ = false;
  size_t dynamicCount_ = 0;
  // The cells hold the entries' map nodes, which stay where they are until erased, so that a
  // frame looks nothing up by hash but the cells in view.
  using DynamicNode = std::pair<const DynamicObject* const, DynamicEntry>;
  std::unordered_map<const DynamicObject*, DynamicEntry> dynamicEntries_;
  std::unordered_map<int64_t, std::vector<DynamicNode*>> dynamicCells_;
  std::vector<DynamicNode*> animated_;

  // Objects per sprite list entry: the statics' part and the dynamics' part.
  std::vector<int64_t> staticUses_;
  std::vector<int64_t> dynamicUses_;
  std::vector<SpriteInfo> sprites_;

  // Per-frame scratch, kept to avoid allocating each frame. The static objects in view are
  // marked in a bitmap with one summary bit per word, then read back in array order: no sort,
  // and the scan skips 4096 objects per summary word.
  std::vector<uint64_t> staticMarks_;
  std::vector<uint64_t> staticSummary_;
  std::vector<std::pair<uint64_t, DynamicNode*>> dynamicCandidates_;
};
