/*
 * Deletes a folder with repeated tries for up to three seconds, counting an already missing folder
 * as done.
 */
#include "driver/files.h"

#include <windows.h>

#include "driver/wait.h"

namespace e2e {

void removeFolder(const std::wstring& folder) {
  if (folder.empty()) {
    return;
  }
  waitUntil(
      [&] {
        return hayamiru::tests::removeTree(folder) ||
               GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
      },
      3s, 50ms);
}

}  // namespace e2e
