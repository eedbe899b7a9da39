// The Options tiles' run layout: where items stand for a given width.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

#include "support/apptestsupport.h"

class RunFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { log_.start(); }
  void cleanup() { log_.stopAndVerify(); }

  void placesItemsByRunsAndLines_data();
  void placesItemsByRunsAndLines();

 private:
  apptest::LogCapture log_;
};

// Items are "w:h", "w:h:c" (its line centred), "w:h:b<width>" (opens a box that wide) or
// "|" (a line end); positions are "x,y".
void RunFlowTest::placesItemsByRunsAndLines_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QStringList>("positions");
  QTest::addColumn<int>("height");

  QTest::newRow("side by side, heights centred")
      << 300 << QStringList{"100:20", "50:40"} << QStringList{"0,10", "110,0"} << 40;
  QTest::newRow("wraps when the next does not fit")
      << 200 << QStringList{"100:20", "100:20"} << QStringList{"0,0", "0,30"} << 50;
  QTest::newRow("a line end starts a run after a gap")
      << 300 << QStringList{"50:20", "|", "50:20", "|"} << QStringList{"0,0", "", "0,40", ""} << 70;
  QTest::newRow("a run not shown keeps its gap")
      << 300 << QStringList{"50:20", "|", "|", "50:20"} << QStringList{"0,0", "", "", "0,50"} << 70;
  QTest::newRow("a box holds the rest of its run centred, wraps as one")
      << 300 << QStringList{"100:20", "40:20:b280", "60:30", "|", "50:20"}
      << QStringList{"0,0", "80,35", "130,30", "", "0,80"} << 100;
  QTest::newRow("a box grows to hold its content") << 300 << QStringList{"40:20:b50", "60:20", "|", "50:20"}
                                                   << QStringList{"0,0", "50,0", "", "0,40"} << 60;
  QTest::newRow("a box wider than the layout keeps within it")
      << 250 << QStringList{"120:20:b280", "120:20"} << QStringList{"0,0", "130,0"} << 20;
  QTest::newRow("a box no line holds lets its items wrap")
      << 250 << QStringList{"100:20", "140:20:b280", "120:30", "|", "50:20"}
      << QStringList{"0,0", "110,0", "0,30", "", "0,80"} << 100;
  QTest::newRow("a box beside a centred item")
      << 500 << QStringList{"100:20:c", "40:20:b280", "60:20"} << QStringList{"55,0", "245,0", "295,0"} << 20;
  QTest::newRow("a centred line") << 300 << QStringList{"100:20:c", "80:20:c"} << QStringList{"55,0", "165,0"}
                                  << 20;
  QTest::newRow("wider than the tile stays at the left")
      << 100 << QStringList{"150:20:c"} << QStringList{"0,0"} << 20;
}

void RunFlowTest::placesItemsByRunsAndLines() {
  QFETCH(int, width);
  QFETCH(QStringList, items);
  QFETCH(QStringList, positions);
  QFETCH(int, height);

  QString children;
  for (const QString& item : items) {
    if (item == "|") {
      children += "Item { property bool lineEnd: true }\n";
      continue;
    }
    const QStringList p = item.split(':');
    const QString flag = p.value(2);
    children +=
        QString("Item { width: %1; height: %2; property bool centred: %3; property int boxWidth: %4 }\n")
            .arg(p[0], p[1], flag == "c" ? "true" : "false", flag.startsWith('b') ? flag.mid(1) : "0");
  }
  QQmlEngine engine;
  engine.addImportPath("qrc:/qt/qml");
  QQmlComponent component(&engine);
  component.setData(
      QString("import QtQuick\nimport Quillmere\nRunFlow { width: %1\n%2}").arg(width).arg(children).toUtf8(),
      QUrl("memory:runflow.qml"));
  QTRY_VERIFY(!component.isLoading());
  std::unique_ptr<QObject> root(component.create());
  QVERIFY2(root, qPrintable(component.errorString()));
  auto* flow = qobject_cast<QQuickItem*>(root.get());
  // Layout happens when the window polishes its items before a frame.
  QQuickWindow window;
  flow->setParentItem(window.contentItem());
  window.resize(400, 200);
  window.show();
  QTRY_COMPARE(flow->implicitHeight(), qreal(height));
  const QList<QQuickItem*> placed = flow->childItems();
  for (int i = 0; i < items.size(); ++i) {
    if (positions[i].isEmpty()) continue;
    const QStringList xy = positions[i].split(',');
    QCOMPARE(placed[i]->position(), QPointF(xy[0].toDouble(), xy[1].toDouble()));
  }
}

QTEST_MAIN(RunFlowTest)
#include "runflow_test.moc"
