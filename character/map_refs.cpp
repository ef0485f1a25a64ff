/*
 * Defines the two shared map pointers, null until other code assigns them.
 */
#include "character/map_refs.h"

Map* g_currentMap = nullptr;
Map* g_pathMap = nullptr;
