/*
 * Copies a window's area from the screen into a bitmap, reads the pixels back as 24-bit rows and
 * writes them behind two headers as a BMP file. Because the source is the screen and not the
 * window, anything lying over the window is in the picture too. Without a configured folder
 * nothing is captured.
 */
#include "driver/screenshot.h"

#include <cstdlib>
#include <vector>

#include "driver/files.h"
#include "driver/text.h"

#ifndef HAYAMIRU_E2E_SCREENSHOT_DIR
#define HAYAMIRU_E2E_SCREENSHOT_DIR ""
#endif

namespace e2e {

namespace {

std::wstring screenshotFolder() {
  const char* configured = std::getenv("HAYAMIRU_SCREENSHOT_DIR");
  std::string folder =
      configured != nullptr && *configured != '\0' ? configured : HAYAMIRU_E2E_SCREENSHOT_DIR;
  if (folder.empty()) {
    return {};
  }
  const std::wstring windowsFolder = windowsPathFromBuildPath(folder);
  // Creates only the last folder of the path; when it already exists the call fails without
  // effect.
  CreateDirectoryW(windowsFolder.c_str(), nullptr);
  return windowsFolder;
}

}  // namespace

std::wstring saveScreenshot(HWND window, std::string_view name) {
  const std::wstring folder = screenshotFolder();
  if (folder.empty()) {
    return {};
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Only the part on the primary screen is kept: a window from x = -10 to 190 yields a width of
  // 190. One wholly outside leaves an empty rectangle and no file.
  IntersectRect(&rect, &rect, &screen);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) {
    return {};
  }

  HDC screenDc = GetDC(nullptr);
  HDC memoryDc = CreateCompatibleDC(screenDc);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDc, width, height);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  BitBlt(memoryDc, 0, 0, width, height, screenDc, rect.left, rect.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(memoryDc, old);

  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Each BMP row is padded to a multiple of four bytes: a width of 101 needs 303 bytes and takes
  // 304.
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<DWORD>(height));
  GetDIBits(memoryDc, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(nullptr, screenDc);

  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  // The pixels follow directly after the two headers, 14 + 40 = 54 bytes into the file.
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(pixels.data(), pixels.size());
  const std::wstring path = folder + L"\\" + widen(name) + L".bmp";
  writeFileBytes(path, bytes);
  return path;
}

}  // namespace e2e
