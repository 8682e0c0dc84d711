#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hayamiru::core {

// The lines of one section: key lines held as name "=" value, bare lines as their text.
struct IniLine {
  bool isKey = false;
  std::string name;   // key name (key lines only)
  std::string value;  // key value, or the whole text of a bare line

  friend bool operator==(const IniLine&, const IniLine&) = default;
};

struct IniSection {
  std::string name;
  std::vector<IniLine> lines;

  friend bool operator==(const IniSection&, const IniSection&) = default;
};

// Sections in file order; a name may occur more than once (the first one is the one used).
struct IniDocument {
  std::vector<IniSection> sections;

  friend bool operator==(const IniDocument&, const IniDocument&) = default;
};

// The document that the bytes of a settings file hold. Throws EEncodingError when the bytes
// (after an optional EF BB BF) are not well-formed UTF-8.
IniDocument parseIniBytes(std::string_view bytes);

// The bytes UpdateFile writes: EF BB BF, then each section's header, its lines and one empty
// line, every line ended by CR LF.
std::string layoutIniBytes(const IniDocument& document);

}  // namespace hayamiru::core
