// Arbitrary bytes as a session of window messages and frames on the memory host: typed and
// posted WM_CHAR of any code, input-method results of any bytes, compositions, WM_IME_COMPOSITION
// with any flags, language changes, key and mouse messages with any parameters. They run
// through the real WndProc, PollKeyboard, UpdateAll and Map::Draw of a small world, and after
// every frame the text box must keep its rules:
// - length within its capacity, every byte past the length zero, the language name terminated;
// - Backspace removes exactly the last whole character of the active code page;
// - an input-method result is taken whole, cut after a whole character, or refused, and none
//   of its bytes comes back as a typed character.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/input.h"
#include "app/main_window.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "fileio/byte_reader.h"
#include "fuzz/fuzz_entry.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "render/surface_buffer.h"
#include "sprite/sprite_list_parser.h"
#include "ui/ime_edit_box.h"

namespace {

using platform::HostEvent;

constexpr uint32_t kCodePages[] = {949, 936, 950, 1252, 932};
constexpr int16_t kStartX = 8;
constexpr int16_t kStartY = 8;
// Bounds that keep one input's run short, whatever it asks for.
constexpr int32_t kMaxFramesPerInput = 3000;
constexpr size_t kMaxResultBytes = 320;

// The lead-byte rule, spelled out independently of the text box: the ends of the whole
// characters of `text`, a lead byte without its trail standing alone.
std::vector<size_t> CharacterEnds(uint32_t codePage, const std::string& text) {
  std::vector<size_t> ends;
  for (size_t i = 0; i < text.size();) {
    const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) && i + 1 < text.size();
    i += lead ? 2 : 1;
    ends.push_back(i);
  }
  return ends;
}

// The bytes of the longest run of whole characters that fits in `limit`.
size_t WholePrefix(uint32_t codePage, const std::string& text, size_t limit) {
  size_t whole = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i + step > std::min(limit, text.size())) break;
    i += step;
    whole = i;
  }
  return whole;
}

// A small world written once per process: sprite files in a scratch folder, a 16 x 16 map
// held in memory.
class World {
 public:
  World() {
    char pattern[] = "/tmp/client-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
    WriteSprites();
    std::string list = "6";
    list += " 1 " + folder_ + "/ground.spr";
    list += " 2 " + folder_ + "/walker.spr";
    list += " 3 " + folder_ + "/absent.spr";   // never there: a load that fails every frame
    list += " 4 " + folder_ + "/folder.spr";   // a folder, not a sprite file
    list += " 5 " + folder_ + "/ground.spr";
    list += " 6 .";
    std::filesystem::create_directory(folder_ + "/folder.spr");
    g_map.Sprites().AppendParsed(ParseSpriteList(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
    mapBytes_[0] = EncodeMapFile(MakeMap(/*brokenSprites=*/false));
    mapBytes_[1] = EncodeMapFile(MakeMap(/*brokenSprites=*/true));
  }
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // With broken sprites some object's sprite never loads, so every frame visits every object;
  // without, the frames draw through the view index.
  const std::vector<uint8_t>& MapBytes(bool brokenSprites) const { return mapBytes_[brokenSprites ? 1 : 0]; }

 private:
  void WriteSprites() {
    SpriteFile ground;
    SpriteFileAction stand;
    stand.name = "stand";
    SpriteFileFrame tile;
    tile.width = 8;
    tile.height = 4;
    tile.anchorX = 4;
    tile.anchorY = 2;
    tile.colorKey = 0x00FF00FF;
    tile.hasPixels = true;
    tile.pixels.assign(32, 0x00336633);
    tile.pixels[0] = 0x00FF00FF;
    stand.frames = {tile};
    ground.actions = {stand};
    WriteSpriteFile(folder_ + "/ground.spr", ground);

    // Walks in eight directions, two frames each, with offsets the camera follows; odd
    // directions draw through the flagged entry point with a byte plane.
    SpriteFile walker;
    walker.pixelFormat = 0;
    for (int32_t d = 0; d < 8; ++d) {
      SpriteFileAction walk;
      walk.name = "walk";
      walk.directionKey = d;
      for (int32_t f = 0; f < 2; ++f) {
        SpriteFileFrame frame;
        frame.delay = 20 + 10 * f;
        frame.width = 4;
        frame.height = 6;
        frame.anchorX = 2;
        frame.anchorY = 6;
        frame.offsetX = static_cast<int16_t>(f * (d - 3));
        frame.offsetY = static_cast<int16_t>(f * (2 - d));
        frame.hasPixels = true;
        frame.pixels.assign(24, 0x00C04020 + static_cast<uint32_t>(d));
        if (d % 2 == 1) {
          frame.flags = 1;
          frame.plane.assign(24, static_cast<uint8_t>(d * 30));
        }
        walk.frames.push_back(frame);
      }
      walker.actions.push_back(walk);
    }
    WriteSpriteFile(folder_ + "/walker.spr", walker);
  }

  static MapFile MakeMap(bool brokenSprites) {
    MapFile map;
    map.width = 16;
    map.height = 16;
    map.tiles.resize(256);
    for (int32_t i = 0; i < 256; ++i) {
      const int32_t x = i % 16;
      const int32_t y = i / 16;
      // A wall with a gap, and a border that cannot be walked on.
      map.tiles[i].blocked = (x == 11 && y != 4) || x == 0 || y == 0 ? 1 : 0;
      if (i % 37 == 0) map.tiles[i].extra = {1, 2, 3};
      // Scenery on every eighth tile: enough to draw in depth order, few enough to keep
      // each frame cheap.
      if (i % 8 == 3) {
        const int32_t id = i % 3 == 0 ? 5 : 1;
        map.statics.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), 0, id, "stand", 0});
      }
    }
    // Ids 3, 4 and 6 name a missing file, a folder and "."; 5 is the ground again.
    map.dynamics.push_back({3, 3, 3, 3, 0, brokenSprites ? 3 : 5, "stand", 0});
    map.dynamics.push_back({5, 9, 6, 9, 0, brokenSprites ? 4 : 1, "stand", 0});
    map.dynamics.push_back({12, 12, 12, 12, 0, brokenSprites ? 6 : 5, "stand", 0});
    map.dynamics.push_back({9, 5, 9, 5, 0, 77, "stand", 0});  // an id not in the list
    return map;
  }

  std::string folder_;
  std::vector<uint8_t> mapBytes_[2];
};

HostEvent Event(HostEvent::Kind kind, uint32_t vk = 0, uint32_t typed = 0) {
  HostEvent event;
  event.kind = kind;
  event.vk = vk;
  event.typed = typed;
  return event;
}

HostEvent TextEvent(HostEvent::Kind kind, std::string text) {
  HostEvent event = Event(kind);
  event.text = std::move(text);
  return event;
}

// The input read front to back; past its end every byte reads as 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : reader_(data, size) {}
  bool More() const { return reader_.Remaining() > 0; }
  uint8_t U8() {
    uint8_t value = 0;
    reader_.ReadU8(value);
    return value;
  }
  // Byte by byte, so that a value cut short by the end keeps the bytes that are there.
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  std::string Take(size_t count) {
    count = std::min(count, reader_.Remaining());
    if (count == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(reader_.Take(count)), count);
  }

 private:
  ByteReader reader_;
};

class Session {
 public:
  Session(uint32_t codePage, bool brokenSprites, const World& world) : codePage_(codePage) {
    // A fresh platform and host for every input, as if the client had just started.
    platform::ResetPlatform();
    host_ = std::make_unique<platform::MemoryHost>();
    platform::SetHost(host_.get());
    platform::SetAnsiCodePage(codePage);
    g_fullScreen = false;
    g_hwnd = CreateMainWindow(nullptr);

    g_player.~PlayerCharacter();
    new (&g_player) PlayerCharacter();
    g_map.Clear();
    const std::vector<uint8_t>& mapBytes = world.MapBytes(brokenSprites);
    if (!g_map.Parse(mapBytes.data(), mapBytes.size())) std::abort();
    g_currentMap = &g_map;
    g_pathMap = &g_map;
    g_map.SetCamera(MapCamera{kStartX, kStartY, 0, 0});
    g_player.PlacePlayer(2, kStartX, kStartY);
    g_player.AddCharacter(2, kStartX, kStartY, 0);
    g_editBox = ImeEditBox();
    g_leftButtonHeld = false;
    g_pickedTileX = 0;
    g_pickedTileY = 0;
  }

  // Leaves nothing of the session allocated, so that each input frees what it allocated and
  // the fuzzer's per-input leak check stays quiet and cheap.
  ~Session() {
    g_player.~PlayerCharacter();
    new (&g_player) PlayerCharacter();
    g_map.Clear();
    platform::ResetPlatform();
  }

  bool Ended() const { return ended_ || frames_ >= kMaxFramesPerInput; }

  void Queue(HostEvent event) { host_->QueueEvent(host_->Frame() + 1, std::move(event)); }
  void Post(UINT message, WPARAM wParam, LPARAM lParam) { PostMessageA(g_hwnd, message, wParam, lParam); }

  // One frame as the frame loop runs it; the quit message ends the session. `draw` false
  // leaves out Map::Draw, for the hundreds of frames that only carry an input-method result's
  // echoes to the box.
  void Frame(bool draw = true) {
    if (Ended()) return;
    ++frames_;
    g_map.Sprites().BeginFrame();
    MSG msg = {};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0) {
        ended_ = true;
        return;
      }
      TranslateMessage(&msg);
      const bool backspace = msg.message == WM_CHAR && msg.wParam == VK_BACK && msg.hwnd == g_hwnd &&
                             g_editBox.skipCount == 0 && g_editBox.length > 0;
      const std::string before = Text();
      DispatchMessageA(&msg);
      if (backspace) CheckBackspace(before);
    }
    PollKeyboard();
    g_frameTime = GetTickCount();
    g_player.UpdateAll();
    SurfaceBuffer buffer{};
    static std::vector<uint32_t> pixels(kWidth * kHeight);
    buffer.firstPixel = reinterpret_cast<uint8_t*>(pixels.data());
    buffer.pitch = kWidth * 4;
    buffer.width = kWidth;
    buffer.height = kHeight;
    buffer.endPixel = buffer.firstPixel + (kHeight - 1) * buffer.pitch + kWidth * 4;
    buffer.bitsPerPixel = 32;
    if (draw || frames_ % 16 == 0) g_map.Draw(buffer, kWidth / 2, kHeight / 2);
    g_editBox.Render();
    Sleep(1);
    CheckBox();
  }

  // Runs frames until nothing is waiting; false when the session ended or ran out of frames.
  bool Drain() {
    for (;;) {
      if (Ended()) return false;
      MSG msg = {};
      if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return true;
      Frame(/*draw=*/false);
    }
  }

  // One input-method result of raw bytes in the code page, taken from a quiet queue, checked
  // against the rule: whole, cut after a whole character, or refused; no echo typed.
  void CheckedImeResult(const std::string& raw) {
    if (!Drain()) return;
    FUZZ_CHECK(g_editBox.skipCount == 0);  // every echo of earlier results has come
    const std::string utf8 = platform::AnsiToUtf8(raw);
    const std::string ansi = platform::Utf8ToAnsi(utf8);  // what the input context will hold
    const std::string before = Text();
    Queue(TextEvent(HostEvent::Kind::ImeResult, utf8));
    if (!Drain()) return;
    const std::string after = Text();
    FUZZ_CHECK(g_editBox.skipCount == 0);
    FUZZ_CHECK(after.compare(0, before.size(), before) == 0);
    const std::string added = after.substr(std::min(before.size(), after.size()));
    const size_t cut = WholePrefix(codePage_, ansi, ImeState::kResultStringBytes);
    if (before.size() + cut <= static_cast<size_t>(ImeEditBox::kCapacity - 1)) {
      FUZZ_CHECK(added == ansi.substr(0, cut));
    } else {
      FUZZ_CHECK(added.empty());
    }
  }

 private:
  static constexpr int32_t kWidth = 160;
  static constexpr int32_t kHeight = 120;

  static std::string Text() { return std::string(g_editBox.text, static_cast<size_t>(std::max(g_editBox.length, 0))); }

  void CheckBox() const {
    const ImeEditBox& box = g_editBox;
    FUZZ_CHECK(box.length >= 0 && box.length <= box.capacity - 1);
    FUZZ_CHECK(box.capacity == ImeEditBox::kCapacity);
    FUZZ_CHECK(box.skipCount >= 0);
    // One comparison rather than a loop: the check runs after every frame.
    static const char kZeros[ImeEditBox::kCapacity] = {};
    FUZZ_CHECK(std::memcmp(box.text + box.length, kZeros, static_cast<size_t>(ImeEditBox::kCapacity - box.length)) == 0);
    FUZZ_CHECK(std::memchr(box.imeState.languageName, 0, sizeof box.imeState.languageName) != nullptr);
  }

  void CheckBackspace(const std::string& before) const {
    const std::vector<size_t> ends = CharacterEnds(codePage_, before);
    const size_t expected = ends.size() >= 2 ? ends[ends.size() - 2] : 0;
    FUZZ_CHECK(Text() == before.substr(0, expected));
  }

  uint32_t codePage_;
  std::unique_ptr<platform::MemoryHost> host_;
  int32_t frames_ = 0;
  bool ended_ = false;
};

const char* const kImeNames[] = {"", "IBus", "Fcitx 5", "\xED\x95\x9C\xEA\xB8\x80 IME",
                                 "A name far longer than the sixty-three bytes the text box keeps for it"};

}  // namespace

CLIENT_FUZZ_TARGET(FuzzWindowMessages) {
  static World world;
  Bytes in(data, size);
  // The first byte: the code page, and in its top bit whether the world has broken sprites.
  const uint8_t head = in.U8();
  Session session(kCodePages[(head & 0x7F) % std::size(kCodePages)], (head & 0x80) != 0, world);
  while (in.More() && !session.Ended()) {
    switch (in.U8() % 13) {
      case 0:  // WM_CHAR with any code, the high half of a 64-bit WPARAM included
        session.Post(WM_CHAR, in.U32() | (in.U8() & 1 ? ~WPARAM{0} << 32 : 0), static_cast<LPARAM>(in.U32()));
        break;
      case 1: {  // a key that types a character (any code point) through TranslateMessage
        const uint32_t vk = in.U8();
        session.Queue(Event(HostEvent::Kind::KeyDown, vk, in.U32() % 0x110000));
        session.Queue(Event(HostEvent::Kind::KeyUp, vk));
        break;
      }
      case 2:  // an input-method result of any bytes, checked
        session.CheckedImeResult(in.Take(in.U16() % kMaxResultBytes));
        break;
      case 3:  // a composition still in progress
        session.Queue(TextEvent(HostEvent::Kind::ImeComposition, platform::AnsiToUtf8(in.Take(in.U8()))));
        break;
      case 4:  // WM_IME_COMPOSITION with any flags: the context's last result is read again
        session.Post(WM_IME_COMPOSITION, in.U32(), static_cast<LPARAM>(in.U32()));
        break;
      case 5:  // a language change, to an input method or none
        session.Queue(TextEvent(HostEvent::Kind::InputLangChange, kImeNames[in.U8() % std::size(kImeNames)]));
        break;
      case 6:  // WM_INPUTLANGCHANGE or a key message with any parameters
        session.Post(std::array<UINT, 3>{WM_INPUTLANGCHANGE, WM_KEYDOWN, WM_KEYUP}[in.U8() % 3], in.U32(),
                     static_cast<LPARAM>(in.U32()));
        break;
      case 7:  // a mouse message with any parameters
        session.Post(std::array<UINT, 3>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}[in.U8() % 3], in.U32(),
                     static_cast<LPARAM>(in.U32()));
        break;
      case 8: {  // the pointer and the button, as the host reports them
        const uint8_t what = in.U8() % 3;
        if (what == 0) {
          HostEvent move = Event(HostEvent::Kind::MouseMove);
          move.x = static_cast<int16_t>(in.U16());
          move.y = static_cast<int16_t>(in.U16());
          session.Queue(move);
        } else {
          session.Queue(Event(what == 1 ? HostEvent::Kind::ButtonDown : HostEvent::Kind::ButtonUp));
        }
        break;
      }
      case 9:  // frames
        for (int32_t n = in.U8() % 32; n > 0; --n) session.Frame();
        break;
      case 10:  // Backspace typed
        session.Queue(Event(HostEvent::Kind::KeyDown, VK_BACK, 8));
        session.Queue(Event(HostEvent::Kind::KeyUp, VK_BACK));
        break;
      case 11:  // any message at all
        session.Post(in.U16(), in.U32(), static_cast<LPARAM>(in.U32()));
        break;
      case 12:  // focus lost or the close button
        session.Queue(Event(in.U8() & 1 ? HostEvent::Kind::FocusLost : HostEvent::Kind::Close));
        break;
    }
  }
  session.Drain();
  return 0;
}
