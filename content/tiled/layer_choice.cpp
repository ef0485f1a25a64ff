/*
 * Sets flags on layers picked by name. Both options share one search, which applies a small action
 * to every match, so two layers of the same name both change.
 */
#include "content/tiled/layer_choice.h"

#include <algorithm>
#include <cctype>

namespace tiled {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower needs an unsigned char value, so bytes above 127 are cast first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Applies `choose` to every layer named `name`; false with `error` when none is.
template <class Choose>
bool EachNamed(Map& map, const std::vector<std::string>& names, const char* option, const Choose& choose,
               std::string& error) {
  for (const std::string& name : names) {
    bool found = false;
    for (Layer& layer : map.layers) {
      if (!SameName(layer.name, name)) continue;
      choose(layer);
      found = true;
    }
    if (!found) {
      error = std::string(option) + " \"" + name + "\": the map has no layer of that name";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ChooseLayers(Map& map, const std::vector<std::string>& hide, const std::vector<std::string>& collision,
                  std::string& error) {
  // Hiding runs first and a failure there skips the collision names. Layers changed before the
  // failing name stay changed.
  return EachNamed(map, hide, "--hide-layer", [](Layer& layer) { layer.visible = false; }, error) &&
         EachNamed(map, collision, "--collision-layer", [](Layer& layer) { layer.collision = true; }, error);
}

}  // namespace tiled
