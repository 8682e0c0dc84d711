#include "command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hayamiru_version.h"

namespace hayamiru {
namespace {

struct Answer {
  std::optional<int> exitCode;
  std::string out;
  std::string err;
};

Answer answer(std::vector<std::string_view> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> exitCode =
      answerCommandLine(parseCommandLine(arguments), "hayamiru", out, err);
  return {exitCode, out.str(), err.str()};
}

struct Case {
  std::vector<std::string_view> arguments;
  std::optional<int> exitCode;
  std::string_view outStart;  // what standard output begins with
  std::string_view errStart;  // what standard error begins with
};

TEST(CommandLine, AnswersEachKindOfCommandLine) {
  const std::string version = std::string("hayamiru ") + HAYAMIRU_VERSION + "\n";
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--help"}, 0, "使い方: hayamiru [オプション]...\n", ""},
      {{"-h"}, 0, "使い方: hayamiru [オプション]...\n", ""},
      {{"--version"}, 0, version, ""},
      {{"-V"}, 0, version, ""},
      {{"--version", "--version"}, 0, version, ""},
      // The toggle is the program's to do, after the command line was found good.
      {{"--toggle"}, std::nullopt, "", ""},
      {{"--toggle", "--version"}, 0, version, ""},
      {{"--toggle", "--bogus"}, 2, "", "hayamiru: 不明なオプションです: '--bogus'\n"},
      // Help wins over the version, wherever each stands.
      {{"--version", "--help"}, 0, "使い方: ", ""},
      {{"--bogus"},
       2,
       "",
       "hayamiru: 不明なオプションです: '--bogus'\n使い方: hayamiru [オプション]...\n"},
      // A bad argument fails the whole line, also after a good one.
      {{"--version", "-x"}, 2, "", "hayamiru: 不明なオプションです: '-x'\n"},
      {{"--help", "notes.txt"}, 2, "", "hayamiru: 余分な引数です: 'notes.txt'\n"},
      {{"-"}, 2, "", "hayamiru: 余分な引数です: '-'\n"},
      // Options are matched whole: no abbreviations, no attached values, exact case.
      {{"--vers"}, 2, "", "hayamiru: 不明なオプションです: '--vers'\n"},
      {{"--help=all"}, 2, "", "hayamiru: 不明なオプションです: '--help=all'\n"},
      {{"--HELP"}, 2, "", "hayamiru: 不明なオプションです: '--HELP'\n"},
      {{""}, 2, "", "hayamiru: 余分な引数です: ''\n"},
      // The toolkit's options and their values are the toolkit's: what a session manager
      // restores the program with, and what a user may give Qt, with one dash or two.
      {{"-session", "10d5e2c0a7b2f3c4d5e6f7"}, std::nullopt, "", ""},
      {{"--session", "1a2b3c"}, std::nullopt, "", ""},
      {{"-platform", "xcb", "-display", ":1", "-name", "timer", "-title", "t", "-geometry", "+0+0",
        "-style", "fusion", "-stylesheet", "a.qss", "-reverse", "-widgetcount"},
       std::nullopt,
       "",
       ""},
      {{"-style=fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1234,block"},
       std::nullopt,
       "",
       ""},
      // A value that looks like an option is still the toolkit's.
      {{"-name", "--bogus"}, std::nullopt, "", ""},
      {{"-session", "abc", "--toggle"}, std::nullopt, "", ""},
      {{"-session", "abc", "--version"}, 0, version, ""},
      {{"-platform", "xcb", "--bogus"}, 2, "", "hayamiru: 不明なオプションです: '--bogus'\n"},
      {{"-session"}, 2, "", "hayamiru: オプションに値がありません: '-session'\n"},
      {{"--version", "--display"}, 2, "", "hayamiru: オプションに値がありません: '--display'\n"},
      {{"-qmljsdebugger"}, 2, "", "hayamiru: 不明なオプションです: '-qmljsdebugger'\n"},
      {{"-sessions", "a"}, 2, "", "hayamiru: 不明なオプションです: '-sessions'\n"},
      {{"---session", "a"}, 2, "", "hayamiru: 不明なオプションです: '---session'\n"},
      {{"-Session", "a"}, 2, "", "hayamiru: 不明なオプションです: '-Session'\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string_view argument : c.arguments) {
      line += " [" + std::string(argument) + "]";
    }
    SCOPED_TRACE("hayamiru" + line);
    const Answer a = answer(c.arguments);
    EXPECT_EQ(a.exitCode, c.exitCode);
    EXPECT_TRUE(a.out.starts_with(c.outStart)) << a.out;
    EXPECT_TRUE(a.err.starts_with(c.errStart)) << a.err;
    EXPECT_EQ(a.out.empty(), c.outStart.empty()) << a.out;
    EXPECT_EQ(a.err.empty(), c.errStart.empty()) << a.err;
  }
}

TEST(CommandLine, HelpListsEveryOptionOnALineWithItsDescription) {
  const std::string help = answer({"--help"}).out;
  for (const CommandLineOption& option : kCommandLineOptions) {
    SCOPED_TRACE(option.name);
    const std::size_t at = help.find(" " + std::string(option.name) + " ");
    ASSERT_NE(at, std::string::npos) << help;
    const std::size_t begin = help.rfind('\n', at) + 1;
    const std::string line = help.substr(begin, help.find('\n', at) - begin);
    EXPECT_NE(line.find(option.description), std::string::npos) << line;
    if (!option.shortName.empty()) {
      EXPECT_NE(line.find(" " + std::string(option.shortName) + ", "), std::string::npos) << line;
    }
  }
}

TEST(CommandLine, EachOptionSetsItsOwnSwitchOnly) {
  for (const CommandLineOption& option : kCommandLineOptions) {
    SCOPED_TRACE(option.name);
    const std::vector<std::string_view> arguments{option.name};
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.*(option.option));
    for (const CommandLineOption& other : kCommandLineOptions) {
      if (other.option != option.option) {
        EXPECT_FALSE(parsed.options.*(other.option)) << other.name;
      }
    }
  }
}

}  // namespace
}  // namespace hayamiru
