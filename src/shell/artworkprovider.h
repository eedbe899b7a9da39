#pragma once
// The program's own pictures. Every picture path the tables name ("images/ganyu.png",
// "images/weapon/Weapon_Amos.png") is drawn here as a coloured tile with the initials of
// its name; no picture file is read. QML asks for "image://art/<path>", or for
// "image://art/round/<path>" to get the same artwork as a round avatar.

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace qm {

// "images/weapon/Weapon_Skyward_Harp.png" -> "SH", "images/ganyu.png" -> "Ga".
QString artworkInitials(const QString& path);
// A Material 600 shade chosen by the path, the same on every run.
QColor artworkColor(const QString& path);
QImage drawArtwork(const QString& path, const QSize& size, bool round);

class ArtworkImageProvider final : public QQuickImageProvider {
 public:
  static constexpr char kName[] = "art";

  ArtworkImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace qm
