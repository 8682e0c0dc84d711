#include "hayamiru/core/mem_ini_file.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hayamiru::core {

namespace {

// Whether `name` upper-cases to `wantedUpper`. Nearly every name in a settings file is ASCII,
// and the system's mapping turns a to z into A to Z and leaves the rest of ASCII alone, so
// those are compared in place: a large file is searched without a copy per line.
bool upperCaseEquals(std::string_view name, std::string_view wantedUpper,
                     const CaseMapping& caseMapping) {
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    return caseMapping.toUpper(name) == wantedUpper;
  }
  return std::equal(name.begin(), name.end(), wantedUpper.begin(), wantedUpper.end(),
                    [](char c, char upper) {
                      return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == upper;
                    });
}

// Names match when the system's upper-case forms are equal; the first match in document order
// is the one read and written, later ones stay untouched.
template <typename Range, typename NameOf>
auto findByName(Range& range, std::string_view name, const CaseMapping& caseMapping,
                NameOf nameOf) {
  const std::string wanted = caseMapping.toUpper(name);
  return std::find_if(range.begin(), range.end(), [&](const auto& item) {
    const std::optional<std::string_view> itemName = nameOf(item);
    return itemName && upperCaseEquals(*itemName, wanted, caseMapping);
  });
}

template <typename Document>
auto findSection(Document& document, std::string_view name, const CaseMapping& caseMapping) {
  return findByName(
      document.sections, name, caseMapping,
      [](const IniSection& section) -> std::optional<std::string_view> { return section.name; });
}

template <typename Section>
auto findKey(Section& section, std::string_view name, const CaseMapping& caseMapping) {
  // Bare lines have no name and so never match.
  return findByName(section.lines, name, caseMapping,
                    [](const IniLine& line) -> std::optional<std::string_view> {
                      if (!line.isKey) {
                        return std::nullopt;
                      }
                      return line.name;
                    });
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName, FileAccess& files, const CaseMapping& caseMapping)
    : TCustomIniFile(std::move(fileName)), files_(files), caseMapping_(caseMapping) {
  if (FileName().empty()) {
    return;
  }
  if (const std::optional<std::string> bytes = files_.readAll(FileName())) {
    document_ = parseIniBytes(*bytes);
  }
}

std::string TMemIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                    std::string_view Default) const {
  const auto section = findSection(document_, Section, caseMapping_);
  if (section == document_.sections.end()) {
    return std::string(Default);
  }
  const auto key = findKey(*section, Ident, caseMapping_);
  if (key == section->lines.end()) {
    return std::string(Default);
  }
  return key->value;
}

void TMemIniFile::WriteString(std::string_view Section, std::string_view Ident,
                              std::string_view Value) {
  auto section = findSection(document_, Section, caseMapping_);
  if (section == document_.sections.end()) {
    document_.sections.push_back({std::string(Section), {}});
    section = std::prev(document_.sections.end());
  }
  // The line is held as the file will hold it: a name with "=" in it ends at its first "=",
  // so the document answers the same before a save as after it.
  const std::size_t equals = Ident.find('=');
  const std::string_view name = Ident.substr(0, equals);
  std::string value = equals == std::string_view::npos
                          ? std::string(Value)
                          : std::string(Ident.substr(equals + 1)) + "=" + std::string(Value);
  IniLine line{true, std::string(name), std::move(value)};
  if (const auto key = findKey(*section, name, caseMapping_); key != section->lines.end()) {
    *key = std::move(line);
  } else {
    section->lines.push_back(std::move(line));
  }
}

void TMemIniFile::UpdateFile() {
  files_.replaceAll(FileName(), layoutIniBytes(document_));
}

}  // namespace hayamiru::core
