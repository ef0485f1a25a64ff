// Owning handles for the SDL objects the host creates.
#pragma once

#include <SDL.h>

#include <memory>

namespace platform::sdl {

// Lets unique_ptr destroy SDL windows, renderers and textures on reset or scope exit; an empty
// handle skips its deleter.
struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
// Must run before the texture's renderer is destroyed, because SDL_DestroyRenderer frees that
// renderer's textures too.
struct TextureDeleter {
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

}  // namespace platform::sdl
