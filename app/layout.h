#pragma once

// The two windows as start-up makes them: the options each form and control is created with,
// in creation order. The windows are built from these, and so are the tests and the gallery
// that lay the same windows out on a back end.

#include "hayamiru/ui/form.h"

namespace hayamiru::layout {

// The main window TForm3.
ui::FormOptions mainWindow();
// The buttons carry one-line captions until FormCreate sets the two-line ones.
ui::GlassButtonOptions startButton();
ui::GlassButtonOptions stopButton();
ui::LabelOptions display();
ui::EditOptions nameBox();
ui::GlassButtonOptions copyButton();
ui::GlassButtonOptions resetButton();
inline constexpr int kTimerIntervalMs = 300;

// The hot-key dialog TForm4.
ui::FormOptions hotKeyDialog();
ui::LabelOptions modifierCaption();
ui::LabelOptions keyCaption();
ui::ComboBoxOptions modifierList();
ui::ComboBoxOptions keyList();
ui::MemoOptions instructions();

}  // namespace hayamiru::layout
