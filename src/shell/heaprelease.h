#pragma once
// Hands the memory the program has freed back to the system once the user pauses. The C
// library keeps freed blocks for later allocations; after some minutes of dialogs opened
// and closed, pages pushed and popped and characters switched, tens of megabytes sit freed
// but resident. Handing them back walks the whole heap (milliseconds, tens of them on a
// busy machine), so it waits for a pause in use rather than following every dialog that
// closes.
//
// A pause is the user's: `pause` without input (a key, a pointer moved, pressed or let go,
// a wheel turned, a touch, a pen), with no button or finger still down. The window may go
// on drawing meanwhile (a focused field's cursor blinks, a spinner turns) without holding
// the memory back. A window that changed without input (the page's start, an answer from
// the network) hands back once it has drawn nothing for `pause`. Either way the release
// comes after the user's last input by at least `pause`, and never while a button or a
// finger is held (a drag held still, a button repeating), so it never falls in the middle
// of something the user started and waits for.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QQuickWindow;

namespace qm {

class HeapRelease : public QObject {
  Q_OBJECT

 public:
  // Watches the window, whose child it becomes, and the input of the whole application.
  HeapRelease(QQuickWindow* window, std::chrono::milliseconds pause);
  ~HeapRelease() override;

  // Hands the freed memory back now, where the C library can.
  static void releaseNow();

 signals:
  // The freed memory went back after a pause.
  void released();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The input timer's end: the release, or a further wait while input came meanwhile.
  void inputPaused();
  void release();

  std::chrono::milliseconds pause_;
  QTimer still_;  // restarted by every frame
  QTimer input_;  // runs from the first input after a release until the user pauses
  QElapsedTimer sinceInput_;
  bool held_ = false;  // a mouse button or a finger is down
};

}  // namespace qm
