#pragma once

#include "hayamiru/core/list_selection.h"

namespace hayamiru::ui {

// Every back end's ComboBox::setItemIndex selects by the one rule of the core.
using core::selectionFor;

}  // namespace hayamiru::ui
