#include "qt_fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>

#include "qt_text.h"

namespace hayamiru::qt {

namespace {

// Faces that carry Japanese glyphs, best first. Without one of them in the list, fontconfig
// may pick a Chinese face for kanji, whose glyph shapes differ from the Japanese ones.
QStringList japaneseFaces() {
  return {QStringLiteral("Meiryo"),
          QStringLiteral("Noto Sans CJK JP"),
          QStringLiteral("Source Han Sans JP"),
          QStringLiteral("IPAexGothic"),
          QStringLiteral("IPAGothic"),
          QStringLiteral("VL Gothic"),
          QStringLiteral("TakaoPGothic")};
}

// Latin faces close to Tahoma: a plain sans, narrower than DejaVu Sans where one exists.
QStringList tahomaLookalikes() {
  return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
          QStringLiteral("DejaVu Sans")};
}

// The families installed, read once. A face that is missing costs a sorted fallback list
// from fontconfig for each style and script it is asked for; the faces this program names
// are mostly missing, so it names only those that are there.
bool installed(const QString& family) {
  static const QSet<QString> families = [] {
    QSet<QString> names;
    for (const QString& name : QFontDatabase::families()) {
      names.insert(name.toCaseFolded());
    }
    return names;
  }();
  return families.contains(family.toCaseFolded());
}

// Meiryo UI has narrow kana; the Japanese faces of Linux set kana a full em wide, so the
// layouts made for it (a label that ends where a list begins, a list just wide enough for
// its longest item) would overflow. Condensed to this share they fit again.
constexpr int kJapaneseStandInStretch = 85;

}  // namespace

QFont toQFont(const ui::Font& font) {
  const QString name = toQString(font.name);
  QStringList families{name};
  if (font.charset == ui::Charset::ShiftJis) {
    families += japaneseFaces();
  } else {
    families += tahomaLookalikes();
    families += japaneseFaces();
  }
  families.removeDuplicates();
  QStringList present;
  for (const QString& family : families) {
    if (installed(family)) {
      present += family;
    }
  }
  // With none of them there, fontconfig's own choice for the name is the best there is.
  if (!present.isEmpty()) {
    families = present;
  }

  QFont result;
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  result.setPixelSize(font.height);
  result.setBold(font.bold);
  if (font.charset == ui::Charset::ShiftJis && !installed(name)) {
    result.setStretch(kJapaneseStandInStretch);
  }
  return result;
}

}  // namespace hayamiru::qt
