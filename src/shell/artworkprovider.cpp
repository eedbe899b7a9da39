#include "shell/artworkprovider.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "controls/pickers.h"
#include "state/tables.h"

namespace qm {

namespace {

constexpr int kDefaultSide = 128;
constexpr int kLargestSide = 1024;  // a picture never needs more, whatever QML asks for
constexpr int kSmallestReadablePixels = 10;
// What the drawn pictures kept for reuse may hold, in KiB: two splash pictures and the
// small ones of a page.
constexpr qsizetype kKeptKilobytes = 3 * 1024;

int sideFor(int requested) {
  return requested > 0 ? std::min(requested, kLargestSide) : kDefaultSide;
}
const QString kRoundPrefix = QStringLiteral("round/");

QString text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString capitalised(const std::string& key) {
  QString name = QString::fromStdString(key);
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

// The artifact pieces' slot pictures, which the artifact panel names itself.
// clang-format off
constexpr std::array<std::pair<const char*, const char*>, 5> kPieces{{
  {"images/Icon_Flower_of_Life.png",      "Flower of Life"},
  {"images/Icon_Plume_of_Death.png",      "Plume of Death"},
  {"images/Icon_Sands_of_Eon.png",        "Sands of Eon"},
  {"images/Icon_Goblet_of_Eonothem.png",  "Goblet of Eonothem"},
  {"images/Icon_Circlet_of_Logos.png",    "Circlet of Logos"},
}};
constexpr std::array<const char*, 5> kWeaponTypes{"bow", "sword", "claymore", "polearm", "catalyst"};
// clang-format on

// Every picture path the program uses, with what it pictures; built once from the tables.
QHash<QString, ArtworkSubject> buildSubjects() {
  QHash<QString, ArtworkSubject> subjects;
  for (const auto& [key, record] : tables::characterinfo()) {
    const ArtworkSubject character{QString::fromStdString(record.en), QString::fromStdString(record.element)};
    subjects.insert(QString::fromStdString(record.iconimage), character);
    subjects.insert(QString::fromStdString(record.splashimage), character);
  }
  for (const auto& [element, path] : tables::elementimage())
    subjects.insert(QString::fromStdString(path), {capitalised(element), QString::fromStdString(element)});
  // A weapon is called as its picker calls it; a type's own picture stands for its
  // "Custom" entry and shows the type; a weapon no picker offers goes by its key.
  QHash<QString, QString> weaponNames;
  for (const char* type : kWeaponTypes)
    for (const PickerOption& option : weaponPickerOptions(type))
      weaponNames.insert(text(option.key), option.key == type ? capitalised(type) : text(option.name));
  for (const auto& [key, path] : tables::weaponimage())
    subjects.insert(QString::fromStdString(path),
                    {weaponNames.value(QString::fromStdString(key), capitalised(key)), {}});
  const TextByText& setImages = tables::artifactimage();
  for (const PickerOption& option : setPickerOptions())
    if (const std::string* path = setImages.find(std::string(option.key)))
      subjects.insert(QString::fromStdString(*path), {text(option.name), {}});
  for (const auto& [path, name] : kPieces)
    subjects.insert(QString::fromLatin1(path), {QString::fromLatin1(name), {}});
  return subjects;
}

QString initials(const QString& name) {
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return {};
  // A one-word name keeps two letters, so "Ganyu" and "Geo" do not both read as "G".
  if (words.size() == 1) return words.front().left(2);
  return words[0].left(1).toUpper() + words[1].left(1).toUpper();
}

// The square the text stays in: most of a tile, or what lies inside a round avatar.
qreal textSide(int side, bool round) {
  return side * (round ? 0.70 : 0.84);
}

// The largest pixel size at which the name fits a square of that side, wrapped at
// blanks; 0 if none at a readable size does.
int fittingPixelSize(const QString& name, qreal inner) {
  QFont font;
  font.setBold(true);
  for (int pixels = static_cast<int>(inner * 0.28); pixels >= kSmallestReadablePixels; --pixels) {
    font.setPixelSize(pixels);
    const QRectF needed = QFontMetricsF(font).boundingRect(QRectF(0, 0, inner, inner),
                                                           Qt::AlignCenter | Qt::TextWordWrap, name);
    if (needed.width() <= inner && needed.height() <= inner) return pixels;
  }
  return 0;
}

}  // namespace

std::optional<ArtworkSubject> artworkSubject(const QString& path) {
  static const QHash<QString, ArtworkSubject> subjects = buildSubjects();
  const auto found = subjects.constFind(path);
  if (found == subjects.constEnd()) return std::nullopt;
  return *found;
}

QColor artworkColor(const QString& element) {
  // Deep Material shades of each element's hue; white letters read well on each.
  // clang-format off
  static const QHash<QString, QRgb> kElements{
      {QStringLiteral("cryo"),    0xFF0097A7},  // cyan 700
      {QStringLiteral("hydro"),   0xFF1976D2},  // blue 700
      {QStringLiteral("pyro"),    0xFFE64A19},  // deep orange 700
      {QStringLiteral("electro"), 0xFF7B1FA2},  // purple 700
      {QStringLiteral("geo"),     0xFFB8860B},  // dark goldenrod
      {QStringLiteral("anemo"),   0xFF00897B},  // teal 600
  };
  // clang-format on
  return QColor::fromRgba(kElements.value(element, 0xFF546E7A));  // blue grey 600
}

QString artworkLabel(const QString& name, int side, bool round) {
  return fittingPixelSize(name, textSide(side, round)) > 0 ? name : initials(name);
}

QImage drawArtwork(const QString& path, const QSize& size, bool round) {
  const ArtworkSubject subject = artworkSubject(path).value_or(ArtworkSubject{});
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  const QRectF area(0, 0, size.width(), size.height());
  const int side = std::min(size.width(), size.height());
  QPainterPath shape;
  if (round)
    shape.addEllipse(area);
  else
    shape.addRoundedRect(area, side * 0.16, side * 0.16);
  painter.fillPath(shape, artworkColor(subject.element));

  const qreal inner = textSide(side, round);
  const int fitting = fittingPixelSize(subject.name, inner);
  QFont font;
  font.setBold(true);
  font.setPixelSize(fitting > 0 ? fitting : std::max(1, static_cast<int>(inner * 0.5)));
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRectF box(area.center() - QPointF(inner / 2, inner / 2), QSizeF(inner, inner));
  painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                   fitting > 0 ? subject.name : initials(subject.name));
  return image;
}

ArtworkImageProvider::ArtworkImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image), drawn_(kKeptKilobytes) {}

QImage ArtworkImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const bool round = id.startsWith(kRoundPrefix);
  const QString path = round ? id.mid(kRoundPrefix.size()) : id;
  const QSize side(sideFor(requestedSize.width()), sideFor(requestedSize.height()));
  if (size) *size = side;
  const QString key = QStringLiteral("%1x%2/%3").arg(side.width()).arg(side.height()).arg(id);
  {
    const QMutexLocker lock(&mutex_);
    if (const QImage* kept = drawn_.object(key)) return *kept;
  }
  QImage image = drawArtwork(path, side, round);
  const QMutexLocker lock(&mutex_);
  drawn_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  return image;
}

}  // namespace qm
