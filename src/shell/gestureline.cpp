/*
 * Tracks single straight strokes and chains them into a sequence. Each GestureLine sums the drag's
 * movement, starts once it has gone 25 pixels its way, then completes past 100 more or fails at 40
 * sideways. StrokeSequence feeds each movement to the current stroke and moves on when that stroke
 * completes.
 */
#include "shell/gestureline.h"

#include <cmath>
#include <utility>

namespace qm {

GestureLine::GestureLine(StrokeDirection direction)
    : direction_(direction),
      counterAxis_(direction == StrokeDirection::kUp || direction == StrokeDirection::kDown
                       ? Axis::kHorizontal
                       : Axis::kVertical) {
  reset();
}

void GestureLine::reset() {
  gestureX_ = 0.0;
  gestureY_ = 0.0;
  started_ = false;
  completed_ = false;
  failed_ = false;
}

double GestureLine::alongDirection() const {
  switch (direction_) {
    case StrokeDirection::kRight:
      return gestureX_;
    case StrokeDirection::kLeft:
      return -gestureX_;
    case StrokeDirection::kDown:
      return gestureY_;
    case StrokeDirection::kUp:
      return -gestureY_;
  }
  return 0.0;
}

double GestureLine::sideways() const {
  return std::abs(counterAxis_ == Axis::kVertical ? gestureY_ : gestureX_);
}

void GestureLine::update(double dx, double dy) {
  if (!started_) {
    gestureX_ += dx;
    gestureY_ += dy;
    if (alongDirection() < kStartThreshold) return;
    // The movement that crosses the threshold is the stroke's first one, so it counts
    // again below, from a clean start.
    started_ = true;
    gestureX_ = 0.0;
    gestureY_ = 0.0;
  }
  if (failed_) return;
  gestureX_ += dx;
  gestureY_ += dy;
  if (sideways() >= kSidewaysLimit) {
    failed_ = true;
    return;
  }
  // For example, a right stroke moved 10 pixels at a time: the third move reaches 30 and starts
  // it, counting as 10, and the twelfth move brings it to 110 and completes it.
  if (alongDirection() > kLength) completed_ = true;
}

StrokeSequence::StrokeSequence(std::vector<GestureLine> strokes) : strokes_(std::move(strokes)) {}

void StrokeSequence::dragStart() {
  // An empty sequence has nothing to follow.
  tracking_ = !strokes_.empty();
  index_ = 0;
  for (GestureLine& stroke : strokes_) stroke.reset();
}

std::optional<bool> StrokeSequence::dragUpdate(double dx, double dy) {
  if (!tracking_) return std::nullopt;
  GestureLine& current = strokes_[index_];
  current.update(dx, dy);
  if (!current.started() && index_ > 0) {
    // Until the next stroke starts, the finger must stay on the previous stroke's line.
    GestureLine& previous = strokes_[index_ - 1];
    previous.update(dx, dy);
    if (previous.failed()) tracking_ = false;
    return std::nullopt;
  }
  if (!current.completed()) return std::nullopt;
  ++index_;
  // An index equal to the stroke count means every stroke was drawn; tracking stops, so the
  // closing dragEnd reports nothing.
  if (index_ < static_cast<int>(strokes_.size())) return std::nullopt;
  tracking_ = false;
  return true;
}

std::optional<bool> StrokeSequence::dragEnd() {
  // A drag that has already finished or failed returns nothing here, so false is reported at most
  // once per drag.
  if (!tracking_) return std::nullopt;
  tracking_ = false;
  return false;
}

}  // namespace qm
