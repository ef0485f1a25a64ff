// Movement codes 0..7 and their tile steps. On the screen 0 is down-right, 1 right,
// 2 up-right, 3 up, 4 up-left, 5 left, 6 down-left, 7 down.
#pragma once

#include <cstdint>

using Direction = int32_t;

inline constexpr int32_t kDirectionDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr int32_t kDirectionDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
