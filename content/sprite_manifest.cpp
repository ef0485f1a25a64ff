/*
 * Turns a JSON manifest into a SpriteFile: actions with a name and a direction, holding frames cut
 * from PNG images. The text is parsed into a JSON tree, which ManifestCompiler walks from the top
 * through the actions to the frames, handing down a copy of the settings at each level. Image
 * files are decoded once and shared by the frames that use them, and images and frames draw on one
 * budget. The first problem ends the compile with a single line that names the field, and the
 * sprite is then emptied so that no half-built one reaches the caller.
 */
#include "content/sprite_manifest.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "content/image_frame.h"
#include "content/picture_budget.h"
#include "content/png_image.h"
#include "fileio/file_reader.h"
#include "fileio/message_text.h"

namespace content {
namespace {

using Json = nlohmann::json;

// Rows in a direction sheet, and the directionKey values 0 to 7 made from them. Actions with a
// "frames" list are not bound to this: their direction may be any 32-bit number.
constexpr int32_t kDirections = 8;
constexpr size_t kMaxNameLength = 32;  // the name field is 33 bytes with its terminator

// Frame settings may be given at the top of the manifest, on an action or on a frame; the
// innermost wins.
struct FrameSettings {
  // These values hold when no level of the manifest gives the setting.
  int32_t delay = 100;
  int16_t anchorX = 0;
  int16_t anchorY = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint32_t flags = 0;
  uint32_t colorKeyRgb = 0xF800F8;  // survives both pixel formats unchanged
  bool translucent = false;
  std::string sheet;       // for frames that name a cell
  std::string sheetField;  // where the sheet was named, for messages
  // 0 means no "cellSize" was given; ReadSettings accepts nothing below 1, so a given size cannot
  // be mistaken for it. Width and height are set together, so testing one is enough.
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
};

// Must name the same keys that ReadSettings looks up. A setting added there but not here is
// refused as an unknown field; one added here alone is accepted and silently has no effect.
// ReadSheetAction keeps a list of its own, which needs the same care.
const char* const kSettingKeys[] = {"delay", "anchor", "offset", "flags", "colorKey", "translucent", "sheet",
                                    "cellSize"};

// Builds the path shown in messages: "actions[0]" and "delay" give "actions[0].delay", while at
// the top, where `where` is empty, it is just "delay".
std::string Field(const std::string& where, const std::string& key) {
  return where.empty() ? key : where + "." + key;
}

// Text from the manifest stays on one line in a message.
std::string Quoted(const std::string& text) { return "\"" + fileio::OneLine(text) + "\""; }

// Only the parse error's words; the DOM parser without exceptions gives none.
class ParseErrorSax : public nlohmann::json_sax<Json> {
 public:
  // Stays empty unless the parser reports an error.
  std::string message;
  // The handlers for values return true, which tells the parser to go on, so it reaches the place
  // of the error with nothing stored on the way.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // Copied, because the exception belongs to the parser and is gone after the call.
    message = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (const auto close = message.find("] "); message.rfind("[json.", 0) == 0 && close != std::string::npos)
      message.erase(0, close + 2);
    // Ends the parse, so the message kept is that of the first error.
    return false;
  }
};

// Compiles one manifest. The image cache, the names seen, the budget and the error all build up
// during Compile, so each manifest gets a new object. The readers share one convention: a false or
// null result means Fail has already stored the message, and callers just pass the failure up
// without adding to it.
class ManifestCompiler {
 public:
  ManifestCompiler(std::string displayName, std::filesystem::path baseFolder)
      : name_(std::move(displayName)), base_(std::move(baseFolder)) {}

  // The order matters: pixelFormat and the top settings are read before the actions, because
  // frames are converted to sprite.pixelFormat as they are read and start from those settings.
  // Actions are appended to `sprite` as they are finished, so after a failure it may hold the
  // earlier ones; the caller clears it.
  bool Compile(const Json& root, SpriteFile& sprite) {
    if (!root.is_object()) return Fail("", "the manifest must be a JSON object");
    if (!CheckKeys(root, "", {"pixelFormat", "actions"})) return false;
    int64_t format = 1;
    if (const auto it = root.find("pixelFormat"); it != root.end() && !ReadInt(*it, "pixelFormat", 0, 1, format))
      return false;
    sprite.pixelFormat = static_cast<uint8_t>(format);
    FrameSettings settings;
    if (!ReadSettings(root, "", settings)) return false;

    const auto actions = root.find("actions");
    if (actions == root.end()) return Fail("actions", "missing");
    if (!actions->is_array() || actions->empty()) return Fail("actions", "must be a list of at least one action");
    for (size_t i = 0; i < actions->size(); ++i) {
      const Json& action = (*actions)[i];
      const std::string where = "actions[" + std::to_string(i) + "]";
      if (!action.is_object()) return Fail(where, "must be an object");
      // The key "directionSheet" alone decides the kind of action. One that also has "frames" or
      // "direction" is then refused as having an unknown field, so the two forms cannot be mixed.
      const bool ok = action.contains("directionSheet") ? ReadSheetAction(action, where, settings, sprite)
                                                        : ReadListAction(action, where, settings, sprite);
      if (!ok) return false;
    }
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  // Returns false so that a reader can report and leave in one statement. The line reads like
  // "hero.json: actions[0].name: missing"; with an empty `where` the middle part is left out.
  bool Fail(const std::string& where, const std::string& what) {
    error_ = name_ + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
  }

  // Refuses keys nobody reads, so a misspelt "dealy" stops the compile instead of quietly leaving
  // the default delay in place. With settingsAllowed the keys of kSettingKeys are accepted besides
  // `allowed`.
  bool CheckKeys(const Json& object, const std::string& where, std::initializer_list<const char*> allowed,
                 bool settingsAllowed = true) {
    for (const auto& item : object.items()) {
      bool known = false;
      for (const char* key : allowed) known = known || item.key() == key;
      if (settingsAllowed)
        for (const char* key : kSettingKeys) known = known || item.key() == key;
      if (!known) return Fail(Field(where, fileio::OneLine(item.key())), "unknown field");
    }
    return true;
  }

  // Reads a whole number within min and max, both included; `out` is written only on success. The
  // parser stores numbers without a minus sign as unsigned and negative ones as signed, hence the
  // two branches.
  bool ReadInt(const Json& value, const std::string& field, int64_t min, int64_t max, int64_t& out) {
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (value.is_number_unsigned()) {
      const uint64_t v = value.get<uint64_t>();
      // The upper bound is compared unsigned, before the cast: 18446744073709551615 would turn
      // into -1 as int64_t and could pass a negative `min`. This needs a `max` that is not
      // negative.
      if (v > static_cast<uint64_t>(max) || static_cast<int64_t>(v) < min) return Fail(field, "must be " + range);
      out = static_cast<int64_t>(v);
      return true;
    }
    // A number written with a fraction or an exponent, such as 2.0, is held as floating point and
    // is refused here even when its value is whole.
    if (!value.is_number_integer()) return Fail(field, "must be " + range);
    const int64_t v = value.get<int64_t>();
    if (v < min || v > max) return Fail(field, "must be " + range);
    out = v;
    return true;
  }

  bool ReadIntPair(const Json& value, const std::string& field, int64_t min, int64_t max, int64_t& a, int64_t& b) {
    if (!value.is_array() || value.size() != 2)
      return Fail(field, "must be a pair [x, y] of whole numbers from " + std::to_string(min) + " to " +
                             std::to_string(max));
    // The elements are named on their own, so a bad y of an anchor is reported as "anchor[1]".
    return ReadInt(value[0], field + "[0]", min, max, a) && ReadInt(value[1], field + "[1]", min, max, b);
  }

  bool ReadText(const Json& value, const std::string& field, std::string& out) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
      return Fail(field, "must be a non-empty string");
    out = value.get<std::string>();
    return true;
  }

  // Overwrites in `s` just the settings present in `object`, which is how the innermost level
  // wins: with a delay of 80 at the top and 120 on one frame, that frame gets 120 and its
  // neighbours keep 80. Callers run CheckKeys first, since unknown keys are passed over here. The
  // ranges given to ReadInt match the fields, so the casts lose nothing.
  bool ReadSettings(const Json& object, const std::string& where, FrameSettings& s) {
    int64_t a = 0;
    int64_t b = 0;
    if (const auto it = object.find("delay"); it != object.end()) {
      if (!ReadInt(*it, Field(where, "delay"), 0, INT32_MAX, a)) return false;
      s.delay = static_cast<int32_t>(a);
    }
    if (const auto it = object.find("anchor"); it != object.end()) {
      if (!ReadIntPair(*it, Field(where, "anchor"), INT16_MIN, INT16_MAX, a, b)) return false;
      s.anchorX = static_cast<int16_t>(a);
      s.anchorY = static_cast<int16_t>(b);
    }
    if (const auto it = object.find("offset"); it != object.end()) {
      if (!ReadIntPair(*it, Field(where, "offset"), INT16_MIN, INT16_MAX, a, b)) return false;
      s.offsetX = static_cast<int16_t>(a);
      s.offsetY = static_cast<int16_t>(b);
    }
    if (const auto it = object.find("flags"); it != object.end()) {
      if (!ReadInt(*it, Field(where, "flags"), 0, UINT32_MAX, a)) return false;
      s.flags = static_cast<uint32_t>(a);
    }
    if (const auto it = object.find("colorKey"); it != object.end()) {
      const std::string field = Field(where, "colorKey");
      // Something other than a string becomes empty text, which fails the length test below, so
      // one message serves both mistakes.
      const std::string text = it->is_string() ? it->get<std::string>() : std::string();
      bool ok = text.size() == 7 && text[0] == '#';
      // std::stoul would take a sign, a space or a "0x" prefix and throw when it finds no digit,
      // so the six characters are checked first. "#F800F8" then gives 0xF800F8.
      for (size_t i = 1; ok && i < text.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
      if (!ok) return Fail(field, "must be a colour \"#RRGGBB\"");
      s.colorKeyRgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    }
    if (const auto it = object.find("translucent"); it != object.end()) {
      if (!it->is_boolean()) return Fail(Field(where, "translucent"), "must be true or false");
      s.translucent = it->get<bool>();
    }
    if (const auto it = object.find("sheet"); it != object.end()) {
      if (!ReadText(*it, Field(where, "sheet"), s.sheet)) return false;
      // Kept with the sheet because frames inherit both: a sheet named at the top that cannot be
      // read is reported at "sheet", not at the frame that first used it.
      s.sheetField = Field(where, "sheet");
    }
    if (const auto it = object.find("cellSize"); it != object.end()) {
      // Checked against the frame limit here, so the message names this field.
      if (!ReadIntPair(*it, Field(where, "cellSize"), 1, INT32_MAX, a, b)) return false;
      if (a > kMaxFrameSide || b > kMaxFrameSide)
        return Fail(Field(where, "cellSize"), std::to_string(a) + " x " + std::to_string(b) +
                                                  " pixels is larger than " + std::to_string(kMaxFrameSide) +
                                                  " a side, the most a frame can have");
      s.cellWidth = static_cast<int32_t>(a);
      s.cellHeight = static_cast<int32_t>(b);
    }
    return true;
  }

  bool ReadName(const Json& action, const std::string& where, std::string& name) {
    const auto it = action.find("name");
    if (it == action.end()) return Fail(Field(where, "name"), "missing");
    if (!ReadText(*it, Field(where, "name"), name)) return false;
    // Counts bytes, not letters: 17 letters of two UTF-8 bytes each make 34 and are refused.
    if (name.size() > kMaxNameLength)
      return Fail(Field(where, "name"), Quoted(name) + " is " + std::to_string(name.size()) +
                                            " bytes long; an action name has at most 32");
    if (name.find('\0') != std::string::npos) return Fail(Field(where, "name"), "must not hold a zero byte");
    return true;
  }

  // The image, read once however many frames use it; null after a failure.
  const RgbaImage* Image(const std::string& file, const std::string& field) {
    // An absolute `file` replaces the base folder, by the rule of the path operator. The path is
    // not normalised, so "a.png" and "./a.png" count as two images, read and charged separately.
    const std::string path = (base_ / file).string();
    if (const auto it = images_.find(path); it != images_.end()) return &it->second;
    RgbaImage image;
    std::string why;
    // The limit makes an image too large for the rest of the budget fail before its pixels are
    // decoded.
    if (!ReadPngFile(path, image, why, budget_.PixelsLeft())) {
      Fail(field, "cannot read " + Quoted(file) + ": " + why);
      return nullptr;
    }
    // Charged after the read, when the size is known. Later uses return from the cache above and
    // cost nothing more.
    budget_.Take(uint64_t(image.width) * uint64_t(image.height) * 4, Quoted(file), why);
    // Elements of a std::map stay where they are when others are added, so the pointers handed out
    // remain valid for the life of the compiler.
    return &images_.emplace(path, std::move(image)).first->second;
  }

  // Copies the settings into the frame, charges the budget, then converts the pixels inside
  // `rect`. Callers see to it that `rect` lies within the image.
  bool MakeFrame(const RgbaImage& image, const std::string& file, const ImageRect& rect, const FrameSettings& s,
                 uint8_t pixelFormat, const std::string& where, SpriteFileFrame& frame) {
    frame.delay = s.delay;
    frame.flags = s.flags;
    frame.anchorX = s.anchorX;
    frame.anchorY = s.anchorY;
    frame.offsetX = s.offsetX;
    frame.offsetY = s.offsetY;
    FramePixelOptions options;
    options.pixelFormat = pixelFormat;
    options.colorKeyRgb = s.colorKeyRgb;
    options.translucent = s.translucent;
    std::string why;
    // Each frame holds pixels of its own until the file is written: 4 bytes a pixel, and its
    // plane one more.
    const uint64_t pixels = uint64_t(std::max(rect.width, 0)) * uint64_t(std::max(rect.height, 0));
    // Charged before the conversion, so a frame over the budget is refused before its pixels are
    // made. A translucent frame of 100 x 50 takes 5000 * 5 = 25000 bytes, an opaque one 20000.
    if (!budget_.Take(pixels * (s.translucent ? 5 : 4), "the frame of " + Quoted(file), why))
      return Fail(where, why);
    if (!ImageToFramePixels(image, rect, options, frame, why))
      return Fail(Field(where, "colorKey"), why + " of " + Quoted(file));
    return true;
  }

  // Adds a finished action, unless its pair of name and direction is taken. The same name with
  // another direction is fine, which is what lets a direction sheet add eight actions under one
  // name.
  bool AddAction(SpriteFileAction action, const std::string& where, SpriteFile& sprite) {
    const auto key = std::make_pair(action.name, action.directionKey);
    if (const auto it = seen_.find(key); it != seen_.end())
      return Fail(where, Quoted(action.name) + " with direction " + std::to_string(action.directionKey) +
                             " is already " + it->second + "; the client would only ever find the first");
    seen_.emplace(key, where);
    sprite.actions.push_back(std::move(action));
    return true;
  }

  // `settings` comes by value: what this action changes reaches its own frames but not the next
  // action.
  bool ReadListAction(const Json& json, const std::string& where, FrameSettings settings, SpriteFile& sprite) {
    if (!CheckKeys(json, where, {"name", "direction", "frames"})) return false;
    SpriteFileAction action;
    if (!ReadName(json, where, action.name)) return false;
    int64_t direction = 0;
    const auto dir = json.find("direction");
    if (dir == json.end()) return Fail(Field(where, "direction"), "missing");
    if (!ReadInt(*dir, Field(where, "direction"), INT32_MIN, INT32_MAX, direction)) return false;
    action.directionKey = static_cast<int32_t>(direction);
    // Has to come before the frames are read, since they start from the action's settings.
    if (!ReadSettings(json, where, settings)) return false;

    const auto frames = json.find("frames");
    if (frames == json.end()) return Fail(Field(where, "frames"), "missing");
    if (!frames->is_array() || frames->empty())
      return Fail(Field(where, "frames"), "must be a list of at least one frame");
    for (size_t i = 0; i < frames->size(); ++i) {
      const std::string frameWhere = Field(where, "frames[" + std::to_string(i) + "]");
      SpriteFileFrame frame;
      if (!ReadFrame((*frames)[i], frameWhere, settings, sprite.pixelFormat, frame)) return false;
      action.frames.push_back(std::move(frame));
    }
    // Added after its last frame has been read, so an action in `sprite` has all its frames.
    return AddAction(std::move(action), where, sprite);
  }

  bool ReadFrame(const Json& json, const std::string& where, FrameSettings settings, uint8_t pixelFormat,
                 SpriteFileFrame& frame) {
    if (!json.is_object()) return Fail(where, "must be an object");
    if (!CheckKeys(json, where, {"image", "cell"}) || !ReadSettings(json, where, settings)) return false;
    const auto image = json.find("image");
    const auto cell = json.find("cell");
    // True when both are missing and also when both are present, so exactly one gets through.
    if ((image == json.end()) == (cell == json.end()))
      return Fail(where, "needs either \"image\" or \"cell\" (a cell of \"sheet\")");

    if (image != json.end()) {
      std::string file;
      if (!ReadText(*image, Field(where, "image"), file)) return false;
      const RgbaImage* pixels = Image(file, Field(where, "image"));
      return pixels != nullptr &&
             MakeFrame(*pixels, file, {0, 0, pixels->width, pixels->height}, settings, pixelFormat, where, frame);
    }

    int64_t column = 0;
    int64_t row = 0;
    if (!ReadIntPair(*cell, Field(where, "cell"), 0, INT32_MAX, column, row)) return false;
    // Tested here rather than where settings are read, because the sheet and the cell size may
    // come from different levels and matter just for frames that name a cell.
    if (settings.sheet.empty())
      return Fail(Field(where, "cell"), "no \"sheet\" is given for it (on the frame, its action or the top)");
    if (settings.cellWidth == 0)
      return Fail(Field(where, "cell"), "no \"cellSize\" is given for it (on the frame, its action or the top)");
    const RgbaImage* sheet = Image(settings.sheet, settings.sheetField);
    if (sheet == nullptr) return false;
    // Worked out in 64 bits, since a column may be as large as INT32_MAX. Cell [3, 1] of 64 x 48
    // cells starts at x = 192, y = 48, so the sheet must be at least 256 x 96 pixels.
    const int64_t x = column * settings.cellWidth;
    const int64_t y = row * settings.cellHeight;
    if (x + settings.cellWidth > sheet->width || y + settings.cellHeight > sheet->height)
      return Fail(Field(where, "cell"), "[" + std::to_string(column) + ", " + std::to_string(row) + "] of " +
                                            std::to_string(settings.cellWidth) + " x " +
                                            std::to_string(settings.cellHeight) + " cells lies outside " +
                                            Quoted(settings.sheet) + " (" + std::to_string(sheet->width) + " x " +
                                            std::to_string(sheet->height) + " pixels)");
    // The check above keeps x and y below the sheet's own 32-bit size, so the casts are exact.
    const ImageRect rect{static_cast<int32_t>(x), static_cast<int32_t>(y), settings.cellWidth, settings.cellHeight};
    return MakeFrame(*sheet, settings.sheet, rect, settings, pixelFormat, where, frame);
  }

  // One line for a whole figure: row d of the sheet is direction d, its columns the frames.
  bool ReadSheetAction(const Json& json, const std::string& where, FrameSettings settings, SpriteFile& sprite) {
    // "sheet" and "cellSize" are refused on such an action, because its cells follow from the size
    // of the image and frameCount. Values for them inherited from the top are simply not used.
    if (!CheckKeys(json, where, {"name", "directionSheet", "frameCount", "walkOffsets", "delay", "anchor", "offset",
                                 "flags", "colorKey", "translucent"},
                   /*settingsAllowed=*/false))
      return false;
    std::string name;
    std::string file;
    // The result of find is used unchecked because Compile calls this only for an action that
    // contains "directionSheet".
    if (!ReadName(json, where, name) || !ReadText(*json.find("directionSheet"), Field(where, "directionSheet"), file) ||
        !ReadSettings(json, where, settings))
      return false;
    int64_t frameCount = 0;
    const auto count = json.find("frameCount");
    if (count == json.end()) return Fail(Field(where, "frameCount"), "missing");
    if (!ReadInt(*count, Field(where, "frameCount"), 1, INT32_MAX, frameCount)) return false;
    bool walkOffsets = false;
    if (const auto it = json.find("walkOffsets"); it != json.end()) {
      if (!it->is_boolean()) return Fail(Field(where, "walkOffsets"), "must be true or false");
      walkOffsets = it->get<bool>();
    }

    const RgbaImage* sheet = Image(file, Field(where, "directionSheet"));
    if (sheet == nullptr) return false;
    // The cells must come out whole: 320 x 512 pixels with a frameCount of 5 cut into cells of 64
    // x 64. Past this test frameCount is no larger than the width, so it fits the 32-bit cast
    // below.
    if (sheet->width % frameCount != 0 || sheet->height % kDirections != 0 || sheet->width < frameCount)
      return Fail(Field(where, "directionSheet"),
                  Quoted(file) + " is " + std::to_string(sheet->width) + " x " + std::to_string(sheet->height) +
                      " pixels, which does not cut into 8 rows of " + std::to_string(frameCount) + " equal cells");
    const int32_t cellWidth = sheet->width / static_cast<int32_t>(frameCount);
    const int32_t cellHeight = sheet->height / kDirections;

    // The tile steps of the directions 0..7; on the screen a step in x is (20, 10) and one in
    // y is (20, -10).
    constexpr int32_t kDx[kDirections] = {1, 1, 0, -1, -1, -1, 0, 1};
    // Read with kDx as pairs: direction 0 is (1, 0), which is (20, 10) on the screen; direction 1
    // is (1, 1), or (40, 0); direction 3 is (-1, 1), or (0, -20).
    constexpr int32_t kDy[kDirections] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int32_t direction = 0; direction < kDirections; ++direction) {
      SpriteFileAction action;
      action.name = name;
      action.directionKey = direction;
      for (int32_t i = 0; i < frameCount; ++i) {
        // A new copy for each frame, so the walk offset is added to the action's own offset and
        // does not pile up from frame to frame.
        FrameSettings cell = settings;
        if (walkOffsets) {
          // The figure crosses one tile over the run, so the step ends where the map puts it.
          const double sx = (kDx[direction] + kDy[direction]) * 20.0;
          const double sy = (kDx[direction] - kDy[direction]) * 10.0;
          // Frame i is moved by i / frameCount of the step: the first not at all, and the last one
          // share short of the full tile. With 4 frames in direction 0, x grows by 0, 5, 10, 15
          // and y by 0, 3, 5, 8, as halves round away from zero.
          cell.offsetX = static_cast<int16_t>(cell.offsetX + std::lround(sx * i / static_cast<double>(frameCount)));
          cell.offsetY = static_cast<int16_t>(cell.offsetY + std::lround(sy * i / static_cast<double>(frameCount)));
        }
        SpriteFileFrame frame;
        // In 64 x 64 cells, frame 2 of direction 3 starts at (128, 192).
        const ImageRect rect{i * cellWidth, direction * cellHeight, cellWidth, cellHeight};
        if (!MakeFrame(*sheet, file, rect, cell, sprite.pixelFormat, where, frame)) return false;
        action.frames.push_back(std::move(frame));
      }
      if (!AddAction(std::move(action), where, sprite)) return false;
    }
    return true;
  }

  std::string name_;
  std::filesystem::path base_;
  std::string error_;
  // Decoded images by joined path, kept until the compiler goes because frames are cut from them
  // at various times.
  std::map<std::string, RgbaImage> images_;
  // Name and direction of the actions added so far, with the place in the manifest each came from,
  // for the message about a duplicate.
  std::map<std::pair<std::string, int32_t>, std::string> seen_;
  // One budget for the whole manifest, shared by decoded images and the frames made from them.
  PictureBudget budget_;
};

}  // namespace

bool CompileSpriteManifestText(const std::string& text, const std::string& displayName,
                               const std::string& baseFolder, SpriteFile& sprite, std::string& error) {
  sprite = SpriteFile{};
  const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    ParseErrorSax sax;
    // A second pass over the same text, made just after a failure, to get the words for it. Its
    // result is known to be false and is not looked at.
    Json::sax_parse(text, &sax);
    error = displayName + ": not valid JSON: " + sax.message;
    return false;
  }
  ManifestCompiler compiler(displayName, baseFolder);
  if (!compiler.Compile(root, sprite)) {
    error = compiler.error();
    sprite = SpriteFile{};
    return false;
  }
  return true;
}

bool CompileSpriteManifest(const std::string& manifestPath, SpriteFile& sprite, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!fileio::ReadFileBytes(manifestPath, bytes, why)) {
    error = manifestPath + ": cannot read: " + why;
    return false;
  }
  // An empty file gives empty text, which is then reported as not valid JSON.
  const std::string text(bytes.begin(), bytes.end());
  // Images are found relative to the manifest, not to the working directory. For a bare file name
  // the folder is empty, and the two are the same.
  const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
  return CompileSpriteManifestText(text, manifestPath, folder.string(), sprite, error);
}

}  // namespace content
