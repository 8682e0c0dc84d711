#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hayamiru::core {

// An INI document bound to a file name. Integers are read and written through the string
// operations of the concrete document.
class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  // The value after the first "=" of the key's line, or `Default` when the section or the key
  // is missing. An empty value is returned as empty text.
  virtual std::string ReadString(std::string_view Section, std::string_view Ident,
                                 std::string_view Default) const = 0;

  // Sets the key's line to Ident "=" Value, replacing the first line of that name or appending
  // one (and the section, when missing). Changes the document only.
  virtual void WriteString(std::string_view Section, std::string_view Ident,
                           std::string_view Value) = 0;

  // The key's value parsed as a 32-bit signed integer (decimal, or hexadecimal with "$", "x"
  // or "0x"), or `Default` when missing or not a whole number of that form.
  virtual std::int32_t ReadInteger(std::string_view Section, std::string_view Ident,
                                   std::int32_t Default) const;

  // WriteString with the plain decimal text of `Value`.
  virtual void WriteInteger(std::string_view Section, std::string_view Ident, std::int32_t Value);

  // Writes the whole document to FileName. Throws EFCreateError or EWriteError.
  virtual void UpdateFile() = 0;

 private:
  std::string fileName_;
};

}  // namespace hayamiru::core
