// Strokes and the stroke sequence: thresholds, sideways drift, and when the callback is due.

#include <QtTest>
#include <optional>

#include "shell/gestureline.h"

using qm::GestureLine;
using qm::StrokeDirection;
using qm::StrokeSequence;

Q_DECLARE_METATYPE(StrokeDirection)

namespace {

StrokeSequence rightDownLeft() {
  return StrokeSequence({GestureLine(StrokeDirection::kRight), GestureLine(StrokeDirection::kDown),
                         GestureLine(StrokeDirection::kLeft)});
}

// Feeds (dx, dy) n times; the last callback argument that came due, if any.
std::optional<bool> move(StrokeSequence& sequence, int n, double dx, double dy) {
  std::optional<bool> outcome;
  for (int i = 0; i < n; ++i)
    if (auto due = sequence.dragUpdate(dx, dy)) outcome = due;
  return outcome;
}

}  // namespace

class GestureTest : public QObject {
  Q_OBJECT

 private slots:
  // One stroke after a start movement of 30 along its direction (which counts), then
  // one more movement.
  void stroke_data() {
    QTest::addColumn<StrokeDirection>("direction");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("then");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("failed");
    // Completing takes more than 100 along the direction: the start of 30 plus 70 is exactly 100
    // and does not complete, while 30 plus 70.5 does.
    QTest::newRow("exactly 100 along")
        << StrokeDirection::kRight << QPointF(30, 0) << QPointF(70, 0) << false << false;
    QTest::newRow("100.5 along") << StrokeDirection::kRight << QPointF(30, 0) << QPointF(70.5, 0) << true
                                 << false;
    // Sideways drift is summed from the start, so 39 off the axis still completes, while 40 in the
    // next row fails the stroke.
    QTest::newRow("39 sideways") << StrokeDirection::kUp << QPointF(0, -30) << QPointF(39, -71) << true
                                 << false;
    QTest::newRow("40 sideways") << StrokeDirection::kUp << QPointF(0, -30) << QPointF(-40, -71) << false
                                 << true;
    QTest::newRow("left, 39 up") << StrokeDirection::kLeft << QPointF(-30, 0) << QPointF(-71, -39) << true
                                 << false;
    // From 30 down, a move of 200 up leaves a total of 170 against the direction, which neither
    // completes nor fails the stroke.
    QTest::newRow("down, wrong way") << StrokeDirection::kDown << QPointF(0, 30) << QPointF(0, -200) << false
                                     << false;
  }

  void stroke() {
    QFETCH(StrokeDirection, direction);
    QFETCH(QPointF, start);
    QFETCH(QPointF, then);
    QFETCH(bool, completed);
    QFETCH(bool, failed);
    GestureLine line(direction);
    line.update(start.x(), start.y());
    QVERIFY(line.started());
    QCOMPARE(QPointF(line.gestureX(), line.gestureY()), start);  // the starting movement counts
    line.update(then.x(), then.y());
    QCOMPARE(line.completed(), completed);
    QCOMPARE(line.failed(), failed);
  }

  // Moving 24 right does not start the stroke. One more brings it to 25 and starts it, yet only
  // that last move is kept, so the gesture reads (1, 0).
  void strokeStartsOnlyAtTheThreshold() {
    GestureLine line(StrokeDirection::kRight);
    line.update(24, 30);  // sideways movement before the start does not fail it
    QVERIFY(!line.started());
    line.update(1, 0);
    QVERIFY(line.started());
    QCOMPARE(line.gestureX(), 1.0);
    QCOMPARE(line.gestureY(), 0.0);
  }

  // The stroke fails on 40 sideways, and then even 500 along cannot complete it. Only reset clears
  // the started and failed flags and the totals.
  void failedStrokeIgnoresEverythingUntilReset() {
    GestureLine line(StrokeDirection::kRight);
    line.update(30, 0);
    line.update(0, 40);
    QVERIFY(line.failed());
    line.update(500, -40);
    QVERIFY(!line.completed());
    line.reset();
    QVERIFY(!line.started() && !line.failed() && line.gestureX() == 0.0 && line.gestureY() == 0.0);
  }

  // Each stroke gets 15 moves of 10, so 150 along, and the index moves on at each one. The
  // callback comes as true once, on the last stroke, and tracking stops there.
  void fullSequenceCallsBackTrueOnce() {
    StrokeSequence sequence = rightDownLeft();
    sequence.dragStart();
    QCOMPARE(move(sequence, 15, 10, 0), std::nullopt);
    QCOMPARE(sequence.index(), 1);
    QCOMPARE(move(sequence, 15, 0, 10), std::nullopt);
    QCOMPARE(sequence.index(), 2);
    QCOMPARE(move(sequence, 15, -10, 0), std::optional<bool>(true));
    QVERIFY(!sequence.tracking());
    QCOMPARE(sequence.dragEnd(), std::nullopt);  // no second call when the drag ends
  }

  // The sequence stops tracking, so the later downward moves, which would suit the second stroke,
  // return nothing, and neither does ending the drag.
  void driftBeforeTheNextStrokeEndsTrackingSilently() {
    StrokeSequence sequence = rightDownLeft();
    sequence.dragStart();
    move(sequence, 15, 10, 0);  // first stroke 150 long
    QCOMPARE(sequence.index(), 1);
    move(sequence, 9, 0, -5);  // 45 up: sideways to the first stroke, against the second
    QVERIFY(!sequence.tracking());
    QCOMPARE(move(sequence, 30, 0, 10), std::nullopt);
    QCOMPARE(sequence.dragEnd(), std::nullopt);
  }

  // Ending the drag after two of the three strokes calls back false. A second dragEnd returns
  // nothing, so an unfinished drag is reported only once.
  void unfinishedDragCallsBackFalse() {
    StrokeSequence sequence = rightDownLeft();
    sequence.dragStart();
    move(sequence, 15, 10, 0);
    move(sequence, 15, 0, 10);
    QCOMPARE(sequence.dragEnd(), std::optional<bool>(false));
    QCOMPARE(sequence.dragEnd(), std::nullopt);
  }

  // A new dragStart mid-gesture sets the index back to 0 and clears the progress of the first
  // stroke.
  void dragStartBeginsAgain() {
    StrokeSequence sequence = rightDownLeft();
    sequence.dragStart();
    move(sequence, 15, 10, 0);
    sequence.dragStart();
    QCOMPARE(sequence.index(), 0);
    QVERIFY(!sequence.strokes().front().started());
  }

  // A sequence with no strokes never tracks, so no update or end ever calls back.
  void emptySequenceFollowsNothing() {
    StrokeSequence sequence;
    sequence.dragStart();
    QVERIFY(!sequence.tracking());
    QCOMPARE(sequence.dragUpdate(100, 100), std::nullopt);
    QCOMPARE(sequence.dragEnd(), std::nullopt);
  }
};

// The tests touch no GUI objects, so they run without an application object.
QTEST_APPLESS_MAIN(GestureTest)
#include "gesture_test.moc"
