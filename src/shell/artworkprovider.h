#pragma once
// The program's own pictures. Every picture path the tables name ("images/ganyu.png",
// "images/weapon/Weapon_Amos.png", "images/2020060220525531988.png") is drawn here as a
// tile that names the thing it pictures (character, weapon, set, element, artifact piece),
// in its element's colour where it has one; no picture file is read, and a file name is
// never shown. QML asks for "image://art/<path>", or for "image://art/round/<path>" to get
// the same artwork as a round avatar.

#include <QCache>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <optional>

namespace qm {

// What a picture path of the tables pictures.
struct ArtworkSubject {
  QString name;     // English display name: "Ganyu", "Amos' Bow", "Cryo"
  QString element;  // element key for characters and elements; empty otherwise
  bool operator==(const ArtworkSubject&) const = default;
};

// The subject of a path the tables or the page name; none for any other path.
std::optional<ArtworkSubject> artworkSubject(const QString& path);
// The element's colour; a neutral blue-grey for no element.
QColor artworkColor(const QString& element);
// The text drawn on a tile of this side: the whole name where it fits at a readable size,
// else the initials of its words ("Kamisato Ayaka" -> "KA", "Ganyu" -> "Ga").
QString artworkLabel(const QString& name, int side, bool round = false);
QImage drawArtwork(const QString& path, const QSize& size, bool round);

class ArtworkImageProvider final : public QQuickImageProvider {
 public:
  static constexpr char kName[] = "art";

  ArtworkImageProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  // Pictures drawn lately, by path and size, so that going back to a character shows its
  // pictures without drawing them again (the toolkit's own cache lets go of pictures no
  // longer shown after a while). Bounded in bytes; a picture still shown shares its pixels
  // with the one here.
  QMutex mutex_;  // the toolkit may ask from its loader thread
  QCache<QString, QImage> drawn_;
};

}  // namespace qm
