#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace hayamiru::core {

// Base of every error the program shows to the user. The message is UTF-8 and is shown as it
// stands (the error display adds the final full stop where one is due).
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// The settings file exists but cannot be opened for reading.
class EFOpenError : public Exception {
 public:
  EFOpenError(std::string_view path, std::string_view systemText);
};

// The settings file is not well-formed UTF-8.
class EEncodingError : public Exception {
 public:
  EEncodingError();
};

// The settings file cannot be created or emptied for writing.
class EFCreateError : public Exception {
 public:
  EFCreateError(std::string_view path, std::string_view systemText);
};

// Writing the settings file stopped short (disk full).
class EWriteError : public Exception {
 public:
  EWriteError();
};

// Failures of the platform under the windows, raised by the back ends.

// The system has no timer left for the program.
class ETimerError : public Exception {
 public:
  ETimerError();
};

// The clipboard cannot be opened, because another program holds it.
class EClipboardError : public Exception {
 public:
  explicit EClipboardError(std::string_view systemText);
};

// The system refuses to make a window or one of its controls.
class EWindowCreateError : public Exception {
 public:
  explicit EWindowCreateError(std::string_view systemText);
};

// A text cannot be handed to the system or taken from it: it is longer than the system's
// text functions can count.
class ETextConversionError : public Exception {
 public:
  ETextConversionError();
};

// A locale the program maps letters with is not installed.
class ELocaleError : public Exception {
 public:
  explicit ELocaleError(std::string_view localeName);
};

// The system's own description of a failure as it goes into a message: every character up to
// U+0020 and every ASCII full stop at its end removed.
std::string trimSystemText(std::string_view systemText);

}  // namespace hayamiru::core
