/*
 * Serves a window icon from raw pixel resources through a custom Qt icon engine. The engine reads
 * the folder's file names once, when it is built, and keeps only the sorted sizes. Each request
 * then picks a stored size, wraps that resource's bytes as an image and scales it if needed. A
 * size that cannot be served gives a null pixmap.
 */
#include "built_in_icon.h"

#include <QDir>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QSize>
#include <algorithm>
#include <utility>

namespace hayamiru {

namespace {

class BuiltInIconEngine final : public QIconEngine {
 public:
  explicit BuiltInIconEngine(QString folder) : folder_(std::move(folder)) {
    for (const QString& name : QDir(folder_).entryList(QDir::Files)) {
      bool number = false;
      // The name up to its first dot must be a positive whole number: "16.argb" gives a 16 by 16
      // entry, while "readme.txt" fails the conversion and is skipped.
      const int pixels = name.section(u'.', 0, 0).toInt(&number);
      if (number && pixels > 0) {
        sizes_.append(QSize(pixels, pixels));
      }
    }
    // bestFor relies on ascending order: its first match is then the smallest fit and the last
    // entry the largest.
    std::ranges::sort(sizes_, {}, &QSize::width);
  }

  // The copy takes over folder and sizes, so the folder is not listed again.
  QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }
  QString key() const override { return QStringLiteral("hayamiru-built-in"); }
  bool isNull() override { return sizes_.isEmpty(); }

  QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    return sizes_;
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const QSize best = bestFor(size);
    return best.isEmpty() ? best : best.scaled(size, Qt::KeepAspectRatio);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const QSize best = bestFor(size);
    if (best.isEmpty()) {
      return {};
    }
    const QResource pixels(folder_ + u'/' + QString::number(best.width()) +
                           QStringLiteral(".argb"));
    const qsizetype bytes = qsizetype{best.width()} * best.height() * 4;
    // The bytes are used as pixels directly, so they must be uncompressed and exactly width ×
    // height × 4 long, 1024 for size 16. A shorter resource would let the image read past its end.
    if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != bytes) {
      return {};
    }
    // The image only points at the resource's bytes; the pixmap is the one copy.
    QPixmap image = QPixmap::fromImage(
        QImage(pixels.data(), best.width(), best.height(), QImage::Format_ARGB32_Premultiplied));
    // An empty request keeps the stored size, and an exact match skips the resampling.
    if (!image.isNull() && image.size() != size && !size.isEmpty()) {
      image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

 private:
  // The smallest size at least as large as asked for, else the largest there is.
  QSize bestFor(const QSize& size) const {
    // With 16, 32 and 48 stored, a request for 24 by 24 picks 32, and one for 64 by 64 falls
    // through to 48.
    const auto fits = std::ranges::find_if(sizes_, [&](const QSize& available) {
      return available.width() >= size.width() && available.height() >= size.height();
    });
    if (fits != sizes_.end()) {
      return *fits;
    }
    return sizes_.isEmpty() ? QSize() : sizes_.last();
  }

  QString folder_;
  QList<QSize> sizes_;
};

}  // namespace

// QIcon takes ownership of the engine and deletes it with its last copy.
QIcon builtInIcon(const QString& folder) {
  return QIcon(new BuiltInIconEngine(folder));
}

}  // namespace hayamiru
