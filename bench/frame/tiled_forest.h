// A 256 x 256 Tiled map of grass with a tree on about a third of its tiles, converted by mapc's
// converter into a data folder, for measuring what trees that stand up cost the client.
#pragma once

#include <string>

// The trees standing up (dynamic objects, depth-sorted with the figures, as mapc makes them)
// or, with `flatTrees`, drawn as ground (static objects after the grass, as mapc made them
// before). With `animatedPonds`, a fifth of the ground is water whose two frames alternate
// (Tiled's tile animation: looping dynamic objects in the client), without trees on it.
bool WriteTiledForest(const std::string& folder, bool flatTrees, std::string& error, bool animatedPonds = false);
