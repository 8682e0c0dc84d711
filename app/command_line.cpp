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
  out << "Usage: " << programName << " [OPTION]...\n"
      << "Hayamiru (ハヤミル), an always-on-top stopwatch for timing teams.\n"
      << "Without options it opens its window.\n\n";
  std::size_t width = 0;
  for (const CommandLineOption& option : kCommandLineOptions) {
    width = std::max(width, namesOf(option).size());
  }
  for (const CommandLineOption& option : kCommandLineOptions) {
    const std::string names = namesOf(option);
    out << "  " << names << std::string(width - names.size() + 2, ' ') << option.description
        << '\n';
  }
}

}  // namespace

ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  ParsedCommandLine parsed;
  for (const std::string_view argument : arguments) {
    const auto known =
        std::find_if(std::begin(kCommandLineOptions), std::end(kCommandLineOptions),
                     [&](const CommandLineOption& option) {
                       return argument == option.name ||
                              (!option.shortName.empty() && argument == option.shortName);
                     });
    if (known == std::end(kCommandLineOptions)) {
      parsed.error = argument.starts_with('-') && argument.size() > 1
                         ? "unknown option '" + std::string(argument) + "'"
                         : "unexpected argument '" + std::string(argument) + "'";
      return parsed;
    }
    parsed.options.*(known->option) = true;
  }
  return parsed;
}

std::optional<int> answerCommandLine(const ParsedCommandLine& commandLine,
                                     std::string_view programName, std::ostream& out,
                                     std::ostream& err) {
  if (!commandLine.error.empty()) {
    err << programName << ": " << commandLine.error << '\n'
        << "Usage: " << programName << " [OPTION]...\n"
        << "Try '" << programName << " --help' for more information.\n";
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
  return std::nullopt;
}

}  // namespace hayamiru
