#include "system_text.h"

#include <cstring>

namespace hayamiru::posix {

namespace {

// strerror_r comes in two shapes, the XSI one returning a status and the GNU one returning the
// text; overloads pick whichever the C library declares.
[[maybe_unused]] const char* errorTextFrom(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* errorTextFrom(const char* text, const char*) {
  return text;
}

}  // namespace

std::string systemText(int error) {
  char buffer[256] = {};
  return errorTextFrom(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace hayamiru::posix
