// The ANSI code page and conversions between it and UTF-8 (glibc iconv; in the browser build,
// tables packed from glibc's conversions).
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage_table.h"
#include "platform/host.h"
#include "platform/state.h"

namespace platform {
namespace {

// 0 until chosen: then picked once from the locale.
uint32_t g_codePage = 0;

std::string IconvName(uint32_t codePage) { return "CP" + std::to_string(codePage); }

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Converts `in` from `from` to `to`; each input sequence the target cannot hold (or that is
// not valid in the source) becomes '?'. `step` says how many input bytes an invalid sequence
// starting at a given byte takes.
template <typename Step>
std::string Convert(const std::string& in, const char* to, const char* from, Step step) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Unknown code page: keep ASCII, replace the rest.
    std::string out;
    for (unsigned char c : in) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  std::string out;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[256];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one unconvertible (or truncated) character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t skip = std::min(srcLeft, std::max<size_t>(1, step(reinterpret_cast<unsigned char*>(src), srcLeft)));
    out.push_back('?');
    src += skip;
    srcLeft -= skip;
  }
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, sizeof buffer - dstLeft);
  iconv_close(cd);
  return out;
}

size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  size_t n = 1;
  if (p[0] >= 0xF0) n = 4;
  else if (p[0] >= 0xE0) n = 3;
  else if (p[0] >= 0xC0) n = 2;
  // Stop early at the first byte that is not a continuation byte.
  for (size_t i = 1; i < n && i < left; ++i)
    if ((p[i] & 0xC0) != 0x80) return i;
  return n;
}

}  // namespace

uint32_t CodePageFromLocale(const char* locale) {
  if (locale == nullptr) return 1252;
  const std::string s(locale);
  if (StartsWith(s, "ko")) return 949;
  if (StartsWith(s, "ja")) return 932;
  if (StartsWith(s, "zh_TW") || StartsWith(s, "zh_HK") || StartsWith(s, "zh_MO")) return 950;
  if (StartsWith(s, "zh")) return 936;
  return 1252;
}

void SetAnsiCodePage(uint32_t codePage) { g_codePage = codePage; }

uint32_t AnsiCodePage() {
  if (g_codePage == 0) {
    // The order in which the C library itself looks at the locale variables.
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && value[0] != '\0') {
        locale = value;
        break;
      }
    }
    g_codePage = CodePageFromLocale(locale);
  }
  return g_codePage;
}

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

std::string Utf8ToAnsi(const std::string& utf8) {
#ifdef __EMSCRIPTEN__
  // Its iconv lacks the code pages: the built-in tables hold glibc's conversions.
  if (const CodePageTable* table = BuiltInCodePageTable(AnsiCodePage())) return table->FromUtf8(utf8);
#endif
  const std::string name = IconvName(AnsiCodePage());
  return Convert(utf8, name.c_str(), "UTF-8", Utf8SequenceLength);
}

std::string AnsiToUtf8(const std::string& ansi) {
  const uint32_t codePage = AnsiCodePage();
#ifdef __EMSCRIPTEN__
  if (const CodePageTable* table = BuiltInCodePageTable(codePage)) return table->ToUtf8(ansi);
#endif
  const std::string name = IconvName(codePage);
  return Convert(ansi, "UTF-8", name.c_str(), [codePage](const unsigned char* p, size_t left) -> size_t {
    return IsLeadByte(codePage, p[0]) && left >= 2 ? 2 : 1;
  });
}

}  // namespace platform

UINT GetACP() { return platform::AnsiCodePage(); }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte) { return platform::IsLeadByte(codePage, byte) ? TRUE : FALSE; }
