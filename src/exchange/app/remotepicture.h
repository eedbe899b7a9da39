#pragma once
// A picture from an address outside the program (a community site's, a video's), for an
// Image to show:
//
//   RemotePicture { id: picture; address: video.videoimagelink ?? "" }
//   Image { source: picture.source }
//   PicturePlaceholder { visible: picture.status !== RemotePicture.Ready }
//
// The bytes come through the program's one network client, with its time limit and only
// from addresses that follow the address rule; they are decoded here, and the Image reads
// the decoded picture from the "remotepicture" image provider, which cannot fail. So a
// picture that cannot be had (no such host, a refused connection, an error status, bytes
// that are no picture) ends as status Error, for the page's placeholder, and prints
// nothing: Qt's Image prints a warning for every picture it fails to load itself.

#include <QtQml/qqml.h>

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQmlParserStatus>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

namespace qm {

class RemotePicture : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The picture's address; empty for none.
  Q_PROPERTY(QUrl address READ address WRITE setAddress NOTIFY addressChanged)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  // An image-provider address of the decoded picture while status is Ready; empty otherwise.
  Q_PROPERTY(QUrl source READ source NOTIFY statusChanged)

 public:
  enum Status { Null, Loading, Ready, Error };
  Q_ENUM(Status)

  // The bodies of pictures are cut off past this many bytes, and the picture counts as failed.
  static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

  explicit RemotePicture(QObject* parent = nullptr);
  ~RemotePicture() override;

  QUrl address() const { return address_; }
  void setAddress(const QUrl& address);
  Status status() const { return status_; }
  QUrl source() const;

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void addressChanged();
  void statusChanged();

 private:
  void load();
  void finish(Status status, const QImage& image = {});

  QUrl address_;
  Status status_ = Null;
  QString pictureId_;  // the provider's id of the picture shown; empty for none
  quint64 request_ = 0;
  bool complete_ = false;
};

// Serves the pictures that RemotePicture objects hold, at "image://remotepicture/<id>".
class RemotePictureProvider final : public QQuickImageProvider {
 public:
  static constexpr char kName[] = "remotepicture";

  RemotePictureProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // Keeps the picture until drop(); returns its id.
  static QString keep(const QImage& image);
  static void drop(const QString& id);
};

}  // namespace qm
