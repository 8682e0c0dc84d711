#pragma once

#include <string>

#include "support/win32_files.h"

namespace e2e {

// Whole files and temporary folders, as the Windows back end's tests have them.
using hayamiru::tests::fileExists;
using hayamiru::tests::makeTemporaryFolder;
using hayamiru::tests::readFileBytes;
using hayamiru::tests::writeFileBytes;

// Deletes a folder with everything in it; retries briefly while a just-ended process still
// holds a file in it.
void removeFolder(const std::wstring& folder);

}  // namespace e2e
