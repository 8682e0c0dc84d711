#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace hayamiru::qt {

// The program's texts are UTF-8 with CR LF line breaks, as on Windows; Qt's are UTF-16 with
// LF alone.
inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

inline std::string toUtf8(const QString& text) {
  return text.toStdString();
}

// Back to the program's line breaks, for texts the program reads back.
inline std::string toUtf8WithCrLf(QString text) {
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace hayamiru::qt
