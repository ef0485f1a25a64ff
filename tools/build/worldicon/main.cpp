// worldicon OUT.png: the program's icon, drawn from the sample world's own art: the figure
// standing on a tile of grass, pixel-doubled twice so it stays sharp at 256 x 256.
#include <cstdio>
#include <vector>

#include "cli/command_line.h"
#include "content/png_image.h"
#include "world_sprites.h"

namespace {

constexpr int kSize = 64;   // the drawing, in the world's own pixels
constexpr int kZoom = 4;    // whole factor up to the icon's size
constexpr int kGroundX = 32, kGroundY = 55;  // where the tile's drawing point lies
constexpr int32_t kFacingViewer = 7;         // the "walk" direction that looks down the screen

// Straight (not premultiplied) alpha over an ARGB canvas.
void Over(uint32_t& destination, uint32_t color, uint32_t alpha) {
  const uint32_t below = destination >> 24;
  const uint32_t outAlpha = alpha + below * (255 - alpha) / 255;
  if (outAlpha == 0) return;
  uint32_t result = outAlpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t top = (color >> shift) & 0xFF;
    const uint32_t under = (destination >> shift) & 0xFF;
    const uint32_t mixed = (top * alpha + under * below * (255 - alpha) / 255) / outAlpha;
    result |= (mixed > 255 ? 255 : mixed) << shift;
  }
  destination = result;
}

// One frame with its anchor on (x, y); colour-keyed pixels stay clear, a translucent frame's
// plane gives each pixel's opacity.
void Draw(std::vector<uint32_t>& canvas, const SpriteFileFrame& frame, int x, int y) {
  for (int row = 0; row < frame.height; ++row) {
    for (int column = 0; column < frame.width; ++column) {
      const int cx = x - frame.anchorX + column;
      const int cy = y - frame.anchorY + row;
      if (cx < 0 || cy < 0 || cx >= kSize || cy >= kSize) continue;
      const size_t i = static_cast<size_t>(row) * frame.width + column;
      const uint32_t color = frame.pixels[i] & 0xFFFFFF;
      if (color == (frame.colorKey & 0xFFFFFF)) continue;
      const uint32_t alpha = frame.plane.empty() ? 255 : frame.plane[i];
      Over(canvas[static_cast<size_t>(cy) * kSize + cx], color, alpha);
    }
  }
}

}  // namespace

const char kUsage[] =
    "usage: worldicon OUT.png\n"
    "Draws the program's 256 x 256 icon from the sample world's art into OUT.png.\n";

int main(int argc, char** argv) {
  int exitCode = 0;
  const auto args = cli::Parse(argc, argv, {}, 1, 1, "worldicon", kUsage, exitCode);
  if (!args) return exitCode;
  const std::string& output = args->positional[0];
  std::vector<uint32_t> canvas(kSize * kSize, 0);
  Draw(canvas, MakeGroundSprite().actions.at(0).frames.at(0), kGroundX, kGroundY);
  for (const SpriteFileAction& action : MakeWalkerSprite().actions) {
    if (action.directionKey == kFacingViewer) Draw(canvas, action.frames.at(0), kGroundX, kGroundY);
  }
  std::vector<uint32_t> icon(kSize * kZoom * kSize * kZoom);
  for (int y = 0; y < kSize * kZoom; ++y)
    for (int x = 0; x < kSize * kZoom; ++x)
      icon[static_cast<size_t>(y) * kSize * kZoom + x] = canvas[static_cast<size_t>(y / kZoom) * kSize + x / kZoom];
  if (!content::WritePngPixelsFile(output, icon.data(), kSize * kZoom, kSize * kZoom, kSize * kZoom,
                                   content::PngChannels::Rgba)) {
    std::fprintf(stderr, "worldicon: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
