#include "exchange/app/remotepicture.h"

#include <QHash>
#include <QQmlEngine>

#include "exchange/app/backendclient.h"
#include "shell/appshell.h"

namespace qm {

namespace {

// The pictures the RemotePicture objects hold, by id. The image loader reads them from
// its own thread.
struct PictureStore {
  QMutex mutex;
  QHash<QString, QImage> pictures;
  quint64 lastId = 0;
};

PictureStore& store() {
  static PictureStore pictures;
  return pictures;
}

}  // namespace

RemotePicture::RemotePicture(QObject* parent) : QObject(parent) {}

RemotePicture::~RemotePicture() {
  RemotePictureProvider::drop(pictureId_);
}

void RemotePicture::setAddress(const QUrl& address) {
  if (address == address_) return;
  address_ = address;
  emit addressChanged();
  if (complete_) load();
}

QUrl RemotePicture::source() const {
  if (pictureId_.isEmpty()) return {};
  return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(RemotePictureProvider::kName), pictureId_));
}

void RemotePicture::componentComplete() {
  complete_ = true;
  load();
}

void RemotePicture::load() {
  const quint64 request = ++request_;
  if (address_.isEmpty()) return finish(Null);
  AppShell* shell = AppShell::of(qmlEngine(this));
  if (!shell) return finish(Error);
  finish(Loading);
  shell->backend().fetch(address_, kMaxBytes, this, [this, request](const BackendAnswer& answer) {
    if (request != request_) return;  // a later address took its place
    if (answer.status < 200 || answer.status > 299) return finish(Error);
    const QImage image = QImage::fromData(answer.bytes);
    finish(image.isNull() ? Error : Ready, image);
  });
}

void RemotePicture::finish(Status status, const QImage& image) {
  const QString previous = pictureId_;
  pictureId_ = status == Ready ? RemotePictureProvider::keep(image) : QString();
  if (status != status_ || pictureId_ != previous) {
    status_ = status;
    emit statusChanged();
  }
  // Only once the Image has moved on from it.
  RemotePictureProvider::drop(previous);
}

RemotePictureProvider::RemotePictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage RemotePictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  QImage image;
  {
    QMutexLocker lock(&store().mutex);
    image = store().pictures.value(id);
  }
  // An id already dropped (an Image that still asked for a picture being replaced) gets
  // an empty pixel, not a failure that the Image would print.
  if (image.isNull()) {
    image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  if (size) *size = image.size();
  if (requestedSize.isValid() && !requestedSize.isEmpty() && requestedSize != image.size())
    return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

QString RemotePictureProvider::keep(const QImage& image) {
  QMutexLocker lock(&store().mutex);
  const QString id = QString::number(++store().lastId);
  store().pictures.insert(id, image);
  return id;
}

void RemotePictureProvider::drop(const QString& id) {
  if (id.isEmpty()) return;
  QMutexLocker lock(&store().mutex);
  store().pictures.remove(id);
}

}  // namespace qm
