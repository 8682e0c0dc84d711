#pragma once

#include <functional>
#include <string>

#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

// Every control is a real child window of its form, at the latest once the form is first
// shown, and keeps what is set on it until then; its window text is its caption or text,
// so assistive technology can read it. Texts are UTF-8. Controls are owned by their form.

// A static text. With auto-size it fits its width to the text; right-justified, it keeps its
// right edge and grows or shrinks to the left.
class Label {
 public:
  virtual ~Label() = default;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
  virtual Rect bounds() const = 0;
};

// A one-line edit box.
class Edit {
 public:
  virtual ~Edit() = default;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
};

// A drop-down list the user can only select from.
class ComboBox {
 public:
  virtual ~ComboBox() = default;
  virtual void clear() = 0;
  virtual void addItem(const std::string& text) = 0;
  virtual int itemCount() const = 0;
  virtual std::string itemText(int index) const = 0;
  // -1 when nothing is selected.
  virtual int itemIndex() const = 0;
  // Selects the item; an index outside the items leaves no selection. Not a user change:
  // onChange does not run.
  virtual void setItemIndex(int index) = 0;

  // Runs whenever the user changes the selection, by mouse or by keyboard.
  std::function<void()> onChange;
};

// A multi-line text box.
class Memo {
 public:
  virtual ~Memo() = default;
  virtual void clear() = 0;
  // Appends `text` and a line break after it.
  virtual void addLine(const std::string& text) = 0;
  virtual std::string text() const = 0;
};

// The glass-look push button. Disabled, it takes no mouse input at all.
class GlassButton {
 public:
  virtual ~GlassButton() = default;
  // A caption may hold a line break (CR LF); each line is drawn centred under the other.
  virtual std::string caption() const = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual bool enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool bold() const = 0;
  virtual void setBold(bool bold) = 0;

  // Any mouse button pressed on the enabled button; runs before the pressed look and before
  // the click.
  std::function<void(MouseButton)> onMouseDown;
  // The left button released over the button after a press on it.
  std::function<void()> onClick;
};

// A repeating timer whose events arrive on the user-interface thread. Enabling starts the
// period afresh; no event arrives while disabled.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool enabled() const = 0;
  // Throws core::ETimerError when the system cannot provide a timer.
  virtual void setEnabled(bool enabled) = 0;

  std::function<void()> onTimer;
};

}  // namespace hayamiru::ui
