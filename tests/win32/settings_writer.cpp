// A stand-in for a running copy of the program that saves the settings file over and over,
// for the tests that kill it in the middle or let two of it compete:
//
//   win32_settings_writer alternate FILE EVENT
//       saves the two variants of support/settings_documents.h in turn, for ever; sets the named
//       event after the first save. Exit code 2: an error.
//   win32_settings_writer compete FILE NAME ROUNDS EVENT REPORT
//       waits for the named event, then ROUNDS times opens the file, checks it, writes its own
//       keys and saves. Writes what happened to the REPORT file; exit code 0, or 1 when a load
//       was inconsistent or an error other than the refusals of a file in use came up.
#include <windows.h>

#include <cstdio>
#include <string>

#include "hayamiru/core/errors.h"
#include "support/settings_documents.h"
#include "win32_case_mapping.h"
#include "win32_file_access.h"
#include "win32_text.h"

namespace hayamiru::win32 {
namespace {

using core::TMemIniFile;
using namespace tests::settings_documents;

int alternate(const std::string& path, const std::wstring& eventName) {
  HANDLE underWay = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
  if (underWay == nullptr) {
    return 2;
  }
  Win32FileAccess files;
  Win32CaseMapping caseMapping;
  try {
    for (int save = 0;; ++save) {
      TMemIniFile ini(path, files, caseMapping);
      writeVariant(ini, save % 2 == 0 ? 1 : 0);
      ini.UpdateFile();
      if (save == 0) {
        SetEvent(underWay);
      }
    }
  } catch (const core::Exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}

int compete(const std::string& path, const std::string& name, int rounds,
            const std::wstring& eventName, const std::wstring& reportPath) {
  std::string report;
  int code = 0;
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, eventName.c_str());
  if (go == nullptr || WaitForSingleObject(go, 20000) != WAIT_OBJECT_0) {
    report = name + ": no start signal";
    code = 1;
  } else {
    const tests::settings_documents::CompetitionReport outcome =
        tests::settings_documents::competeForTheFile<Win32FileAccess, Win32CaseMapping>(path, name,
                                                                                        rounds);
    report = outcome.text;
    code = outcome.ok ? 0 : 1;
  }
  HANDLE out = CreateFileW(reportPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(out, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  CloseHandle(out);
  return code;
}

}  // namespace
}  // namespace hayamiru::win32

int wmain(int argc, wchar_t** argv) {
  using hayamiru::win32::toUtf8;
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"alternate" && argc == 4) {
    return hayamiru::win32::alternate(toUtf8(argv[2]), argv[3]);
  }
  if (mode == L"compete" && argc == 7) {
    return hayamiru::win32::compete(toUtf8(argv[2]), toUtf8(argv[3]), _wtoi(argv[4]), argv[5],
                                    argv[6]);
  }
  std::fprintf(stderr,
               "usage: win32_settings_writer alternate FILE EVENT | "
               "compete FILE NAME ROUNDS EVENT REPORT\n");
  return 64;
}
