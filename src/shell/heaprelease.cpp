#include "shell/heaprelease.h"

#include <QQuickWindow>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qm {

HeapRelease::HeapRelease(QQuickWindow* window, std::chrono::milliseconds stillFor) : QObject(window) {
  still_.setSingleShot(true);
  still_.setInterval(stillFor);
  // The threaded render loop reports a frame from its own thread; the timer restarts here.
  connect(window, &QQuickWindow::frameSwapped, &still_, qOverload<>(&QTimer::start));
  connect(&still_, &QTimer::timeout, this, [this] {
    releaseNow();
    emit released();
  });
}

void HeapRelease::releaseNow() {
#ifdef __GLIBC__
  // Every arena, the render thread's too.
  malloc_trim(0);
#endif
}

}  // namespace qm
