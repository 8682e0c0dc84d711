#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A drop-down list of another program.

int comboItemCount(HWND combo);
std::wstring comboItemText(HWND combo, int index);
int comboSelection(HWND combo);  // -1 without a selection
// Selects an item and tells the list's parent, as the list itself does when a person picks an
// item (CBN_SELCHANGE).
void selectComboItem(HWND combo, int index);

}  // namespace e2e
