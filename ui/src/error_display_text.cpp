#include "hayamiru/ui/error_display_text.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "hayamiru/core/executable_name.h"
#include "hayamiru/core/utf8.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace hayamiru::ui {

namespace {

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

std::string errorMessage(const std::exception_ptr& error, std::string_view unknown) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return std::string(unknown);
  }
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
  std::string_view name = core::executableFileName(executablePath);
  name = name.substr(0, name.find('.'));
  if (name.empty()) {
    return {};
  }
  // A byte that starts no well-formed character counts as a character of its own.
  const std::size_t first = core::decodeUtf8(name).length;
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
