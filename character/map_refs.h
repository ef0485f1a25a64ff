// The map the characters act on and the map the path finders search. Both refer to the one
// loaded map after start-up; not owned.
#pragma once

class Map;

extern Map* g_currentMap;
extern Map* g_pathMap;
