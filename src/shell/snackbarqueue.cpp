#include "shell/snackbarqueue.h"

#include <QQmlEngine>

namespace qm {

SnackBarQueue::SnackBarQueue(std::chrono::milliseconds duration, QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(duration);
  connect(&timer_, &QTimer::timeout, this, &SnackBarQueue::dismiss);
}

SnackBarQueue* SnackBarQueue::of(QQmlEngine* engine) {
  // Kept on the engine by name: the engine may take over the parenthood of the QML
  // singletons it is handed.
  static constexpr char kProperty[] = "quillmereSnackBars";
  if (auto* existing = qobject_cast<SnackBarQueue*>(engine->property(kProperty).value<QObject*>()))
    return existing;
  auto* queue = new SnackBarQueue(kDuration, engine);
  QJSEngine::setObjectOwnership(queue, QJSEngine::CppOwnership);
  engine->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(queue)));
  connect(queue, &QObject::destroyed, engine, [engine] { engine->setProperty(kProperty, QVariant()); });
  return queue;
}

SnackBarQueue* SnackBarQueue::create(QQmlEngine* engine, QJSEngine*) {
  return of(engine);
}

void SnackBarQueue::show(const QString& text) {
  if (text.isEmpty()) return;  // an empty current text means that nothing is shown
  waiting_.enqueue(text);
  if (current_.isEmpty()) {
    showNext();
  } else {
    emit currentChanged();
  }
}

void SnackBarQueue::dismiss() {
  if (current_.isEmpty()) return;
  current_.clear();
  timer_.stop();
  showNext();
}

void SnackBarQueue::showNext() {
  if (!waiting_.isEmpty()) {
    current_ = waiting_.dequeue();
    timer_.start();
  }
  emit currentChanged();
}

}  // namespace qm
