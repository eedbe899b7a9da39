#include "shell/artworkprovider.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace qm {

namespace {

constexpr int kDefaultSide = 128;
constexpr int kLargestSide = 1024;  // a picture never needs more, whatever QML asks for

int sideFor(int requested) {
  return requested > 0 ? std::min(requested, kLargestSide) : kDefaultSide;
}
const QString kRoundPrefix = QStringLiteral("round/");

// Words that only say what kind of picture it is.
bool isKindWord(const QString& word) {
  static const QStringList kinds{QStringLiteral("weapon"), QStringLiteral("item"), QStringLiteral("icon"),
                                 QStringLiteral("character")};
  return kinds.contains(word.toLower());
}

}  // namespace

QString artworkInitials(const QString& path) {
  static const QRegularExpression separators(QStringLiteral("[_\\-\\s]+"));
  QStringList words = QFileInfo(path).completeBaseName().split(separators, Qt::SkipEmptyParts);
  if (words.size() > 1 && isKindWord(words.front())) words.removeFirst();
  if (words.isEmpty()) return {};
  // A one-word name keeps two letters, so "ganyu" and "ayato" do not both read as a letter.
  if (words.size() == 1) return words.front().left(1).toUpper() + words.front().mid(1, 1);
  return words[0].left(1).toUpper() + words[1].left(1).toUpper();
}

QColor artworkColor(const QString& path) {
  // Material 600 shades; white initials read well on each of them.
  static constexpr std::array<QRgb, 12> kShades{0xFFE53935, 0xFFD81B60, 0xFF8E24AA, 0xFF5E35B1,
                                                0xFF3949AB, 0xFF1E88E5, 0xFF039BE5, 0xFF00897B,
                                                0xFF43A047, 0xFF7CB342, 0xFFF4511E, 0xFF6D4C41};
  // FNV-1a over the UTF-16 text: stable across runs, unlike a seeded hash.
  quint32 hash = 2166136261u;
  for (QChar c : path) {
    hash ^= c.unicode();
    hash *= 16777619u;
  }
  return QColor::fromRgba(kShades[hash % kShades.size()]);
}

QImage drawArtwork(const QString& path, const QSize& size, bool round) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  const QRectF area(0, 0, size.width(), size.height());
  const qreal side = std::min(area.width(), area.height());
  QPainterPath shape;
  if (round)
    shape.addEllipse(area);
  else
    shape.addRoundedRect(area, side * 0.16, side * 0.16);
  painter.fillPath(shape, artworkColor(path));

  QFont font;
  font.setBold(true);
  font.setPixelSize(std::max(1, static_cast<int>(side * 0.42)));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(area, Qt::AlignCenter, artworkInitials(path));
  return image;
}

QImage ArtworkImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const bool round = id.startsWith(kRoundPrefix);
  const QString path = round ? id.mid(kRoundPrefix.size()) : id;
  const QSize drawn(sideFor(requestedSize.width()), sideFor(requestedSize.height()));
  if (size) *size = drawn;
  return drawArtwork(path, drawn, round);
}

}  // namespace qm
