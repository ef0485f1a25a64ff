// The one place that picks a Tiled file's form: by the ending of its name.
#include "content/tiled/tiled_document.h"

#include <filesystem>

#include "content/tiled/tileset_files.h"

namespace tiled {

bool IsJsonFile(const std::string& path, FileKind kind) {
  // extension() gives the last ending with its dot, and the comparisons heed case: "town.v2.tmj"
  // is JSON, "town.TMJ" is XML.
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".json") return true;
  switch (kind) {
    case FileKind::kMap:
      return extension == ".tmj";
    case FileKind::kTileset:
      return extension == ".tsj";
    case FileKind::kTemplate:
      return extension == ".tj";
  }
  // Reached just by a `kind` outside the enumerators.
  return false;
}

std::unique_ptr<Document> OpenTiledFile(const std::string& path, FileKind kind, std::string& error) {
  std::vector<uint8_t> bytes;
  // `bytes` is freed on return, so the documents both parsers make must not point into it.
  if (!ReadTiledFile(path, bytes, error)) return nullptr;
  return IsJsonFile(path, kind) ? ParseJsonDocument(path, bytes.data(), bytes.size(), kind, error)
                                : ParseXmlDocument(path, bytes.data(), bytes.size(), kind, error);
}

}  // namespace tiled
