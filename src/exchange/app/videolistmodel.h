#pragma once
// The recommended-videos page's list: one request to the back end per fetch(), the answer
// turned into videos by the core parser. Only the newest request's answer counts; a
// failure shows as no list (the page keeps its spinner) and is not reported.

#include <QtQml/qqml.h>

#include <QObject>
#include <QVariantList>

namespace qm {

class VideoList : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // True once the newest request brought a list; false while it runs and after a failure.
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // The videos in the back end's order, each a map of the present fields of a video
  // (title, user, videolink, videoimagelink, buildlink, description).
  Q_PROPERTY(QVariantList videos READ videos NOTIFY changed)

 public:
  explicit VideoList(QObject* parent = nullptr);

  bool loaded() const { return loaded_; }
  QVariantList videos() const { return videos_; }

  // Asks the back end for the list; the answer of any earlier request is then ignored.
  Q_INVOKABLE void fetch();
  // A card's button: opens the address in the browser when it follows the address rule.
  Q_INVOKABLE void open(const QString& address);

 signals:
  void changed();

 private:
  void show(bool loaded, QVariantList videos);

  bool loaded_ = false;
  QVariantList videos_;
  quint64 newest_ = 0;
};

}  // namespace qm
