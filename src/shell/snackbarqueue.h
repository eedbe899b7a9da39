#pragma once
// The page's snack bars: one notice shown at a time, later ones waiting in the order they
// came. A notice stays until it is dismissed, or for a day. SnackBarHost.qml draws the
// one shown, passing its whole text through the caption lookup.

#include <QtQml/qqml.h>

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <chrono>

class QQmlEngine;
class QJSEngine;

namespace qm {

class SnackBarQueue : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SnackBars)
  QML_SINGLETON
  // The notice shown now; empty when none is.
  Q_PROPERTY(QString current READ current NOTIFY currentChanged)
  Q_PROPERTY(int waiting READ waiting NOTIFY currentChanged)

 public:
  static constexpr std::chrono::milliseconds kDuration = std::chrono::hours(24);

  // Not default-constructible on purpose: QML would then make a second queue of its own
  // instead of asking create() for the engine's one.
  explicit SnackBarQueue(std::chrono::milliseconds duration, QObject* parent = nullptr);

  // The engine's one queue, made on first use and deleted with the engine.
  static SnackBarQueue* of(QQmlEngine* engine);
  static SnackBarQueue* create(QQmlEngine* engine, QJSEngine*);

  QString current() const { return current_; }
  int waiting() const { return static_cast<int>(waiting_.size()); }
  std::chrono::milliseconds duration() const { return std::chrono::milliseconds(timer_.interval()); }

  void show(const QString& text);
  // Hides the notice shown now; the next one waiting takes its place.
  Q_INVOKABLE void dismiss();

 signals:
  void currentChanged();

 private:
  void showNext();

  QString current_;
  QQueue<QString> waiting_;
  QTimer timer_;
};

}  // namespace qm
