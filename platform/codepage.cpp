// The ANSI code page and conversions between it and UTF-8 (glibc iconv; in the browser build,
// tables packed from glibc's conversions).
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/codepage_table.h"
#include "platform/host.h"
#include "platform/state.h"

namespace platform {
namespace {

// 0 until chosen: then picked once from the locale.
uint32_t g_codePage = 0;

std::string IconvName(uint32_t codePage) { return "CP" + std::to_string(codePage); }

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
    // EILSEQ or EINVAL: one unconvertible (or truncated) character. What the converter holds
    // back comes out first (code page 1258 keeps a letter until it knows whether a combining
    // mark follows), and the state starts afresh.
    dst = buffer;
    dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, sizeof buffer - dstLeft);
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

// A locale's name split into its parts, lower case: glibc's language[_territory][.codeset]
// [@modifier] (the modifier kept as the script: sr_RS@latin), or a browser's language tag
// (language[-script][-region]: sr-Latn-RS, zh-Hant).
struct LocaleName {
  std::string language;
  std::string script;
  std::string territory;
};

LocaleName ParseLocale(const std::string& locale) {
  LocaleName name;
  std::string modifier;
  std::string rest = locale;
  if (const size_t at = rest.find('@'); at != std::string::npos) {
    modifier = rest.substr(at + 1);
    rest.resize(at);
  }
  if (const size_t dot = rest.find('.'); dot != std::string::npos) rest.resize(dot);  // the codeset says nothing
  std::vector<std::string> parts;
  std::string part;
  for (const char c : rest + "_") {
    if (c == '_' || c == '-') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  name.language = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() == 4 && name.script.empty()) name.script = parts[i];
    else if (name.territory.empty()) name.territory = parts[i];
  }
  for (char& c : modifier) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!modifier.empty()) name.script = modifier;
  return name;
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
  const LocaleName name = ParseLocale(locale);
  const std::string& language = name.language;
  const auto in = [&language](std::initializer_list<const char*> languages) {
    for (const char* l : languages)
      if (language == l) return true;
    return false;
  };
  if (language == "ko") return 949;
  if (language == "ja") return 932;
  if (language == "zh") {
    if (name.script == "hant" || name.territory == "tw" || name.territory == "hk" || name.territory == "mo") return 950;
    return 936;
  }
  // Serbian, Azerbaijani and Uzbek are written in both scripts; the locale's modifier (glibc's
  // @latin, @cyrillic) or script subtag (a browser's sr-Latn) says which, else each one's
  // default: Cyrillic for Serbian, Latin for the other two.
  const bool latin = name.script == "latn" || name.script == "latin";
  const bool cyrillic = name.script == "cyrl" || name.script == "cyrillic";
  if (language == "sr") return latin ? 1250 : 1251;
  if (language == "az" || language == "uz") return cyrillic ? 1251 : 1254;
  if (in({"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "tg", "mn", "ba", "cv", "sah"})) return 1251;
  if (in({"pl", "cs", "sk", "hu", "sl", "hr", "ro", "sq", "bs", "hsb", "dsb", "tk"})) return 1250;
  if (language == "el") return 1253;
  if (language == "tr") return 1254;
  if (in({"lt", "lv", "et"})) return 1257;
  if (language == "vi") return 1258;
  if (language == "th") return 874;
  // Everything else, right-to-left languages included (their code pages 1255 and 1256 are not
  // supported), is 1252.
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
