// A 256 x 256 Tiled map of grass with a tree on about a third of its tiles, converted by mapc's
// converter into a data folder, for measuring what trees that stand up cost the client.
#pragma once

#include <string>

// The trees standing up (dynamic objects, depth-sorted with the figures, as mapc makes them)
// or, with `flatTrees`, drawn as ground (static objects after the grass, as mapc made them
// before). With `animatedPonds`, a fifth of the ground is water whose two frames alternate
// (Tiled's tile animation: looping dynamic objects in the client), without trees on it.
bool WriteTiledForest(const std::string& folder, bool flatTrees, std::string& error, bool animatedPonds = false);

// The same forest with its left half raised by one level: blocks one level high under a layer
// of grass lifted by one level (offset -32), and the trees there in a lifted layer too, as
// mapc makes them (the raised grass and the blocks dynamic, ordered under the figures on them).
bool WriteTiledLevels(const std::string& folder, std::string& error);
