#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace hayamiru {

// What the command line asks of the program. Every option of kCommandLineOptions sets one of
// these switches.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool toggle = false;
};

// The switch of CommandLine that an option sets.
using CommandLineSwitch = bool CommandLine::*;

// One option: its long and (possibly empty) short name, the line that --help shows for it,
// and the switch it sets.
struct CommandLineOption {
  std::string_view name;
  std::string_view shortName;
  std::string_view description;
  CommandLineSwitch option;
};

// Every option the program takes, in the order --help lists them. A new option is a switch
// in CommandLine and one line here (and its paragraph in the manual page, hayamiru.1.in).
inline constexpr CommandLineOption kCommandLineOptions[] = {
    {"--help", "-h", "この使い方を表示して終了します", &CommandLine::help},
    {"--version", "-V", "バージョンを表示して終了します", &CommandLine::version},
    {"--toggle", "", "起動中のハヤミルの計測をスタート/ストップします(ホットキーと同じ)",
     &CommandLine::toggle},
};

// An option of the toolkit's own (Qt's, and X11's as Qt takes them), which the program hands
// on to it untouched: a session manager restores the program with `-session ID`, and a user
// may choose the window system or the style. Qt also takes each with two dashes.
struct ToolkitOption {
  std::string_view name;                      // with one dash
  enum Value { None, Next, Attached } value;  // its value, if any: the next argument, or "=..."
};

inline constexpr ToolkitOption kToolkitOptions[] = {
    {"-platform", ToolkitOption::Next},
    {"-platformpluginpath", ToolkitOption::Next},
    {"-platformtheme", ToolkitOption::Next},
    {"-plugin", ToolkitOption::Next},
    {"-qwindowgeometry", ToolkitOption::Next},
    {"-qwindowicon", ToolkitOption::Next},
    {"-qwindowtitle", ToolkitOption::Next},
    {"-geometry", ToolkitOption::Next},
    {"-title", ToolkitOption::Next},
    {"-icon", ToolkitOption::Next},
    {"-display", ToolkitOption::Next},
    {"-name", ToolkitOption::Next},
    {"-visual", ToolkitOption::Next},
    {"-session", ToolkitOption::Next},
    {"-style", ToolkitOption::Next},
    {"-stylesheet", ToolkitOption::Next},
    {"-style", ToolkitOption::Attached},
    {"-stylesheet", ToolkitOption::Attached},
    {"-qmljsdebugger", ToolkitOption::Attached},
    {"-reverse", ToolkitOption::None},
    {"-widgetcount", ToolkitOption::None},
    {"-testability", ToolkitOption::None},
    {"-nograb", ToolkitOption::None},
    {"-dograb", ToolkitOption::None},
    {"-sync", ToolkitOption::None},
};

// The command line as read: the switches, or what stopped the reading.
struct ParsedCommandLine {
  CommandLine options;
  // Empty when every argument was understood; otherwise says which one was not.
  std::string error;
};

// Reads the arguments that follow the program's name. Options may come in any order and more
// than once. An option of kToolkitOptions is passed over with its value, which is the
// toolkit's to read; one whose value is missing is an error. The first other argument that is
// no option of kCommandLineOptions stops the reading with an error naming it; the program
// takes no other arguments.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments);

// Does what a command line asks before any window exists, so that it needs no display: a
// bad command line gets the error and a short usage on `err` (exit code 2), --help the help
// and --version the version on `out` (exit code 0). Returns the exit code then, and nothing
// when the program is to start.
std::optional<int> answerCommandLine(const ParsedCommandLine& commandLine,
                                     std::string_view programName, std::ostream& out,
                                     std::ostream& err);

}  // namespace hayamiru
