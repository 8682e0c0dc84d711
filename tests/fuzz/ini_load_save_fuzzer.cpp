// The settings file: arbitrary bytes load as an independent reading of the file format says
// (or fail with EEncodingError and nothing else), a loaded document survives saving and
// reloading unchanged, and a script taken from the input drives a TMemIniFile whose every
// step is checked against a plain model of the document.
//
// Input: the file's bytes, then any number of steps, each introduced by a byte FF and made
// of one step byte and up to three fields separated by FE. Neither byte occurs in UTF-8, so
// the file part can still be a settings file that loads.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "hayamiru/core/case_mapping.h"
#include "hayamiru/core/errors.h"
#include "hayamiru/core/file_access.h"
#include "hayamiru/core/ini_document.h"
#include "hayamiru/core/integer_text.h"
#include "hayamiru/core/mem_ini_file.h"
#include "reference_ini.h"
#include "reference_integer.h"

namespace {

using hayamiru::core::CaseMapping;
using hayamiru::core::EEncodingError;
using hayamiru::core::FileAccess;
using hayamiru::core::IniDocument;
using hayamiru::core::IniLine;
using hayamiru::core::IniSection;
using hayamiru::core::TMemIniFile;
using hayamiru::fuzz::isBlank;
using hayamiru::fuzz::kByteOrderMark;
using hayamiru::fuzz::looksLikeHeader;
using hayamiru::fuzz::printEscaped;
using hayamiru::fuzz::referenceIniInteger;
using hayamiru::fuzz::referenceLayout;
using hayamiru::fuzz::referenceParse;
using hayamiru::fuzz::referenceWellFormed;
using hayamiru::fuzz::trimmed;

constexpr std::string_view kFileName = "Hayamiru.exe_ユーザー設定.ini";
// No value read back from a file can start with a control character, so this default is
// never mistaken for a stored value.
constexpr std::string_view kAbsent = "\x01(absent)";

// ASCII and the full-width Latin letters, plus the long s, whose upper case is "S" while its
// lower case is itself: names compared in lower case instead of upper case then disagree.
class SmallCaseMapping : public CaseMapping {
 public:
  std::string toUpper(std::string_view text) const override { return map(text, true); }
  std::string toLower(std::string_view text) const override { return map(text, false); }

 private:
  // Called for every name on every lookup, by the model and the document alike: it works on
  // bytes and allocates once.
  static std::string map(std::string_view text, bool upper) {
    std::string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x80) {
        const bool convert = upper ? (byte >= 'a' && byte <= 'z') : (byte >= 'A' && byte <= 'Z');
        out += convert ? static_cast<char>(byte ^ 0x20) : text[i];
      } else if (upper && byte == 0xC5 && i + 1 < size && text[i + 1] == '\xBF') {
        out += 'S';
        ++i;
      } else if (byte == 0xEF && i + 2 < size && fullWidth(text.substr(i), upper)) {
        // U+FF41..FF5A (EF BD 81..9A) and U+FF21..FF3A (EF BC A1..BA).
        const auto last = static_cast<unsigned char>(text[i + 2]);
        out += '\xEF';
        out += upper ? '\xBC' : '\xBD';
        out += static_cast<char>(upper ? last + 0x20 : last - 0x20);
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  static bool fullWidth(std::string_view rest, bool lowerLetter) {
    const auto middle = static_cast<unsigned char>(rest[1]);
    const auto last = static_cast<unsigned char>(rest[2]);
    return lowerLetter ? middle == 0xBD && last >= 0x81 && last <= 0x9A
                       : middle == 0xBC && last >= 0xA1 && last <= 0xBA;
  }
};

class MemoryFiles : public FileAccess {
 public:
  std::map<std::string, std::string> files;
  int replacements = 0;

  std::optional<std::string> readAll(const std::string& path) override {
    const auto file = files.find(path);
    if (file == files.end()) {
      return std::nullopt;
    }
    return file->second;
  }

  void replaceAll(const std::string& path, std::string_view bytes) override {
    files[path] = std::string(bytes);
    ++replacements;
  }
};

// ---- Which texts come back from a save and reload exactly as they were.

bool holdsBreak(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool hasBlankEdge(std::string_view text) {
  return !text.empty() && (isBlank(text.front()) || isBlank(text.back()));
}

// A value as it reads after the save and reload: cut at its first line break or NUL (what
// follows becomes a line of its own, or is dropped after a NUL), then trimmed.
std::string survivingValue(std::string_view value) {
  return trimmed(value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3))));
}

bool valueSurvives(std::string_view value) {
  return !holdsBreak(value) && !hasBlankEdge(value);
}

bool sectionNameSurvives(std::string_view name) {
  return !holdsBreak(name) && !hasBlankEdge(name);
}

// The name and value of the line a write makes: as in the file, a name ends at its first "=",
// and the rest of it stands before the value.
std::pair<std::string, std::string> asKeyLine(std::string_view name, std::string_view value) {
  const std::size_t equals = name.find('=');
  if (equals == std::string_view::npos) {
    return {std::string(name), std::string(value)};
  }
  return {std::string(name.substr(0, equals)),
          std::string(name.substr(equals + 1)) + "=" + std::string(value)};
}

// The key's line must not turn into a comment, or be split at an "=" of the name.
bool keyNameSurvives(std::string_view name) {
  return !holdsBreak(name) && !hasBlankEdge(name) && name.find('=') == std::string_view::npos &&
         !name.starts_with(';');
}

bool lineSurvives(const IniLine& line) {
  if (!line.isKey) {
    return !line.value.empty() && valueSurvives(line.value) &&
           line.value.find('=') == std::string::npos && line.value[0] != ';' &&
           !looksLikeHeader(line.value);
  }
  // "[a=b]" would come back as a section header.
  return keyNameSurvives(line.name) && valueSurvives(line.value) &&
         !(line.name.starts_with('[') && line.value.ends_with(']'));
}

bool documentSurvives(const IniDocument& document) {
  for (const IniSection& section : document.sections) {
    if (!sectionNameSurvives(section.name)) {
      return false;
    }
    for (const IniLine& line : section.lines) {
      if (!lineSurvives(line)) {
        return false;
      }
    }
  }
  return true;
}

// ---- The document as a model: first match under the upper-case mapping, for reading and
// writing alike.

struct Model {
  const CaseMapping& caseMapping;
  IniDocument document;

  std::optional<std::size_t> section(std::string_view name) const {
    const std::string wanted = caseMapping.toUpper(name);
    for (std::size_t i = 0; i < document.sections.size(); ++i) {
      if (caseMapping.toUpper(document.sections[i].name) == wanted) {
        return i;
      }
    }
    return std::nullopt;
  }

  std::optional<std::size_t> key(std::size_t sectionIndex, std::string_view name) const {
    const std::string wanted = caseMapping.toUpper(name);
    const std::vector<IniLine>& lines = document.sections[sectionIndex].lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].isKey && caseMapping.toUpper(lines[i].name) == wanted) {
        return i;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> read(std::string_view sectionName, std::string_view name) const {
    const auto s = section(sectionName);
    if (!s) {
      return std::nullopt;
    }
    const auto k = key(*s, name);
    if (!k) {
      return std::nullopt;
    }
    return document.sections[*s].lines[*k].value;
  }

  void write(std::string_view sectionName, std::string_view name, std::string_view value) {
    auto s = section(sectionName);
    if (!s) {
      document.sections.push_back({std::string(sectionName), {}});
      s = document.sections.size() - 1;
    }
    std::vector<IniLine>& lines = document.sections[*s].lines;
    const IniLine line{true, std::string(name), std::string(value)};
    if (const auto k = key(*s, name)) {
      lines[*k] = line;
    } else {
      lines.push_back(line);
    }
  }

  // Whether everything that comes before the key's line in the file comes back unchanged,
  // so that nothing new can appear ahead of it and take its name.
  bool clearBefore(std::string_view sectionName, std::string_view name) const {
    const auto s = section(sectionName);
    if (!s) {
      return false;
    }
    const auto k = key(*s, name);
    for (std::size_t i = 0; i <= *s; ++i) {
      const IniSection& current = document.sections[i];
      if (!sectionNameSurvives(current.name)) {
        return false;
      }
      const std::size_t end = i < *s ? current.lines.size() : k.value_or(current.lines.size());
      for (std::size_t j = 0; j < end; ++j) {
        if (!lineSurvives(current.lines[j])) {
          return false;
        }
      }
    }
    return true;
  }
};

void dumpDocument(const char* title, const IniDocument& document) {
  std::fprintf(stderr, "%s:\n", title);
  for (const IniSection& section : document.sections) {
    std::fprintf(stderr, "  section ");
    printEscaped(stderr, section.name);
    std::fprintf(stderr, "\n");
    for (const IniLine& line : section.lines) {
      std::fprintf(stderr, line.isKey ? "    key " : "    bare ");
      if (line.isKey) {
        printEscaped(stderr, line.name);
        std::fprintf(stderr, " = ");
      }
      printEscaped(stderr, line.value);
      std::fprintf(stderr, "\n");
    }
  }
}

void checkSameDocument(const IniDocument& actual, const IniDocument& expected, const char* what) {
  if (actual != expected) {
    dumpDocument("actual", actual);
    dumpDocument("expected", expected);
  }
  FUZZ_CHECK(actual == expected, "%s", what);
}

// ---- Loading and laying out arbitrary bytes.

void checkLoadAndLayout(std::string_view bytes) {
  const std::optional<IniDocument> expected = referenceParse(bytes);
  IniDocument document;
  try {
    document = hayamiru::core::parseIniBytes(bytes);
  } catch (const EEncodingError&) {
    FUZZ_CHECK(!expected, "well-formed UTF-8 refused with EEncodingError");
    return;
  }
  FUZZ_CHECK(expected.has_value(), "bytes that are not UTF-8 loaded");
  checkSameDocument(document, *expected, "parseIniBytes differs from the file format");
  FUZZ_CHECK(documentSurvives(document), "a loaded document holds a line that cannot be saved");

  const std::string layout = hayamiru::core::layoutIniBytes(document);
  FUZZ_CHECK(layout == referenceLayout(document), "layoutIniBytes differs from the file format");
  IniDocument reloaded;
  try {
    reloaded = hayamiru::core::parseIniBytes(layout);
  } catch (const EEncodingError&) {
    FUZZ_CHECK(false, "a saved document does not load again");
  }
  checkSameDocument(reloaded, document, "a loaded document changed over a save and reload");
  FUZZ_CHECK(hayamiru::core::layoutIniBytes(reloaded) == layout,
             "a second save gave different bytes");
}

// ---- The settings document driven by the script.

std::int32_t integerFrom(std::string_view field) {
  std::uint32_t bits = 0;
  if (!field.empty()) {  // an empty view may hold no pointer at all
    std::memcpy(&bits, field.data(), field.size() < sizeof bits ? field.size() : sizeof bits);
  }
  return static_cast<std::int32_t>(bits);
}

struct LastWrite {
  std::string section;
  std::string key;
  std::string value;
  std::optional<std::int32_t> integer;  // set when written by WriteInteger
};

class Session {
 public:
  explicit Session(std::string_view fileBytes) : model_{caseMapping_, {}} {
    if (!fileBytes.empty()) {
      files_.files[std::string(kFileName)] = std::string(fileBytes);
    }
    open();
  }

  void step(std::string_view chunk) {
    if (chunk.empty()) {
      return;
    }
    const auto code = static_cast<unsigned char>(chunk[0]);
    std::string_view fields[3];
    std::string_view rest = chunk.substr(1);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t cut = i < 2 ? rest.find('\xFE') : std::string_view::npos;
      fields[i] = rest.substr(0, cut);
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const bool lowered = (code & 0x80) != 0;
    const std::string section = pickSection(fields[0], lowered);
    const std::string key = pickKey(section, fields[1], lowered);

    switch (code % 6) {
      case 0:
        writeString(section, key, fields[2]);
        break;
      case 1: {
        const std::string actual = document_->ReadString(section, key, fields[2]);
        const std::string expected = model_.read(section, key).value_or(std::string(fields[2]));
        FUZZ_CHECK(actual == expected, "ReadString gave %s, the document holds %s", actual.c_str(),
                   expected.c_str());
        break;
      }
      case 2: {
        const std::int32_t fallback = integerFrom(fields[2]);
        const std::int32_t actual = document_->ReadInteger(section, key, fallback);
        const std::int32_t expected =
            referenceIniInteger(model_.read(section, key).value_or("")).value_or(fallback);
        FUZZ_CHECK(actual == expected, "ReadInteger gave %d, expected %d", actual, expected);
        break;
      }
      case 3:
        writeInteger(section, key, integerFrom(fields[2]));
        break;
      case 4:
        saveAndReload();
        break;
      default:
        releaseAndReopen();
        break;
    }
    checkSameDocument(document_->document(), model_.document, "the document left the model");
  }

  void finish() {
    saveAndReload();
    const int saves = files_.replacements;
    document_.reset();
    FUZZ_CHECK(files_.replacements == saves, "releasing a document wrote the file");
  }

 private:
  // Opens the file as it stands; a file that does not load is taken away, as if the user had
  // deleted it, so that the script can go on.
  void open() {
    const auto stored = files_.files.find(std::string(kFileName));
    const std::optional<IniDocument> expected = stored == files_.files.end()
                                                    ? std::optional<IniDocument>(IniDocument{})
                                                    : referenceParse(stored->second);
    const int saves = files_.replacements;
    try {
      document_ = std::make_unique<TMemIniFile>(std::string(kFileName), files_, caseMapping_);
    } catch (const EEncodingError&) {
      FUZZ_CHECK(!expected, "a well-formed file failed to open");
      FUZZ_CHECK(files_.replacements == saves, "a failed open wrote the file");
      files_.files.erase(std::string(kFileName));
      document_ = std::make_unique<TMemIniFile>(std::string(kFileName), files_, caseMapping_);
      model_.document = {};
      return;
    }
    FUZZ_CHECK(expected.has_value(), "a file that is not UTF-8 opened");
    FUZZ_CHECK(files_.replacements == saves, "opening wrote the file");
    checkSameDocument(document_->document(), *expected, "the opened document");
    model_.document = *expected;
  }

  // One of the names already in the document (in another letter case when asked), or the
  // field itself: names from the input rarely hit an existing one by chance.
  std::string pickSection(std::string_view field, bool lowered) const {
    const auto& sections = model_.document.sections;
    if (field.size() == 1 && static_cast<unsigned char>(field[0]) < 0x10 && !sections.empty()) {
      const std::string& name =
          sections[static_cast<unsigned char>(field[0]) % sections.size()].name;
      return lowered ? caseMapping_.toLower(name) : name;
    }
    return std::string(field);
  }

  std::string pickKey(std::string_view section, std::string_view field, bool lowered) const {
    const auto s = model_.section(section);
    if (field.size() == 1 && static_cast<unsigned char>(field[0]) < 0x10 && s) {
      std::vector<const IniLine*> keys;
      for (const IniLine& line : model_.document.sections[*s].lines) {
        if (line.isKey) {
          keys.push_back(&line);
        }
      }
      if (!keys.empty()) {
        const std::string& name = keys[static_cast<unsigned char>(field[0]) % keys.size()]->name;
        return lowered ? caseMapping_.toLower(name) : name;
      }
    }
    return std::string(field);
  }

  void writeString(const std::string& section, const std::string& key, std::string_view value) {
    document_->WriteString(section, key, value);
    const auto [name, stored] = asKeyLine(key, value);
    model_.write(section, name, stored);
    // In memory every value comes back exactly, line breaks and blanks included, under the
    // name the file will give it.
    const std::string back = document_->ReadString(section, name, kAbsent);
    FUZZ_CHECK(back == stored, "WriteString then ReadString gave %s", back.c_str());
    lastWrite_ = LastWrite{section, name, stored, std::nullopt};
  }

  void writeInteger(const std::string& section, const std::string& key, std::int32_t value) {
    document_->WriteInteger(section, key, value);
    const auto [name, stored] = asKeyLine(key, std::to_string(value));
    model_.write(section, name, stored);
    if (name != key) {
      // The name's tail went before the number: what is stored is text, not an integer.
      const std::string back = document_->ReadString(section, name, kAbsent);
      FUZZ_CHECK(back == stored, "WriteInteger under a name with = then ReadString gave %s",
                 back.c_str());
      lastWrite_ = LastWrite{section, name, stored, std::nullopt};
      return;
    }
    const std::int32_t back = document_->ReadInteger(section, key, ~value);
    FUZZ_CHECK(back == value, "WriteInteger %d then ReadInteger gave %d", value, back);
    lastWrite_ = LastWrite{section, key, std::to_string(value), value};
  }

  void saveAndReload() {
    const IniDocument saved = model_.document;
    const std::string expectedBytes = referenceLayout(saved);
    const int saves = files_.replacements;
    document_->UpdateFile();
    FUZZ_CHECK(files_.replacements == saves + 1, "UpdateFile did not write once");
    FUZZ_CHECK(files_.files[std::string(kFileName)] == expectedBytes,
               "UpdateFile wrote other bytes than the file format gives");
    checkSameDocument(document_->document(), saved, "UpdateFile changed the document");

    const bool loadable = referenceWellFormed(std::string_view(expectedBytes).substr(3));
    const std::optional<LastWrite> last = std::exchange(lastWrite_, std::nullopt);
    const bool clear = last && model_.clearBefore(last->section, last->key);
    open();
    FUZZ_CHECK(loadable == (files_.files.count(std::string(kFileName)) == 1), "a saved file %s",
               loadable ? "failed to load" : "loaded");
    if (!loadable) {
      return;
    }
    if (documentSurvives(saved)) {
      checkSameDocument(document_->document(), saved, "a clean document changed when reloaded");
    }
    if (!clear || !keyNameSurvives(last->key)) {
      return;
    }
    // The value's own line: only a cut value that ends in "]" under a key name starting
    // with "[" turns the line into something else (a section header).
    const std::string survivor = survivingValue(last->value);
    if (last->key.starts_with('[') && survivor.ends_with(']')) {
      return;
    }
    const std::string back = document_->ReadString(last->section, last->key, kAbsent);
    if (back != survivor) {
      std::fprintf(stderr, "written ");
      printEscaped(stderr, last->value);
      std::fprintf(stderr, "\nread    ");
      printEscaped(stderr, back);
      std::fprintf(stderr, "\n");
    }
    FUZZ_CHECK(back == survivor, "a value did not come back cut at its first break and trimmed");
    FUZZ_CHECK((back == last->value) == valueSurvives(last->value),
               "a value without breaks or blank ends did not come back unchanged");
    if (last->integer) {
      FUZZ_CHECK(
          document_->ReadInteger(last->section, last->key, ~*last->integer) == *last->integer,
          "an integer did not come back");
    }
  }

  // Changes not followed by UpdateFile are lost: the file still holds the last save.
  void releaseAndReopen() {
    const auto stored = files_.files.find(std::string(kFileName));
    const std::optional<std::string> before =
        stored == files_.files.end() ? std::nullopt : std::optional(stored->second);
    const int saves = files_.replacements;
    document_.reset();
    FUZZ_CHECK(files_.replacements == saves, "releasing a document wrote the file");
    const auto after = files_.files.find(std::string(kFileName));
    FUZZ_CHECK(
        before == (after == files_.files.end() ? std::nullopt : std::optional(after->second)),
        "releasing a document changed the file");
    lastWrite_.reset();
    open();
  }

  SmallCaseMapping caseMapping_;
  MemoryFiles files_;
  Model model_;
  std::unique_ptr<TMemIniFile> document_;
  std::optional<LastWrite> lastWrite_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkLoadAndLayout(input);

  const std::size_t scriptStart = input.find('\xFF');
  const std::string_view fileBytes = input.substr(0, scriptStart);
  if (scriptStart == std::string_view::npos) {
    Session session(fileBytes);
    session.finish();
    return 0;
  }
  checkLoadAndLayout(fileBytes);
  Session session(fileBytes);
  std::string_view script = input.substr(scriptStart + 1);
  while (true) {
    const std::size_t next = script.find('\xFF');
    session.step(script.substr(0, next));
    if (next == std::string_view::npos) {
      break;
    }
    script = script.substr(next + 1);
  }
  session.finish();
  return 0;
}
