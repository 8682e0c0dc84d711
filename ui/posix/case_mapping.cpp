/*
 * Changes the case of UTF-8 text code point by code point, through a locale handle that the
 * constructor opens and both conversions share, so the process's current locale has no influence.
 */
#include "hayamiru/posix/case_mapping.h"

#include <locale.h>
#include <wctype.h>

#include <string>
#include <string_view>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/utf8.h"

namespace hayamiru::posix {

namespace {

template <typename MapCodePoint>
std::string mapText(std::string_view text, MapCodePoint mapCodePoint) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const core::Utf8Step step = core::decodeUtf8(text);
    if (step.valid) {
      core::appendUtf8(out, mapCodePoint(step.codePoint));
    } else {
      // Bytes that do not decode are copied unchanged; the step's length must be at least 1 here
      // too, or the loop would never end.
      out += text.substr(0, step.length);
    }
    text.remove_prefix(step.length);
  }
  return out;
}

}  // namespace

PosixCaseMapping::PosixCaseMapping()
    : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
  if (locale_ == static_cast<locale_t>(nullptr)) {
    // Throwing here means the destructor never runs, so freelocale never gets a null handle.
    throw core::ELocaleError("C.UTF-8");
  }
}

PosixCaseMapping::~PosixCaseMapping() {
  ::freelocale(locale_);
}

std::string PosixCaseMapping::toUpper(std::string_view text) const {
  return mapText(text, [this](char32_t c) {
    // One code point gives exactly one, so "ß" cannot become "SS".
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale_));
  });
}

std::string PosixCaseMapping::toLower(std::string_view text) const {
  return mapText(text, [this](char32_t c) {
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale_));
  });
}

}  // namespace hayamiru::posix
