// The Compose table Xlib is told for a locale that is not installed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/compose_table.h"

namespace platform::sdl {
namespace {

// compose.dir as X11 ships it: both spellings of a line, comments, tabs.
constexpr char kComposeDir[] =
    "# This file contains the compose table for each locale\n"
    "iso8859-1/Compose:\t\tC\n"
    "en_US.UTF-8/Compose:\t\tC.UTF-8\n"
    "en_US.UTF-8/Compose:\t\tfr_FR.UTF-8\n"
    "el_GR.UTF-8/Compose\t\tel_GR.UTF-8\n"
    "ru_RU.UTF-8/Compose:\t\tru_RU.UTF-8\n"
    "sr_RS.UTF-8/Compose:\t\tsr_RS.UTF-8\n"
    "pt_BR.UTF-8/Compose:\t\tpt_BR.UTF-8\n";

TEST(ComposeTable, TheLocalesUtf8TableFromXlibsList) {
  struct Case {
    const char* locale;
    std::optional<std::string> file;
  };
  const std::vector<Case> cases{
      {"fr_FR.UTF-8", "/x/en_US.UTF-8/Compose"},
      {"fr_FR", "/x/en_US.UTF-8/Compose"},
      {"fr_FR.ISO-8859-15@euro", "/x/en_US.UTF-8/Compose"},
      {"el_GR.UTF-8", "/x/el_GR.UTF-8/Compose"},
      {"ru_RU.KOI8-R", "/x/ru_RU.UTF-8/Compose"},
      {"pt_BR.utf8", "/x/pt_BR.UTF-8/Compose"},
      {"sr_RS.UTF-8@latin", "/x/sr_RS.UTF-8/Compose"},  // no table of its own: the locale's
      {"xx_YY.UTF-8", std::nullopt},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeFileFor(c.locale, kComposeDir, "/x"), c.file) << c.locale;
  EXPECT_EQ(ComposeFileFor("fr_FR.UTF-8", "", "/x"), std::nullopt) << "no list";
}

TEST(ComposeTable, Utf8LocaleNames) {
  EXPECT_EQ(Utf8LocaleName("de_DE.ISO-8859-1"), "de_DE.UTF-8");
  EXPECT_EQ(Utf8LocaleName("sr_RS@latin"), "sr_RS.UTF-8@latin");
  EXPECT_EQ(Utf8LocaleName("ja"), "ja.UTF-8");
  EXPECT_EQ(Utf8LocaleName("C.UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace platform::sdl
