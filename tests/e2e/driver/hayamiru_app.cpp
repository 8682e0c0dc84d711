/*
 * Runs a private copy of the program and finds its windows and controls from outside. The
 * constructor makes the folder and copies the executable; settings can then be written before
 * start() launches the process. The waiting methods need that process, since they look for windows
 * by its id.
 */
#include "driver/hayamiru_app.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "driver/files.h"
#include "driver/text.h"
#include "driver/windows.h"

#ifndef HAYAMIRU_E2E_EXE
#define HAYAMIRU_E2E_EXE ""
#endif

namespace e2e {

std::wstring HayamiruApp::builtExecutable() {
  // A path from the environment is returned without checking that it exists; a wrong one shows up
  // as a failed copy in the constructor.
  if (const char* chosen = std::getenv("HAYAMIRU_EXE"); chosen != nullptr && *chosen != '\0') {
    return windowsPathFromBuildPath(chosen);
  }
  const std::wstring configured = windowsPathFromBuildPath(HAYAMIRU_E2E_EXE);
  if (!configured.empty() && fileExists(configured)) {
    return configured;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring beside = folderOf(self) + L"\\Hayamiru.exe";
  if (fileExists(beside)) {
    return beside;
  }
  throw std::runtime_error("Hayamiru.exe not found (looked for " + narrow(configured) + " and " +
                           narrow(beside) + ")");
}

HayamiruApp::HayamiruApp() : folder_(makeTemporaryFolder(L"hayamiru-e2e")) {
  exePath_ = folder_ + L"\\Hayamiru.exe";
  if (!CopyFileW(builtExecutable().c_str(), exePath_.c_str(), FALSE)) {
    // The destructor does not run for an object whose constructor throws, so the folder is removed
    // here.
    removeFolder(folder_);
    throw std::runtime_error("cannot copy Hayamiru.exe to " + narrow(folder_));
  }
}

HayamiruApp::~HayamiruApp() {
  // The process has to end first: Windows does not delete the file of a running executable.
  process_.reset();
  removeFolder(folder_);
}

std::optional<std::string> HayamiruApp::settingsBytes() const {
  return readFileBytes(settingsPath());
}

void HayamiruApp::writeSettings(std::string_view bytes) const {
  writeFileBytes(settingsPath(), bytes);
}

void HayamiruApp::start() {
  // The new process starts before a previous one is ended, because the assignment destroys the old
  // object last.
  process_ = std::make_unique<Process>(exePath_, folder_);
}

MainWindow findMainWindowControls(HWND window) {
  MainWindow found;
  found.window = window;
  // The rectangles are left, top, right and bottom in client coordinates.
  found.start = findChildWithRect(window, {0, 1, 50, 45});
  found.stop = findChildWithRect(window, {51, 1, 101, 45});
  found.copy = findChildWithRect(window, {218, 1, 268, 45});
  found.reset = findChildWithRect(window, {269, 1, 304, 45});
  found.name = findChildWithRect(window, {105, 22, 215, 43});
  // The display sizes itself to its text and keeps its right edge at 215.
  for (HWND child : descendants(window)) {
    const RECT rect = rectInClient(window, child);
    // The left edge varies with the text, so only top and right are compared. The name box also
    // ends at 215 but starts at 22, so it does not match.
    if (rect.top == 1 && rect.right == 215) {
      found.display = child;
    }
  }
  return found;
}

MainWindow HayamiruApp::waitForMainWindow(std::chrono::milliseconds timeout) {
  HWND window = waitForVisibleWindow(processId(), kMainCaption, {}, timeout);
  return window != nullptr ? findMainWindowControls(window) : MainWindow{};
}

HotKeyDialog HayamiruApp::waitForDialog(std::chrono::milliseconds timeout) {
  HotKeyDialog dialog;
  dialog.window = waitForVisibleWindow(processId(), kDialogCaption, {}, timeout);
  if (dialog.window == nullptr) {
    return dialog;
  }
  std::vector<HWND> lists;
  for (HWND child : descendants(dialog.window)) {
    const std::wstring kind = className(child);
    // Descendants include children of children, so the parent check keeps an edit field nested in
    // another control from being taken for the memo.
    if (_wcsicmp(kind.c_str(), L"ComboBox") == 0) {
      lists.push_back(child);
    } else if (_wcsicmp(kind.c_str(), L"Edit") == 0 && GetParent(child) == dialog.window) {
      dialog.memo = child;
    }
  }
  // The two lists are told apart by height in the dialog, not by enumeration order.
  std::sort(lists.begin(), lists.end(), [&](HWND a, HWND b) {
    return rectInClient(dialog.window, a).top < rectInClient(dialog.window, b).top;
  });
  // With any other number of lists both members stay null.
  if (lists.size() == 2) {
    dialog.modifierList = lists[0];
    dialog.keyList = lists[1];
  }
  return dialog;
}

}  // namespace e2e
