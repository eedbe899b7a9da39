#pragma once
// Straight strokes drawn one after another in a single drag, and the sequence that
// follows them. Plain logic without Qt: the page feeds it drag movements.

#include <optional>
#include <vector>

namespace qm {

enum class StrokeDirection { kUp, kDown, kLeft, kRight };

// One straight stroke. Movements are in logical pixels, x to the right, y downwards.
class GestureLine {
 public:
  static constexpr double kStartThreshold = 25.0;  // along the direction, to start
  static constexpr double kLength = 100.0;         // along the direction, exceeded to complete
  static constexpr double kSidewaysLimit = 40.0;   // across the direction, reached to fail

  explicit GestureLine(StrokeDirection direction);

  void reset();
  void update(double dx, double dy);

  StrokeDirection direction() const { return direction_; }
  double gestureX() const { return gestureX_; }
  double gestureY() const { return gestureY_; }
  bool started() const { return started_; }
  bool completed() const { return completed_; }
  bool failed() const { return failed_; }

 private:
  enum class Axis { kHorizontal, kVertical };

  double alongDirection() const;
  double sideways() const;

  StrokeDirection direction_;
  Axis counterAxis_;
  double gestureX_ = 0.0;
  double gestureY_ = 0.0;
  bool started_ = false;
  bool completed_ = false;
  bool failed_ = false;
};

// Which stroke of the sequence is being drawn, and whether the current drag is still
// followed. The drag calls answer the callback's argument when the callback is due.
class StrokeSequence {
 public:
  explicit StrokeSequence(std::vector<GestureLine> strokes = {});

  void dragStart();
  std::optional<bool> dragUpdate(double dx, double dy);
  std::optional<bool> dragEnd();

  int index() const { return index_; }
  bool tracking() const { return tracking_; }
  const std::vector<GestureLine>& strokes() const { return strokes_; }

 private:
  std::vector<GestureLine> strokes_;
  int index_ = 0;
  bool tracking_ = false;
};

}  // namespace qm
