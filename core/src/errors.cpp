#include "hayamiru/core/errors.h"

#include <string>
#include <string_view>

namespace hayamiru::core {

EFOpenError::EFOpenError(std::string_view path, std::string_view systemText)
    : Exception("ファイル " + std::string(path) + " は開けません。 " + trimSystemText(systemText) +
                " ") {}

EEncodingError::EEncodingError()
    : Exception("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません") {}

EFCreateError::EFCreateError(std::string_view path, std::string_view systemText)
    : Exception("ファイル \"" + std::string(path) + "\" を作成できません。" +
                trimSystemText(systemText)) {}

EWriteError::EWriteError() : Exception("ストリームへの書き込みエラー") {}

ETimerError::ETimerError() : Exception("タイマーを取得できません") {}

EClipboardError::EClipboardError(std::string_view systemText)
    : Exception("クリップボード " + trimSystemText(systemText) + " を開けません") {}

EWindowCreateError::EWindowCreateError(std::string_view systemText)
    : Exception("ウィンドウを作成できません。" + trimSystemText(systemText)) {}

ETextConversionError::ETextConversionError() : Exception("テキストが長すぎて変換できません") {}

ELocaleError::ELocaleError(std::string_view localeName)
    : Exception("ロケール " + std::string(localeName) + " がインストールされていません") {}

std::string trimSystemText(std::string_view systemText) {
  // Byte-wise is enough: every byte of a multi-byte UTF-8 sequence is above 0x7F, so no part
  // of a longer character can be mistaken for a blank or a full stop.
  std::size_t end = systemText.size();
  while (end > 0) {
    const auto byte = static_cast<unsigned char>(systemText[end - 1]);
    if (byte > 0x20 && byte != '.') {
      break;
    }
    --end;
  }
  return std::string(systemText.substr(0, end));
}

}  // namespace hayamiru::core
