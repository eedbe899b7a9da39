#pragma once
// The stroke-sequence detector as QML sees it: the page names the strokes by direction
// ("up", "down", "left", "right") and feeds it the drag; it calls back with true when
// the whole sequence was drawn, with false when a followed drag ends without it.

#include <QtQml/qqml.h>

#include <QObject>
#include <QStringList>

#include "shell/gestureline.h"

namespace qm {

class CustomGestureDetector : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList gestures READ gestures WRITE setGestures NOTIFY gesturesChanged)
  Q_PROPERTY(int index READ index NOTIFY progressed)
  Q_PROPERTY(bool tracking READ tracking NOTIFY progressed)

 public:
  explicit CustomGestureDetector(QObject* parent = nullptr) : QObject(parent) {}

  QStringList gestures() const { return gestures_; }
  // A name that is not a direction is refused with a warning and leaves the strokes as they were.
  void setGestures(const QStringList& directions);
  int index() const { return sequence_.index(); }
  bool tracking() const { return sequence_.tracking(); }

  // Movements in logical pixels on the screen, x to the right, y downwards.
  Q_INVOKABLE void dragStart();
  Q_INVOKABLE void dragUpdate(double dx, double dy);
  Q_INVOKABLE void dragEnd();

 signals:
  void gesturesChanged();
  void progressed();
  void callback(bool success);

 private:
  void report(std::optional<bool> outcome);

  QStringList gestures_;
  StrokeSequence sequence_;
};

}  // namespace qm
