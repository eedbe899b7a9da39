/*
 * Adapts StrokeSequence to QML: setGestures turns direction names into GestureLine strokes, the
 * drag calls forward to the sequence, and report turns each outcome into the progressed and
 * callback signals.
 */
#include "shell/customgesturedetector.h"

#include <QDebug>
#include <vector>

namespace qm {

namespace {

std::optional<StrokeDirection> directionNamed(const QString& name) {
  if (name == QLatin1String("up")) return StrokeDirection::kUp;
  if (name == QLatin1String("down")) return StrokeDirection::kDown;
  if (name == QLatin1String("left")) return StrokeDirection::kLeft;
  if (name == QLatin1String("right")) return StrokeDirection::kRight;
  return std::nullopt;
}

}  // namespace

// An equal list returns before anything is rebuilt, so setting the same list again does not reset
// a drag in progress.
void CustomGestureDetector::setGestures(const QStringList& directions) {
  if (directions == gestures_) return;
  std::vector<GestureLine> strokes;
  for (const QString& name : directions) {
    const std::optional<StrokeDirection> direction = directionNamed(name);
    if (!direction) {
      qWarning() << "Not a stroke direction:" << name;
      return;
    }
    strokes.emplace_back(*direction);
  }
  gestures_ = directions;
  sequence_ = StrokeSequence(std::move(strokes));
  // The new sequence starts at index 0 and not tracking, so progressed tells QML that both
  // changed.
  emit gesturesChanged();
  emit progressed();
}

void CustomGestureDetector::dragStart() {
  sequence_.dragStart();
  emit progressed();
}

void CustomGestureDetector::dragUpdate(double dx, double dy) {
  if (!sequence_.tracking()) return;
  report(sequence_.dragUpdate(dx, dy));
}

void CustomGestureDetector::dragEnd() {
  report(sequence_.dragEnd());
}

void CustomGestureDetector::report(std::optional<bool> outcome) {
  emit progressed();
  if (outcome) emit callback(*outcome);
}

}  // namespace qm
