#pragma once

// The documents that the tests of interrupted and competing saves write over and over and
// then check, on either platform's real file access.

#include <string>
#include <typeinfo>

#include "hayamiru/core/custom_ini_file.h"
#include "hayamiru/core/errors.h"
#include "hayamiru/core/ini_document.h"
#include "hayamiru/core/mem_ini_file.h"
#include "hayamiru/core/user_settings.h"
#include "support/fake_file_access.h"

namespace hayamiru::tests::settings_documents {

// Every key of the file gets a new value at each save, and the two variants differ in length,
// so that any mixture of an old and a new save, or a new one cut short, is a third content.
// Long lines rather than many: the time of a save goes to the file, not to finding keys.
inline void writeVariant(core::TCustomIniFile& ini, int variant) {
  const std::string name = variant == 0 ? "計測班" : "名無しさんチーム, second team";
  core::writeMainWindowSettings(ini, {100 + variant, -200 - variant}, name);
  core::writeHotKeyChoice(ini, {variant, 10 + variant});
  const std::string filler(variant == 0 ? 2000 : 3000, variant == 0 ? 'a' : 'b');
  for (int line = 0; line < 16; ++line) {
    ini.WriteString("Notes", "Line" + std::to_string(line), std::to_string(line) + filler);
  }
}

// The exact bytes a save of `variant` leaves, once the file holds these keys in this order.
inline std::string savedVariant(int variant, const core::CaseMapping& caseMapping) {
  FakeFileAccess files;
  core::TMemIniFile ini("", files, caseMapping);
  writeVariant(ini, variant);
  return core::layoutIniBytes(ini.document());
}

// A competing writer's save holds a count in [System] and a long text made from it in
// [Payloads]: one save writes both, so a document in which they disagree mixes two saves.
inline std::string payloadFor(const std::string& writer, const std::string& count) {
  std::string payload;
  while (payload.size() < 16 * 1024) {
    payload += writer + "#" + count + ";";
  }
  return payload;
}

inline std::string inconsistency(const core::TCustomIniFile& ini) {
  for (const std::string writer : {"One", "Two"}) {
    const std::string count = ini.ReadString("System", "Count" + writer, "");
    const std::string payload = ini.ReadString("Payloads", writer, "");
    if (count.empty() != payload.empty() ||
        (!count.empty() && payload != payloadFor(writer, count))) {
      return "the keys of " + writer + " come from different saves (count " + count + ")";
    }
  }
  return "";
}

struct CompetitionReport {
  bool ok;           // no inconsistent load, no error but the refusals of a file in use
  std::string text;  // what happened, or what went wrong
};

// One competing copy of the program: `rounds` times it loads the file, checks it, writes its
// own keys and saves, as the other copy does at the same moment.
template <class FileAccess, class CaseMapping>
CompetitionReport competeForTheFile(const std::string& path, const std::string& name, int rounds) {
  FileAccess files;
  CaseMapping caseMapping;
  int saved = 0, loadRefused = 0, saveRefused = 0;
  for (int round = 0; round < rounds; ++round) {
    try {
      core::TMemIniFile ini(path, files, caseMapping);
      if (const std::string wrong = inconsistency(ini); !wrong.empty()) {
        return {false, name + ", round " + std::to_string(round) + ": loaded " + wrong};
      }
      try {
        ini.WriteString("System", "Count" + name, std::to_string(round));
        ini.WriteString("Payloads", name, payloadFor(name, std::to_string(round)));
        ini.UpdateFile();
        ++saved;
      } catch (const core::EFCreateError&) {
        ++saveRefused;
      }
    } catch (const core::EFOpenError&) {
      ++loadRefused;
    } catch (const core::Exception& error) {
      return {false, name + ", round " + std::to_string(round) + ": " + typeid(error).name() +
                         ": " + error.message()};
    }
  }
  return {true, name + ": " + std::to_string(saved) + " saved, " + std::to_string(saveRefused) +
                    " saves and " + std::to_string(loadRefused) + " loads refused"};
}

}  // namespace hayamiru::tests::settings_documents
