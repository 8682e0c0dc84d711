#pragma once

#include <string>
#include <string_view>

#include "hayamiru/core/case_mapping.h"
#include "hayamiru/core/custom_ini_file.h"
#include "hayamiru/core/file_access.h"
#include "hayamiru/core/ini_document.h"

namespace hayamiru::core {

// An INI document held in memory: the whole file is read when the document is made, reads
// and writes touch only memory, and UpdateFile writes the whole document back. Releasing the
// document never writes.
class TMemIniFile : public TCustomIniFile {
 public:
  // Loads `fileName` (UTF-8, a leading byte-order mark skipped). A missing file, or a folder of
  // that name, gives an empty document. Throws EFOpenError or EEncodingError.
  TMemIniFile(std::string fileName, FileAccess& files, const CaseMapping& caseMapping);

  std::string ReadString(std::string_view Section, std::string_view Ident,
                         std::string_view Default) const override;
  void WriteString(std::string_view Section, std::string_view Ident,
                   std::string_view Value) override;
  void UpdateFile() override;

  const IniDocument& document() const { return document_; }

 private:
  FileAccess& files_;
  const CaseMapping& caseMapping_;
  IniDocument document_;
};

}  // namespace hayamiru::core
