#pragma once

// The main window's caption as this build shows it: the program's name and the version from
// project() in the top CMakeLists.txt (HAYAMIRU_TEST_VERSION, defined for every test), so
// that a release changes the version in one place. A string literal, to join with others
// (L"" HAYAMIRU_TEST_CAPTION for a wide one).
#define HAYAMIRU_TEST_CAPTION "ハヤミル " HAYAMIRU_TEST_VERSION
