/*
 * Shows one notice at a time. Each show call builds a Notice and enqueues it; showNext moves the
 * head of waiting_ into shown_ and starts the single-shot timer, whose timeout calls dismiss,
 * which clears shown_ and calls showNext again. Each change to the shown notice or the waiting
 * list emits currentChanged.
 */
#include "shell/snackbarqueue.h"

#include <QQmlEngine>
#include <algorithm>
#include <utility>

namespace qm {

SnackBarQueue::SnackBarQueue(std::chrono::milliseconds duration, std::chrono::milliseconds shortDuration,
                             QObject* parent)
    : QObject(parent), duration_(duration), shortDuration_(shortDuration) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SnackBarQueue::dismiss);
}

SnackBarQueue* SnackBarQueue::of(QQmlEngine* engine) {
  // Kept on the engine by name: the engine may take over the parenthood of the QML
  // singletons it is handed.
  static constexpr char kProperty[] = "quillmereSnackBars";
  // The queue is a dynamic property of the engine, so every call for one engine finds the same
  // object.
  if (auto* existing = qobject_cast<SnackBarQueue*>(engine->property(kProperty).value<QObject*>()))
    return existing;
  auto* queue = new SnackBarQueue(kDuration, kShortDuration, engine);
  // Parented to the engine and kept out of the JavaScript collector, so only the engine's deletion
  // ends it; the destroyed hook clears the property so a later call builds a new queue.
  QJSEngine::setObjectOwnership(queue, QJSEngine::CppOwnership);
  engine->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(queue)));
  connect(queue, &QObject::destroyed, engine, [engine] { engine->setProperty(kProperty, QVariant()); });
  return queue;
}

SnackBarQueue* SnackBarQueue::create(QQmlEngine* engine, QJSEngine*) {
  return of(engine);
}

SnackBarQueue::NoticeId SnackBarQueue::show(const QString& text, const QColor& background) {
  return showWithDetail(text, {}, background);
}

SnackBarQueue::NoticeId SnackBarQueue::showWithDetail(const QString& lead, const QString& detail,
                                                      const QColor& background) {
  // Lead and detail are stored joined, with the lead's length to split them: lead "Error: " and
  // detail "404" give text "Error: 404", leadLength 7, so lead() is left(7) and detail() mid(7).
  return enqueue({0, lead + detail, lead.size(), background, true, duration_});
}

SnackBarQueue::NoticeId SnackBarQueue::showShort(const QString& text) {
  return enqueue({0, text, text.size(), kPlain, false, shortDuration_});
}

SnackBarQueue::NoticeId SnackBarQueue::enqueue(Notice notice) {
  // Refused before an id is taken, so ids start at 1 and no queued notice has id 0.
  if (notice.text.isEmpty()) return 0;  // an empty current text means that nothing is shown
  notice.id = ++lastId_;
  const NoticeId id = notice.id;
  waiting_.append(std::move(notice));
  if (!shown_) {
    showNext();
  } else {
    // The new notice only waits, but the waiting count changed.
    emit currentChanged();
  }
  return id;
}

void SnackBarQueue::remove(NoticeId id) {
  if (id == 0) return;
  if (shown_ && shown_->id == id) {
    // dismiss also brings the next waiting notice forward.
    dismiss();
    return;
  }
  const auto waiting =
      std::find_if(waiting_.begin(), waiting_.end(), [id](const Notice& n) { return n.id == id; });
  if (waiting == waiting_.end()) return;
  waiting_.erase(waiting);
  emit currentChanged();
}

void SnackBarQueue::dismiss() {
  if (!shown_) return;
  shown_.reset();
  timer_.stop();
  showNext();
}

void SnackBarQueue::showNext() {
  if (!waiting_.isEmpty()) {
    shown_ = waiting_.takeFirst();
    timer_.start(shown_->duration);
  }
  // Emitted even when nothing waits, so the view sees the shown notice go empty.
  emit currentChanged();
}

}  // namespace qm
