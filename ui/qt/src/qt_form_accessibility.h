#pragma once

class QWidget;

namespace hayamiru::qt {

// Lets assistive technology read the forms' windows as frames and dialogs rather than as
// anonymous panes, and as not sensitive while a modal window blocks them. Once per process,
// before any window is asked about.
void installFormAccessibility();

// Assistive technology hears that a window is blocked, or free again.
void announceSensitivity(QWidget* window);

}  // namespace hayamiru::qt
