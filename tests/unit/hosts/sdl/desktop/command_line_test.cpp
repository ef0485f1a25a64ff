/*
 * Checks how an argument list becomes either a filled set of client options or a one-line error.
 * Two small helpers put a program name in front of the arguments and call the parser, one without
 * a table of map options and one with it. The tests are tables of cases: accepted lists are
 * compared field by field, refused ones by their error text. With the map table, arguments after a
 * Tiled map's name may also be conversion options, which are collected for the converter instead
 * of being refused as unknown. The last test compares the usage text with the options a user can
 * give.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/sdl/desktop/command_line.h"

namespace {

// Takes the list by value, so the insert changes only this copy. The pointer and count are read
// after the insert because it may move the elements. No map option table is passed here.
std::optional<ClientOptions> Parse(std::vector<const char*> args, std::string& error) {
  // The parser gets the list as main would, with the program's name at index 0, so a case's own
  // arguments start at 1.
  args.insert(args.begin(), "client");
  return ParseClientOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLine, AcceptsEveryOptionInBothSpellings) {
  struct Case {
    std::vector<const char*> args;
    std::string data;
    int32_t scale;
    bool fullScreen, help, version;
    // Defaulted so that only the --unpaced row has to give a seventh value.
    bool unpaced = false;
  };
  // A scale of 0 stands for no --scale given; it can't be confused with a request, since a typed 0
  // is refused. In the last row the word after --data is its value even though it starts with
  // dashes.
  for (const Case& c : {Case{{}, "", 0, false, false, false},
                        Case{{"--unpaced", "--scale=2"}, "", 2, false, false, false, true},
                        Case{{"--data", "/srv/world"}, "/srv/world", 0, false, false, false},
                        Case{{"--data=rel/dir", "--scale=3"}, "rel/dir", 3, false, false, false},
                        Case{{"--scale", "16", "--fullscreen"}, "", 16, true, false, false},
                        Case{{"--scale", "1", "--scale", "2"}, "", 2, false, false, false},  // the last counts
                        Case{{"--help", "--version"}, "", 0, false, true, true},
                        Case{{"--data", "--weird-folder-name"}, "--weird-folder-name", 0, false, false, false}}) {
    std::string error;
    const auto options = Parse(c.args, error);
    // ASSERT leaves the test here on failure, so the lines below never dereference an empty
    // optional.
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->dataFolder, c.data);
    EXPECT_EQ(options->scale, c.scale);
    EXPECT_EQ(options->fullScreen, c.fullScreen);
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
    EXPECT_EQ(options->unpaced, c.unpaced);
  }
}

TEST(CommandLine, StateFileIsTheValueTheUserNamed) {
  struct Case {
    std::vector<const char*> args;
    std::string state;  // empty: refused
  };
  // The three refused rows are the ways a value can be absent: nothing follows, nothing after the
  // equals sign, and an empty argument of its own.
  for (const Case& c : {Case{{"--state", "out.json"}, "out.json"}, Case{{"--state=s.json", "--scale", "2"}, "s.json"},
                        // A file name that looks like an option is still the file the user named.
                        Case{{"--state", "--help"}, "--help"}, Case{{"--state"}, ""}, Case{{"--state="}, ""},
                        Case{{"--state", ""}, ""}}) {
    std::string error;
    const auto options = Parse(c.args, error);
    if (c.state.empty()) {
      EXPECT_FALSE(options.has_value()) << c.args.size();
      EXPECT_NE(error.find("--state"), std::string::npos) << error;
      // A refused case has no options to look at, so the checks below must be skipped.
      continue;
    }
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->statePath, c.state);
    // In the "--state --help" row this shows that the value was consumed and not read a second
    // time as an option.
    EXPECT_FALSE(options->help);
  }
}

TEST(CommandLine, MisuseGivesOneLineNamingTheFault) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  };
  // The scale rows sit just outside the range, 0 and 17 around 1 to 16, then add trailing text, a
  // sign and a number too big for 64 bits. The last row shows that --help doesn't end the reading:
  // the fault after it still counts.
  for (const Case& c : {Case{{"--bogus"}, "unknown option '--bogus'"}, Case{{"-x"}, "unknown option '-x'"},
                        Case{{"world"}, "unexpected argument 'world'"}, Case{{"--data"}, "--data needs a value"},
                        Case{{"--data="}, "--data needs a folder"}, Case{{"--scale", "0"}, "--scale"},
                        Case{{"--scale", "17"}, "--scale"}, Case{{"--scale", "2x"}, "--scale"},
                        Case{{"--scale", "-2"}, "--scale"}, Case{{"--scale", "99999999999999999999"}, "--scale"},
                        Case{{"--fullscreen=yes"}, "takes no value"}, Case{{"--unpaced=1"}, "takes no value"},
                        Case{{"--help", "--bogus"}, "--bogus"}}) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error).has_value()) << c.args.front();
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// The words users see, whole: the first fault counts, and nothing after it is read.
TEST(CommandLine, MisuseMessagesWordForWord) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // A bare "--" is an unknown option here, not an end-of-options mark. In the "world" row, 2 is
  // consumed as the scale, "world" is the first fault, and --bogus is never reported.
  for (const Case& c : {
           Case{{"--bogus=1"}, "unknown option '--bogus=1' (see --help)"},
           Case{{"-"}, "unknown option '-' (see --help)"},
           Case{{"--"}, "unknown option '--' (see --help)"},
           Case{{"--", "--help"}, "unknown option '--' (see --help)"},
           Case{{"-h"}, "unknown option '-h' (see --help)"},
           Case{{""}, "unexpected argument '' (see --help)"},
           Case{{"--scale", "2", "world", "--bogus"}, "unexpected argument 'world' (see --help)"},
           Case{{"--scale"}, "--scale needs a value (N)"},
           Case{{"--scale=4x"}, "--scale needs a whole number from 1 to 16, not '4x'"},
           Case{{"--data=", "--bogus"}, "--data needs a folder"},
           Case{{"--help=1"}, "--help takes no value"},
       }) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, error).has_value()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// A converter's table like mapc's: the client learns its options from it, not from a list of
// its own.
const cli::OptionSpec kMapOptions[] = {{"-o", true, "DIR"},        {"--output", true, "DIR"},
                                       {"--block", true},            {"--no-default-blocks", false},
                                       {"--scale", true},            {"--walker", true, "FILE"}};

// Like Parse, but hands over the converter's table, which makes its options known to the client.
std::optional<ClientOptions> ParseWithMap(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "client");
  return ParseClientOptions(static_cast<int>(args.size()), args.data(), error, kMapOptions);
}

TEST(CommandLine, ATiledMapTakesTheConversionOptionsAfterIt) {
  struct Case {
    std::vector<const char*> args;
    std::string map;
    // What the converter will be given, name and value as separate elements: "--block=wall=1" is
    // split at the first equals sign only, into "--block" and "wall=1".
    std::vector<std::string> mapOptions;
    bool watch;
    int32_t scale;
  };
  // The relative --walker path comes out absolute and normalized, "art/../w.spr" becoming "w.spr"
  // in the current folder, while the /srv path stays as typed. In the last row --scale sets the
  // client's scale to 2 and adds nothing to the map options.
  for (const Case& c : {
           Case{{"forest.tmx"}, "forest.tmx", {}, false, 0},
           Case{{"--watch", "forest.tmx"}, "forest.tmx", {}, true, 0},
           Case{{"forest.tmj", "--watch"}, "forest.tmj", {}, true, 0},
           Case{{"Forest.JSON"}, "Forest.JSON", {}, false, 0},
           Case{{"m.tmx", "--block", "solid", "--no-default-blocks"}, "m.tmx", {"--block", "solid", "--no-default-blocks"}, false, 0},
           Case{{"m.tmx", "--block=wall=1"}, "m.tmx", {"--block", "wall=1"}, false, 0},
           // A value is a value, whatever it looks like.
           Case{{"m.tmx", "--block", "--watch"}, "m.tmx", {"--block", "--watch"}, false, 0},
           // A path is named from where the client started.
           Case{{"m.tmx", "--walker", "art/../w.spr"}, "m.tmx", {"--walker", (std::filesystem::current_path() / "w.spr").string()}, false, 0},
           Case{{"m.tmx", "--walker=/srv/w.spr"}, "m.tmx", {"--walker", "/srv/w.spr"}, false, 0},
           // A name both tables hold is the client's.
           Case{{"m.tmx", "--scale", "2"}, "m.tmx", {}, false, 2},
       }) {
    std::string error;
    const std::optional<ClientOptions> options = ParseWithMap(c.args, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->tiledMap, c.map);
    EXPECT_EQ(options->mapOptions, c.mapOptions);
    EXPECT_EQ(options->watch, c.watch);
    EXPECT_EQ(options->scale, c.scale);
  }
}

TEST(CommandLine, ATiledMapsMisuseMessagesWordForWord) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Order matters: --block is refused until a map has been named. The output options are refused
  // although the table holds them. A bare ".tmx" is an extension with no name before it, so it
  // isn't taken for a map. "VALUE" is the placeholder for --block, whose table row names none.
  for (const Case& c : {
           Case{{"--block", "x", "m.tmx"}, "--block is an option of the map's conversion: give it after the map (see --help)"},
           Case{{"m.tmx", "-o", "out"}, "-o is not for the client: it converts the map into a cache folder of its own"},
           Case{{"m.tmx", "--output=out"}, "--output is not for the client: it converts the map into a cache folder of its own"},
           Case{{"a.tmx", "b.tmx"}, "unexpected argument 'b.tmx' (see --help)"},
           // Only a name that says it is a Tiled map is one.
           Case{{"world"}, "unexpected argument 'world' (see --help)"},
           Case{{".tmx"}, "unexpected argument '.tmx' (see --help)"},
           Case{{"m.tmx", "--bogus"}, "unknown option '--bogus' (see --help)"},
           Case{{"m.tmx", "--block"}, "--block needs a value (VALUE)"},
           Case{{"m.tmx", "--data", "dir"}, "--data and a Tiled map cannot be given together: the map's world is made from it"},
       }) {
    std::string error;
    EXPECT_FALSE(ParseWithMap(c.args, error).has_value()) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = ClientUsage("client");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(usage.rfind("usage: client", 0), 0u);
  for (const char* option : {"--data DIR", "--scale N", "--fullscreen", "--unpaced", "--state FILE", "--help", "--version",
                             "ISOWALK_PRESENT_LOG=FILE"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
