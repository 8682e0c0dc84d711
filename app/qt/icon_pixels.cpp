// A build step: the pixels of a PNG as the program's window icon takes them, premultiplied
// 32-bit ARGB in the build machine's byte order, row after row, nothing else. The program
// then makes its icon without an image reader, whose first use scans every image plug-in Qt
// has installed.
//   icon_pixels IN.png OUT

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: icon_pixels IN.png OUT\n", stderr);
    return 2;
  }
  const QImage image = QImage(QString::fromLocal8Bit(argv[1]), "png")
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.width() != image.height()) {
    std::fprintf(stderr, "icon_pixels: %s is no square PNG\n", argv[1]);
    return 1;
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(image.constScanLine(y));
    if (out.write(row, qint64{image.width()} * 4) != qint64{image.width()} * 4) {
      std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return out.flush() ? 0 : 1;
}
