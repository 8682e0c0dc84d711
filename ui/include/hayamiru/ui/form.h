#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hayamiru/ui/controls.h"
#include "hayamiru/ui/geometry.h"

namespace hayamiru::ui {

enum class BorderStyle {
  Single,  // fixed size, caption, system menu, minimise box
  Dialog,  // fixed dialog frame, close box only
};

enum class FormPlacement {
  AsGiven,         // at left/top
  MainFormCenter,  // centred on the main window at its first showing, then where it was left
};

struct FormOptions {
  std::string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  BorderStyle border = BorderStyle::Single;
  FormPlacement placement = FormPlacement::AsGiven;
  Font font;
  int left = 0;
  int top = 0;
  bool stayOnTop = false;
};

struct LabelOptions {
  Rect bounds;
  Font font;
  std::string text;
  bool autoSize = true;
  bool rightJustify = false;
  // What assistive technology calls the label where its text alone does not say what it is
  // (a number that changes), read before its text; empty: its text. Taken by the Linux back
  // end, which tells assistive technology of a change only once the text has rested; Windows
  // reads a static text by its text.
  std::string accessibleName;
};

struct EditOptions {
  Rect bounds;
  Font font;
  std::string text;
  bool tabStop = true;
};

struct ComboBoxOptions {
  Rect bounds;
  Font font;
  int dropDownCount = 8;
  bool tabStop = true;
};

struct MemoOptions {
  Rect bounds;
  Font font;
  bool verticalScrollBar = true;
  bool wordWrap = true;
  bool tabStop = true;
};

struct GlassButtonOptions {
  Rect bounds;
  Font font;
  std::string caption;
  std::string hint;  // shown in a pop-up when the mouse rests on the button; none when empty
  bool tabStop = true;
  int cornerRadius = 4;
  Rgb backColor{255, 255, 255};
  Rgb innerBorderColor{0, 0, 0};
  Rgb outerBorderColor{255, 255, 255};
  Rgb shineColor{255, 255, 255};
  Rgb glowColor{141, 189, 255};
  Rgb disabledCaptionColor{128, 128, 128};
};

// A top-level window. Controls are created in tab order and owned by the form.
class Form {
 public:
  virtual ~Form() = default;

  virtual Label& addLabel(const LabelOptions& options) = 0;
  virtual Edit& addEdit(const EditOptions& options) = 0;
  virtual ComboBox& addComboBox(const ComboBoxOptions& options) = 0;
  virtual Memo& addMemo(const MemoOptions& options) = 0;
  virtual GlassButton& addGlassButton(const GlassButtonOptions& options) = 0;
  virtual Timer& addTimer(int intervalMilliseconds) = 0;

  virtual std::string caption() const = 0;

  // Outer position in screen pixels. For a minimised window, the position it is restored to,
  // as the system keeps it.
  virtual int top() const = 0;
  virtual int left() const = 0;
  virtual void setTop(int top) = 0;
  virtual void setLeft(int left) = 0;
  // Outer size, frame and caption included.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Topmost on or off, without re-creating, moving, sizing or activating the window.
  virtual bool stayOnTop() const = 0;
  virtual void setStayOnTop(bool stayOnTop) = 0;

  virtual bool visible() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;

  // A system-wide hot key whose presses arrive as onHotKey(id) on this form.
  virtual void registerHotKey(std::int32_t id, unsigned modifiers, unsigned virtualKey) = 0;
  virtual void unregisterHotKey(std::int32_t id) = 0;

  // The user asks to close the window. An error escaping the handler is shown and the close
  // is abandoned; otherwise the window closes (for the main window this ends the program).
  std::function<void()> onClose;
  std::function<void(std::int64_t id)> onHotKey;
};

}  // namespace hayamiru::ui
