#pragma once
// Hands the memory the program has freed back to the system once a window has been still
// for a moment. The C library keeps freed blocks for later allocations; after some minutes
// of dialogs opened and closed, pages pushed and popped and characters switched, tens of
// megabytes sit freed but resident. Handing them back walks the whole heap (milliseconds,
// tens of them on a busy machine), so it waits for a pause in use rather than following
// every dialog that closes.

#include <QObject>
#include <QTimer>
#include <chrono>

class QQuickWindow;

namespace qm {

class HeapRelease : public QObject {
  Q_OBJECT

 public:
  // Watches the window, whose child it becomes: every frame it shows starts the wait
  // again, and `stillFor` after the last frame of a burst the freed memory goes back.
  HeapRelease(QQuickWindow* window, std::chrono::milliseconds stillFor);

  // Hands the freed memory back now, where the C library can.
  static void releaseNow();

 signals:
  // The freed memory went back after a burst of frames.
  void released();

 private:
  QTimer still_;
};

}  // namespace qm
