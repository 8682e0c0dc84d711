/*
 * Turns the bytes of an INI file into sections with their lines, and lays such a document out as
 * bytes again. Each line goes to the section opened last, and order and repeated names are kept.
 * Comments, empty lines and whatever stands before the first header are dropped, so they are lost
 * when a parsed document is written back.
 */
#include "hayamiru/core/ini_document.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hayamiru/core/errors.h"
#include "hayamiru/core/utf8.h"

namespace hayamiru::core {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Blanks are every character up to U+0020, control characters included; wider blanks such as
// U+3000 are text. Bytes of multi-byte characters are all above 0x7F, so bytes can be tested.
bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The pieces are views into `text`, which must outlive them. CR, LF and CRLF each end one line,
// and what follows the last ending counts as a line too: "a\r\n" gives "a" and an empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    }
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Expects a trimmed line. "[]" passes and gives a section with an empty name; "[a] b" does not.
bool isSectionHeader(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

void appendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

}  // namespace

IniDocument parseIniBytes(std::string_view bytes) {
  // Left in place, the mark would stick to the first line, and a header there would not begin with
  // "[".
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  // The whole file must decode, also what lies after a NUL, before any of it is used.
  if (!isWellFormedUtf8(bytes)) {
    throw EEncodingError();
  }
  if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
  }

  IniDocument document;
  IniSection* current = nullptr;
  for (const std::string_view rawLine : splitLines(bytes)) {
    const std::string_view line = trimBlanks(rawLine);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (isSectionHeader(line)) {
      // A repeated header opens another section of the same name; the two are not merged.
      document.sections.push_back({std::string(trimBlanks(line.substr(1, line.size() - 2))), {}});
      // Taken anew after each push_back, which may move the sections and leave an older pointer
      // dangling.
      current = &document.sections.back();
      continue;
    }
    if (current == nullptr) {
      continue;
    }
    // The first equals sign divides: "a=b=c" is the name "a" with the value "b=c", and "=x" has an
    // empty name.
    if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      current->lines.push_back({true, std::string(trimBlanks(line.substr(0, equals))),
                                std::string(trimBlanks(line.substr(equals + 1)))});
    } else {
      // A line without an equals sign is kept whole as its value, so that it can be written back.
      current->lines.push_back({false, {}, std::string(line)});
    }
  }
  return document;
}

std::string layoutIniBytes(const IniDocument& document) {
  // The mark is written even if the parsed file had none.
  std::string bytes(kByteOrderMark);
  for (const IniSection& section : document.sections) {
    appendLine(bytes, "[" + section.name + "]");
    for (const IniLine& line : section.lines) {
      appendLine(bytes, line.isKey ? line.name + "=" + line.value : line.value);
    }
    // The empty line after each section does not pile up over repeated saves, because parsing
    // skips it.
    appendLine(bytes, "");
  }
  return bytes;
}

}  // namespace hayamiru::core
