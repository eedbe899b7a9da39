#include "shell/heaprelease.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qm {

HeapRelease::HeapRelease(QQuickWindow* window, std::chrono::milliseconds pause)
    : QObject(window), pause_(pause) {
  still_.setSingleShot(true);
  still_.setInterval(pause);
  input_.setSingleShot(true);
  // The threaded render loop reports a frame from its own thread; the timer restarts here.
  connect(window, &QQuickWindow::frameSwapped, &still_, qOverload<>(&QTimer::start));
  // While the user is at it, the input's pause decides, whatever the window draws.
  connect(&still_, &QTimer::timeout, this, [this] {
    if (!input_.isActive() && !held_) release();
  });
  connect(&input_, &QTimer::timeout, this, &HeapRelease::inputPaused);
  QCoreApplication::instance()->installEventFilter(this);
}

HeapRelease::~HeapRelease() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

bool HeapRelease::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // The pointer events the window system sends. The hover events Qt Quick makes itself
    // on every frame under a still pointer are no input.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      held_ = static_cast<QSinglePointEvent*>(event)->buttons() != Qt::NoButton;
      break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
      held_ = true;
      break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      held_ = false;
      break;
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      break;
    default:
      return QObject::eventFilter(watched, event);
  }
  // Only a time stamp per event: a pointer swept over the window sends hundreds a second.
  sinceInput_.start();
  if (!input_.isActive()) input_.start(pause_);
  return QObject::eventFilter(watched, event);
}

void HeapRelease::inputPaused() {
  const auto since = std::chrono::milliseconds(sinceInput_.elapsed());
  if (since < pause_)
    input_.start(pause_ - since);
  else if (!held_)
    release();
  // A button or finger still down: letting it go is input, which starts the wait again.
}

void HeapRelease::release() {
  still_.stop();
  input_.stop();
  releaseNow();
  emit released();
}

void HeapRelease::releaseNow() {
#ifdef __GLIBC__
  // Every arena, the render thread's too.
  malloc_trim(0);
#endif
}

}  // namespace qm
