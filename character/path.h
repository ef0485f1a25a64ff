// The steps from a start tile to a target: the first element is taken first, the last one
// ends on the target. Built at the front by the path finder, consumed at the front by the
// character that follows it.
#pragma once

#include <cstdint>
#include <list>

#include "character/direction.h"

class Path {
 public:
  void PushFront(Direction direction) { steps_.push_front(direction); }
  // The first step, removed. Only called when Count() > 0.
  Direction PopFront() {
    Direction first = steps_.front();
    steps_.pop_front();
    return first;
  }
  int32_t Count() const { return static_cast<int32_t>(steps_.size()); }
  const std::list<Direction>& Steps() const { return steps_; }

 private:
  std::list<Direction> steps_;
};
