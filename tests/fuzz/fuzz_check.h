#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken property must end the run as a crash, so that libFuzzer keeps the input that
// showed it; the message says which property it was and what was compared.
#define FUZZ_CHECK(condition, ...)                                                          \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                    \
      std::fprintf(stderr, "\n");                                                           \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace hayamiru::fuzz {

// Escaped text for the failure messages: the inputs are arbitrary bytes.
inline void printEscaped(std::FILE* out, std::string_view text) {
  std::fputc('"', out);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, out);
    } else {
      std::fprintf(out, "\\x%02X", byte);
    }
  }
  std::fputc('"', out);
}

}  // namespace hayamiru::fuzz
