#include "content/tiled/image_layer.h"

#include <algorithm>
#include <cmath>

#include "content/tiled/layer_paint.h"
#include "content/tiled/resample.h"

namespace tiled {

namespace {

// Image layer pictures beyond this are refused, as tile images are.
constexpr int32_t kMaxPictureSide = 4096;
// A layer covers at most this many of our pixels: they all end up in a sprite file.
constexpr int64_t kMaxLayerPixels = int64_t{16} * 1024 * 1024;

// Where the layer's pixels go along one axis, in our pixels: the picture once at `offset`, or,
// repeated, the map's whole extent.
struct Span {
  int64_t first = 0;
  int64_t end = 0;  // exclusive
};

Span LayerSpan(bool repeat, double offset, int32_t size, double scale, int64_t mapExtent) {
  if (repeat) return {0, mapExtent};
  return {static_cast<int64_t>(std::floor(offset * scale)), static_cast<int64_t>(std::ceil((offset + size) * scale))};
}

// Source pixel k of the picture, repeated or not; -1 outside a picture that does not repeat.
int32_t SourceIndex(int64_t k, int32_t size, bool repeat) {
  if (repeat) return static_cast<int32_t>(((k % size) + size) % size);
  return k >= 0 && k < size ? static_cast<int32_t>(k) : -1;
}

}  // namespace

bool CutImageLayer(const Map& map, const Layer& layer, double scaleX, double scaleY, content::PictureBudget& budget,
                   const std::function<bool(ImagePiece&& piece, std::string& error)>& take, std::string& error) {
  const uint8_t alpha = OpacityByte(layer.opacity);
  if (layer.imagePath.empty() || alpha == 0) return true;
  const std::string where = map.path + ": image layer \"" + layer.name + "\": ";
  content::RgbaImage picture;
  if (!content::ReadPngFile(layer.imagePath, picture, error, budget.PixelsLeft())) {
    error = where + "image " + layer.imagePath + ": " + error;
    return false;
  }
  content::PictureCharge held(budget);
  if (!held.Take(picture.rgba.size(), where + "image " + layer.imagePath, error)) return false;
  if (picture.width <= 0 || picture.height <= 0) return true;
  if (layer.hasTransparentColor) {
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
      const uint32_t rgb = uint32_t{picture.rgba[i]} << 16 | uint32_t{picture.rgba[i + 1]} << 8 | picture.rgba[i + 2];
      if (rgb == layer.transparentColor) picture.rgba[i + 3] = 0;
    }
  }
  if (picture.width > kMaxPictureSide || picture.height > kMaxPictureSide) {
    error = where + "image " + layer.imagePath + " is larger than " + std::to_string(kMaxPictureSide) +
            " pixels a side";
    return false;
  }
  // Tiled draws an isometric map in a box of (width + height) half tiles each way; ours are
  // 20 x 10 pixels.
  const int64_t halfTiles = int64_t{map.width} + map.height;
  const Span across = LayerSpan(layer.repeatX, layer.offsetX, picture.width, scaleX, halfTiles * 20);
  const Span down = LayerSpan(layer.repeatY, layer.offsetY, picture.height, scaleY, halfTiles * 10);
  if ((across.end - across.first) * (down.end - down.first) > kMaxLayerPixels) {
    error = where + "covers more than " + std::to_string(kMaxLayerPixels) + " pixels once scaled";
    return false;
  }
  // Pieces small enough that the source behind one stays a few megabytes at any scale.
  const int64_t side = std::clamp<int64_t>(static_cast<int64_t>(1024 * std::min(scaleX, scaleY)), 16, kImagePieceSide);

  for (int64_t top = down.first; top < down.end; top += side) {
    for (int64_t left = across.first; left < across.end; left += side) {
      const int64_t width = std::min(side, across.end - left);
      const int64_t height = std::min(side, down.end - top);
      // The picture's pixels behind the piece, one more each side for the filter.
      const int64_t k0 = static_cast<int64_t>(std::floor(left / scaleX - layer.offsetX)) - 1;
      const int64_t k1 = static_cast<int64_t>(std::ceil((left + width) / scaleX - layer.offsetX)) + 1;
      const int64_t j0 = static_cast<int64_t>(std::floor(top / scaleY - layer.offsetY)) - 1;
      const int64_t j1 = static_cast<int64_t>(std::ceil((top + height) / scaleY - layer.offsetY)) + 1;
      content::RgbaImage source;
      source.width = static_cast<int32_t>(k1 - k0);
      source.height = static_cast<int32_t>(j1 - j0);
      const double sourceLeft = (layer.offsetX + static_cast<double>(k0)) * scaleX - static_cast<double>(left);
      const double sourceTop = (layer.offsetY + static_cast<double>(j0)) * scaleY - static_cast<double>(top);
      // The source behind the piece, its resampling and the piece itself, while they are held.
      content::PictureCharge working(budget);
      const ResampledArea area = ResampledBounds(source.width, source.height, sourceLeft, sourceTop, scaleX, scaleY);
      const uint64_t pieceBytes = uint64_t(source.width) * uint64_t(source.height) * 4 +
                                  ResampleBytes(source.width, source.height, area) + uint64_t(width * height) * 4;
      if (!working.Take(pieceBytes, where + "a piece of the picture", error)) return false;
      source.rgba.assign(static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4, 0);
      for (int64_t j = j0; j < j1; ++j) {
        const int32_t sy = SourceIndex(j, picture.height, layer.repeatY);
        if (sy < 0) continue;
        for (int64_t k = k0; k < k1; ++k) {
          const int32_t sx = SourceIndex(k, picture.width, layer.repeatX);
          if (sx < 0) continue;
          std::copy_n(&picture.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(picture.width) + static_cast<size_t>(sx)) * 4], 4,
                      &source.rgba[(static_cast<size_t>(j - j0) * static_cast<size_t>(source.width) + static_cast<size_t>(k - k0)) * 4]);
        }
      }
      int32_t originX = 0;
      int32_t originY = 0;
      const content::RgbaImage scaled = Resample(source, sourceLeft, sourceTop, scaleX, scaleY, originX, originY);
      ImagePiece piece;
      piece.image.width = static_cast<int32_t>(width);
      piece.image.height = static_cast<int32_t>(height);
      piece.image.rgba.assign(static_cast<size_t>(width * height) * 4, 0);
      bool drawn = false;
      for (int32_t y = 0; y < piece.image.height; ++y) {
        const int32_t fromY = y - originY;
        if (fromY < 0 || fromY >= scaled.height) continue;
        for (int32_t x = 0; x < piece.image.width; ++x) {
          const int32_t fromX = x - originX;
          if (fromX < 0 || fromX >= scaled.width) continue;
          const uint8_t* from = &scaled.rgba[(static_cast<size_t>(fromY) * static_cast<size_t>(scaled.width) + static_cast<size_t>(fromX)) * 4];
          std::copy_n(from, 4, &piece.image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]);
          drawn = drawn || from[3] != 0;
        }
      }
      if (!drawn) continue;
      PaintLayerLook(piece.image, alpha, layer.tint);
      // The nearest tile of the map: its drawing point, the diamond's centre, lies at
      // ((x - y + height) * 20, (x + y) * 10 + 10) of ours.
      const double centreX = static_cast<double>(left) + static_cast<double>(width) / 2;
      const double centreY = static_cast<double>(top) + static_cast<double>(height) / 2;
      const double acrossTiles = centreX / 20 - map.height;
      const double downTiles = (centreY - 10) / 10;
      piece.tileX = static_cast<int32_t>(std::clamp<double>(std::round((downTiles + acrossTiles) / 2), 0, map.width - 1));
      piece.tileY = static_cast<int32_t>(std::clamp<double>(std::round((downTiles - acrossTiles) / 2), 0, map.height - 1));
      const int64_t drawX = (int64_t{piece.tileX} - piece.tileY + map.height) * 20;
      const int64_t drawY = (int64_t{piece.tileX} + piece.tileY) * 10 + 10;
      const int64_t originFromX = left - drawX;
      const int64_t originFromY = top - drawY;
      if (originFromX < INT16_MIN + 1 || originFromX > INT16_MAX || originFromY < INT16_MIN + 1 || originFromY > INT16_MAX) {
        error = where + "the picture lies too far from the map to hang on one of its tiles";
        return false;
      }
      piece.originX = static_cast<int32_t>(originFromX);
      piece.originY = static_cast<int32_t>(originFromY);
      if (!take(std::move(piece), error)) return false;
    }
  }
  return true;
}

}  // namespace tiled
