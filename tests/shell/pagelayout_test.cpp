// The page's layout numbers from the screen size.

#include "shell/pagelayout.h"

#include <QtTest>
#include <cmath>
#include <limits>

namespace layout = qm::layout;

class PageLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row checks the rule the expected values follow: the height less 200 once that is above
  // 800, else 400. So 1001 gives 801 and 1000.5 gives 800.5, while 1000 and 0 both give 400.
  void panelHeight_data() {
    QTest::addColumn<double>("screenHeight");
    QTest::addColumn<double>("panelheight");
    QTest::newRow("1000") << 1000.0 << 400.0;  // 800 is not greater than 800
    QTest::newRow("1000.5") << 1000.5 << 800.5;
    QTest::newRow("1001") << 1001.0 << 801.0;
    QTest::newRow("1200") << 1200.0 << 1000.0;
    QTest::newRow("0") << 0.0 << 400.0;
  }

  void panelHeight() {
    QFETCH(double, screenHeight);
    QFETCH(double, panelheight);
    QCOMPARE(layout::panelHeight(screenHeight), panelheight);
  }

  // The rows sit on each side of the class boundaries: 599 is xs and 600 is sm. Wide starts
  // strictly above 1200, so 1200.5 is already lg with spans 3 and 6, while 1200 stays md with
  // full-row spans of 12.
  void sizeClasses_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("sizeClass");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("contentSpan");
    QTest::addColumn<int>("toolsSpan");
    QTest::newRow("360") << 360.0 << "xs" << false << 12 << 12;
    QTest::newRow("599") << 599.0 << "xs" << false << 12 << 12;
    QTest::newRow("600") << 600.0 << "sm" << false << 12 << 12;
    QTest::newRow("900") << 900.0 << "md" << false << 12 << 12;
    QTest::newRow("1200") << 1200.0 << "md" << false << 12 << 12;
    QTest::newRow("1200.5") << 1200.5 << "lg" << true << 3 << 6;
    QTest::newRow("1201") << 1201.0 << "lg" << true << 3 << 6;
    QTest::newRow("1800") << 1800.0 << "lg" << true << 3 << 6;
    QTest::newRow("1801") << 1801.0 << "xl" << true << 3 << 6;
  }

  void sizeClasses() {
    QFETCH(double, width);
    QFETCH(QString, sizeClass);
    QFETCH(bool, wide);
    QFETCH(int, contentSpan);
    QFETCH(int, toolsSpan);
    const layout::SizeClass found = layout::sizeClassOf(width);
    QCOMPARE(layout::sizeClassName(found), sizeClass);
    QCOMPARE(layout::isWide(width), wide);
    QCOMPARE(layout::contentSpan(found), contentSpan);
    QCOMPARE(layout::toolsSpan(found), toolsSpan);
  }

  // Four cells of three twelfths always fit one line, and a width that is not a size
  // gives empty cells rather than a NaN or a negative width.
  void cellWidths() {
    for (double row : {1201.0, 1203.0, 1599.5, 2561.0}) QVERIFY(4 * layout::cellWidth(row, 3) <= row);
    // 1203 × 3/12 is 300.75, yet 300 is expected, so widths are rounded down; that rounding is
    // what keeps the loop's four cells within their row.
    QCOMPARE(layout::cellWidth(1203.0, 3), 300.0);
    QCOMPARE(layout::cellWidth(1203.0, 12), 1203.0);
    // Negative and NaN rows both fall to 0 instead of passing through.
    QCOMPARE(layout::cellWidth(-5.0, 12), 0.0);
    QCOMPARE(layout::cellWidth(std::numeric_limits<double>::quiet_NaN(), 12), 0.0);
  }
};

// The layout functions are plain arithmetic, so the tests run without creating an application
// object.
QTEST_APPLESS_MAIN(PageLayoutTest)
#include "pagelayout_test.moc"
