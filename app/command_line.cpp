/*
 * Turns the program's arguments into switches or one error text, then answers those that need no
 * window. parseCommandLine tries an argument as a toolkit option first and passes over it, then
 * looks it up in kCommandLineOptions. answerCommandLine takes the result and returns an exit code,
 * or nothing when start-up is to go on. The help and the parser read the same table, so a new row
 * is both listed and accepted.
 */
#include "command_line.h"

#include <algorithm>
#include <cstddef>

#include "hayamiru_version.h"

namespace hayamiru {

namespace {

constexpr int kExitUsage = 2;

// "-h, --help", or "    --name" for an option without a short name.
std::string namesOf(const CommandLineOption& option) {
  return (option.shortName.empty() ? std::string(4, ' ') : std::string(option.shortName) + ", ") +
         std::string(option.name);
}

void writeHelp(std::string_view programName, std::ostream& out) {
  out << "使い方: " << programName << " [オプション]...\n"
      << "ハヤミル: いつも手前に表示される、チームの計測用のストップウォッチです。\n"
      << "オプションを付けずに起動すると、ウィンドウを開きます。\n\n";
  // The widest name sets the column: "-V, --version" has 13 characters, so "-h, --help" with 10
  // gets 13 - 10 + 2 = 5 spaces before its description.
  std::size_t width = 0;
  for (const CommandLineOption& option : kCommandLineOptions) {
    width = std::max(width, namesOf(option).size());
  }
  for (const CommandLineOption& option : kCommandLineOptions) {
    const std::string names = namesOf(option);
    out << "  " << names << std::string(width - names.size() + 2, ' ') << option.description
        << '\n';
  }
  out << "\nQt の標準のオプション(-platform、-display、-style、-session など)は Qt に渡します。\n";
}

// The toolkit's option that `argument` is, if any; Qt reads "--name" as "-name".
const ToolkitOption* toolkitOption(std::string_view argument) {
  // This shortens the local view alone, so an error still quotes the argument as typed.
  if (argument.starts_with("--")) {
    argument.remove_prefix(1);
  }
  for (const ToolkitOption& option : kToolkitOptions) {
    // "-stylesheet=x" does not match "-style" here, because what follows that name is "sheet=x"
    // and not "=x".
    const bool named = option.value == ToolkitOption::Attached
                           ? argument.starts_with(option.name) &&
                                 argument.substr(option.name.size()).starts_with('=')
                           : argument == option.name;
    if (named) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  ParsedCommandLine parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (const ToolkitOption* option = toolkitOption(argument)) {
      // The increment runs for Next options alone and steps over the value, so a value that looks
      // like an option is not read as one.
      if (option->value == ToolkitOption::Next && ++i == arguments.size()) {
        parsed.error = "オプションに値がありません: '" + std::string(argument) + "'";
        return parsed;
      }
      continue;
    }
    const auto known =
        std::find_if(std::begin(kCommandLineOptions), std::end(kCommandLineOptions),
                     [&](const CommandLineOption& option) {
                       return argument == option.name ||
                              (!option.shortName.empty() && argument == option.shortName);
                     });
    if (known == std::end(kCommandLineOptions)) {
      // A lone "-" or an empty argument counts as surplus, not as an unknown option.
      parsed.error = argument.starts_with('-') && argument.size() > 1
                         ? "不明なオプションです: '" + std::string(argument) + "'"
                         : "余分な引数です: '" + std::string(argument) + "'";
      return parsed;
    }
    parsed.options.*(known->option) = true;
  }
  return parsed;
}

std::optional<int> answerCommandLine(const ParsedCommandLine& commandLine,
                                     std::string_view programName, std::ostream& out,
                                     std::ostream& err) {
  // An error outranks switches already set: "--help --bogus" gives the short usage and code 2.
  if (!commandLine.error.empty()) {
    err << programName << ": " << commandLine.error << '\n'
        << "使い方: " << programName << " [オプション]...\n"
        << "詳しくは '" << programName << " --help' をご覧ください。\n";
    return kExitUsage;
  }
  if (commandLine.options.help) {
    writeHelp(programName, out);
    return 0;
  }
  if (commandLine.options.version) {
    out << programName << ' ' << HAYAMIRU_VERSION << '\n';
    return 0;
  }
  // --toggle by itself also ends here; the caller finds it in the options.
  return std::nullopt;
}

}  // namespace hayamiru
