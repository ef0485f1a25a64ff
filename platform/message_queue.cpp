// The thread's message queue: host input becomes messages, one FIFO hands them out, key state
// follows the key messages as they are taken.
#include <algorithm>
#include <vector>

#include "platform/host.h"
#include "platform/state.h"
#include "platform/surface.h"

using platform::CurrentHost;
using platform::QueuedMessage;
using platform::State;

namespace platform {

// The count must go together with the messages: PostGenerated uses generatedAhead as an insertion
// index, so a count left over an empty queue would point past its end.
void ClearQueue() {
  PlatformState& state = State();
  state.queue.clear();
  state.generatedAhead = 0;
}

bool MessagesWaiting() { return !State().queue.empty(); }

}  // namespace platform

namespace {

// Both coordinates are cut to 16 bits, x in the low word and y in the high word, so (3, 5) becomes
// 0x00050003.
LPARAM PointLParam(int32_t x, int32_t y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Time and pointer position are those of the moment the message is queued, not of the moment it is
// taken.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const platform::PlatformState& state = State();
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = CurrentHost().TickCount();
  msg.pt = POINT{state.pointerX, state.pointerY};
  // The pointer is kept in client coordinates; the message's point is on the screen.
  if (const PlatformWindow* window = platform::FindWindow(state.inputWindow)) {
    // With the pointer at (10, 20) and a client area starting at (100, 50), the point becomes
    // (110, 70). When there is no input window it stays at the client values.
    const RECT client = platform::ClientAreaOnScreen(*window);
    msg.pt.x += client.left;
    msg.pt.y += client.top;
  }
  return msg;
}

bool IsButtonMessage(UINT message) { return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP; }

// Appends at the back. A new WM_MOUSEMOVE replaces one still waiting, in its place, unless a
// button message came after that one: a press must stay between the moves around it.
void Append(QueuedMessage entry) {
  platform::PlatformState& state = State();
  if (entry.msg.message == WM_MOUSEMOVE) {
    // The search runs from newest to oldest and passes over other windows' messages. Key messages
    // do not stop it: with a move to (1, 1) and then a key waiting, a new move to (5, 5) takes
    // over the first slot and stays ahead of the key.
    for (auto it = state.queue.rbegin(); it != state.queue.rend(); ++it) {
      if (it->msg.hwnd != entry.msg.hwnd) continue;
      if (IsButtonMessage(it->msg.message)) break;
      if (it->msg.message == WM_MOUSEMOVE) {
        it->msg = entry.msg;
        return;
      }
    }
  }
  // Adding at the back leaves generatedAhead alone, since that count covers only the front of the
  // queue.
  state.queue.push_back(std::move(entry));
}

void Append(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QueuedMessage entry;
  entry.msg = MakeMessage(hwnd, message, wParam, lParam);
  Append(std::move(entry));
}

// The platform keeps one damaged region per window, not a list: a WM_PAINT still waiting
// stands for every damage since.
void AppendPaint(HWND hwnd) {
  for (const QueuedMessage& waiting : State().queue)
    if (waiting.msg.message == WM_PAINT && waiting.msg.hwnd == hwnd) return;
  Append(hwnd, WM_PAINT, 0, 0);
}

// Messages made by TranslateMessage and DefWindowProcA: after the ones made before them, but
// ahead of host input still waiting.
void PostGenerated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  platform::PlatformState& state = State();
  QueuedMessage entry;
  entry.msg = MakeMessage(hwnd, message, wParam, lParam);
  // The insertion point is just behind the earlier generated messages. For a two-byte character on
  // a queue without any, the first byte goes in at 0 and the second at 1, so they come out in
  // order and before waiting input.
  state.queue.insert(state.queue.begin() + static_cast<std::ptrdiff_t>(state.generatedAhead), std::move(entry));
  ++state.generatedAhead;
}

// Each byte after the first carries six bits. U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3,
// giving 0xC3, and the low six bits 0x29 give 0xA9.
std::string Utf8FromCodePoint(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

// The bytes a typed character (a Unicode code point) is in the ANSI code page.
std::string AnsiBytesOf(uint32_t codePoint) {
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  return platform::Utf8ToAnsi(Utf8FromCodePoint(codePoint));
}

void AcceptEvent(const platform::HostEvent& event) {
  using Kind = platform::HostEvent::Kind;
  platform::PlatformState& state = State();
  HWND hwnd = state.inputWindow;
  switch (event.kind) {
    case Kind::KeyDown: {
      QueuedMessage entry;
      entry.msg = MakeMessage(hwnd, WM_KEYDOWN, event.vk & 0xFF, 1);
      // The typed character rides along in lPrivate, where TranslateMessage looks for it once the
      // program has taken the key.
      entry.msg.lPrivate = event.typed;
      Append(std::move(entry));
      break;
    }
    case Kind::KeyUp:
      // Repeat count 1, previous state down, transition up.
      Append(hwnd, WM_KEYUP, event.vk & 0xFF, static_cast<LPARAM>(0xC0000001u));
      break;
    case Kind::Char:
      // A character of two ANSI bytes becomes two WM_CHAR messages. Reading the bytes as unsigned
      // keeps values above 0x7F from turning into huge sign-extended wParams.
      for (unsigned char byte : AnsiBytesOf(event.typed)) Append(hwnd, WM_CHAR, byte, 1);
      break;
    case Kind::MouseMove:
      // The position has to be stored before Append, because MakeMessage reads it back for the
      // message's screen point.
      state.pointerX = event.x;
      state.pointerY = event.y;
      Append(hwnd, WM_MOUSEMOVE, state.buttonDown ? MK_LBUTTON : 0, PointLParam(event.x, event.y));
      break;
    case Kind::ButtonDown:
      state.buttonDown = true;
      // Button messages use the stored position, so a host must report the move to a new place
      // before the press there.
      Append(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, PointLParam(state.pointerX, state.pointerY));
      break;
    case Kind::ButtonUp:
      state.buttonDown = false;
      Append(hwnd, WM_LBUTTONUP, 0, PointLParam(state.pointerX, state.pointerY));
      break;
    case Kind::ImeResult:
    case Kind::ImeComposition: {
      QueuedMessage entry;
      entry.msg = MakeMessage(hwnd, WM_IME_COMPOSITION, 0,
                              event.kind == Kind::ImeResult ? GCS_RESULTSTR : GCS_COMPSTR);
      entry.imeText = platform::Utf8ToAnsi(event.text);
      // The text waits inside the entry. Take hands it to the window, so the input context changes
      // in step with the messages the program sees.
      entry.setsInputContext = true;
      Append(std::move(entry));
      break;
    }
    case Kind::InputLangChange:
      state.imeName = event.text;
      Append(hwnd, WM_INPUTLANGCHANGE, 0, static_cast<LPARAM>(GetKeyboardLayout(0)));
      break;
    case Kind::Close:
      Append(hwnd, WM_CLOSE, 0, 0);
      break;
    case Kind::Quit:
      // WM_QUIT belongs to no window, and Matches lets such messages through every window filter.
      Append(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(event.code)), 0);
      break;
    case Kind::FocusLost:
      // Takes effect at once, without a message. A key released while another window has the focus
      // would otherwise still read as down in GetKeyState.
      state.keyDown.fill(false);
      break;
    case Kind::SurfacesLost:
      platform::LoseAllSurfaces();
      break;
    case Kind::Exposed:
      AppendPaint(hwnd);
      break;
  }
}

void AcceptEvents(const std::vector<platform::HostEvent>& events) {
  for (const auto& event : events) AcceptEvent(event);
}

// Messages without a window match every hwnd. Two zero filters mean no limit on the message
// number; otherwise both ends of the range are included.
bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd != nullptr && msg.hwnd != nullptr && msg.hwnd != hwnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

// Returns the oldest match, or -1 when nothing fits. Messages that do not fit keep their places.
std::ptrdiff_t FindMatch(HWND hwnd, UINT filterMin, UINT filterMax) {
  const auto& queue = State().queue;
  for (size_t i = 0; i < queue.size(); ++i)
    if (Matches(queue[i].msg, hwnd, filterMin, filterMax)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Removes the message at `index`; what taking it means for key state and the input context
// happens now, not when the host reported the input.
MSG Take(std::ptrdiff_t index) {
  platform::PlatformState& state = State();
  QueuedMessage entry = std::move(state.queue[static_cast<size_t>(index)]);
  state.queue.erase(state.queue.begin() + index);
  // Only a message from the generated part at the front lowers the count. With a count of 2,
  // taking index 1 leaves 1, while taking index 3 leaves 2.
  if (static_cast<size_t>(index) < state.generatedAhead) --state.generatedAhead;

  const MSG& msg = entry.msg;
  // The mask keeps the index within the 256 entries of keyDown, whatever wParam a posted message
  // brings.
  if (msg.message == WM_KEYDOWN) state.keyDown[msg.wParam & 0xFF] = true;
  if (msg.message == WM_KEYUP) state.keyDown[msg.wParam & 0xFF] = false;
  if (entry.setsInputContext) {
    // The window is looked up again because it may be gone since the message was queued; the text
    // is then dropped.
    if (PlatformWindow* window = platform::FindWindow(msg.hwnd)) {
      // A result ends the composition, so the unfinished text is cleared. A composition update
      // leaves the last result in place.
      if (msg.lParam & GCS_RESULTSTR) {
        window->inputContext.result = entry.imeText;
        window->inputContext.composition.clear();
      } else {
        window->inputContext.composition = entry.imeText;
      }
    }
  }
  return msg;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  std::vector<platform::HostEvent> events;
  CurrentHost().PollEvents(events);
  AcceptEvents(events);
  const std::ptrdiff_t index = FindMatch(hwnd, filterMin, filterMax);
  if (index < 0) return FALSE;
  // Without PM_REMOVE the message is only copied: it stays queued, and neither key state nor the
  // input context changes until it is really taken.
  const MSG found = (removeMsg & PM_REMOVE) ? Take(index) : State().queue[static_cast<size_t>(index)].msg;
  if (msg != nullptr) *msg = found;
  return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) return -1;
  std::ptrdiff_t index = FindMatch(hwnd, filterMin, filterMax);
  // Blocks until something fits the filter. Events that do not fit are still queued on each round,
  // for a later call to find.
  while (index < 0) {
    std::vector<platform::HostEvent> events;
    CurrentHost().WaitEvents(events);
    AcceptEvents(events);
    index = FindMatch(hwnd, filterMin, filterMax);
  }
  *msg = Take(index);
  // Zero on WM_QUIT is what ends the usual loop around GetMessageA.
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  uint32_t typed = 0;
  switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      // These four virtual-key codes equal the control characters they type; VK_RETURN, for
      // example, is 0x0D, the carriage return.
      typed = static_cast<uint32_t>(msg->wParam);
      break;
    default:
      if (msg->lPrivate >= 0x20 && msg->lPrivate != 0x7F) typed = msg->lPrivate;
      break;
  }
  if (typed == 0) return FALSE;
  // The characters go ahead of waiting host input, so a key's WM_CHAR arrives before the next
  // key-down even when that one is already queued.
  for (unsigned char byte : AnsiBytesOf(typed)) PostGenerated(msg->hwnd, WM_CHAR, byte, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || msg->message == WM_QUIT) return 0;
  PlatformWindow* window = platform::FindWindow(msg->hwnd);
  // A message whose window no longer exists is dropped here.
  if (window == nullptr) return 0;
  return window->wndProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_IME_COMPOSITION: {
      const PlatformWindow* window = platform::FindWindow(hwnd);
      if (window == nullptr || (lParam & GCS_RESULTSTR) == 0) return 0;
      // One WM_IME_CHAR per character; a double-byte one carries its lead byte high.
      const std::string& result = window->inputContext.result;
      const uint32_t codePage = platform::AnsiCodePage();
      for (size_t i = 0; i < result.size(); ++i) {
        const auto lead = static_cast<uint8_t>(result[i]);
        // The bytes 0xB0 0xA1 form one message with wParam 0xB0A1 where 0xB0 is a lead byte. A
        // lead byte at the very end has no partner and goes out alone.
        if (platform::IsLeadByte(codePage, lead) && i + 1 < result.size()) {
          const auto trail = static_cast<uint8_t>(result[++i]);
          PostGenerated(hwnd, WM_IME_CHAR, (static_cast<WPARAM>(lead) << 8) | trail, 1);
        } else {
          PostGenerated(hwnd, WM_IME_CHAR, lead, 1);
        }
      }
      return 0;
    }
    case WM_IME_CHAR:
      // Splits 0xB0A1 into WM_CHAR 0xB0 and then 0xA1. Text of several characters keeps its order,
      // because each WM_IME_CHAR adds its bytes behind those generated before.
      if (wParam > 0xFF) PostGenerated(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
      PostGenerated(hwnd, WM_CHAR, wParam & 0xFF, lParam);
      return 0;
    case WM_CLOSE:
      // The real platform would destroy the window here; the client answers WM_CLOSE itself.
      return 0;
    default:
      return 0;
  }
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed and makes a message for the thread; a handle that names no window is
  // refused.
  if (hwnd != nullptr && platform::FindWindow(hwnd) == nullptr) return FALSE;
  Append(hwnd, message, wParam, lParam);
  return TRUE;
}

// WM_QUIT queues behind everything already waiting, so an unfiltered loop handles those messages
// first.
void PostQuitMessage(int exitCode) {
  Append(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(exitCode)), 0);
}

SHORT GetKeyState(int virtKey) {
  if (virtKey < 0 || virtKey > 0xFF) return 0;
  // Reflects key messages already taken, not keys still in the queue. The set top bit makes the
  // SHORT negative, so testing for less than zero works.
  return State().keyDown[static_cast<size_t>(virtKey)] ? static_cast<SHORT>(0x8000) : 0;
}
