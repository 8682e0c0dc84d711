#include "hayamiru/ui/error_display_text.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace hayamiru::ui {

namespace {

// Length in bytes of the UTF-8 character that starts at `text[0]`.
std::size_t firstCharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  return std::min(length, text.size());
}

std::string_view fileNameOf(std::string_view path) {
  if (const auto slash = path.find_last_of("\\/"); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  return path;
}

std::string className(const std::type_info& type) {
  std::string name = type.name();
#if defined(__GNUG__)
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  if (status == 0 && demangled) {
    name = demangled.get();
  }
#endif
  for (const std::string_view prefix : {"class ", "struct "}) {
    if (name.starts_with(prefix)) {
      name.erase(0, prefix.size());
    }
  }
  // Namespaces say where the class lives in the source, nothing the user could act on.
  if (const auto colons = name.rfind("::"); colons != std::string::npos) {
    name.erase(0, colons + 2);
  }
  return name;
}

}  // namespace

std::string moduleName(std::string_view executablePath) {
  return std::string(fileNameOf(executablePath));
}

std::string errorKindName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return className(typeid(e));
  } catch (...) {
    return "不明な例外";
  }
}

std::string runTimeErrorText(std::string_view kind, std::string_view module, std::string_view place,
                             std::string_view message) {
  return "モジュール " + std::string(module) + " の" + std::string(place) + "に例外 " +
         std::string(kind) + " が発生しました。\r\n\r\n" + errorDisplayText(message);
}

std::string applicationTitleFor(std::string_view executablePath,
                                const core::CaseMapping& caseMapping) {
  std::string_view name = fileNameOf(executablePath);
  name = name.substr(0, name.find('.'));
  if (name.empty()) {
    return {};
  }
  const std::size_t first = firstCharacterLength(name);
  return std::string(name.substr(0, first)) + caseMapping.toLower(name.substr(first));
}

std::string errorDisplayText(std::string_view message) {
  std::string text(message);
  // A multi-byte character ends in a byte above 0x7F, so looking at the last byte tells
  // whether the last character's code is above that of ".".
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace hayamiru::ui
