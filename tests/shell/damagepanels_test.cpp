// The fourth column's damage panels on the real page, headless: which panels stand for
// each character, tiles that keep their expanded state across rebuilds and character
// switches, blocks that stay the same items across a rebuild and a character switch (so
// their bars animate), blocks that scroll sideways to the end of their longest bar, and
// the panel model under QAbstractItemModelTester while rows come and go. Any QML warning
// fails the test that caused it.

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "damage/app/damagepanelmodel.h"
#include "damage/barwidth.h"
#include "shell/homepage.h"
#include "state/tables.h"
#include "support/apptestsupport.h"

namespace {

using apptest::findItem;

// Every item of that name under root, in tree order.
void findItems(QQuickItem* root, const QString& objectName, QList<QQuickItem*>& out) {
  if (root->objectName() == objectName) out << root;
  for (QQuickItem* child : root->childItems()) findItems(child, objectName, out);
}

}  // namespace

class DamagePanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  // The burst panel stands for every character but itto and xiao; the others always.
  void panelsFollowTheCharacter() {
    start();
    for (const auto& [id, key] : qm::tables::characterindex()) {
      home().oncharactertile(QString::fromStdString(key));
      home().flush();
      const bool burst = key != "itto" && key != "xiao";
      QCOMPARE(item("normalPanel")->isVisible(), true);
      QCOMPARE(item("skillPanel")->isVisible(), true);
      QCOMPARE(item("burstPanel")->isVisible(), burst);
      QCOMPARE(item("reactionsPanel")->isVisible(), true);
      QVERIFY2(model("normalPanel")->rowCount() > 0, key.c_str());
      QCOMPARE(model("reactionsPanel")->rowCount(), 13);  // five titles, eight value lines
    }
  }

  // Tapping the expander opens the tile; a rebuild and a trip to another character and
  // back leave it open, and the blocks stay the same items through the rebuild.
  void tilesKeepTheirStateAndItems() {
    start();
    home().oncharactertile("ganyu");
    home().flush();
    qm::DamagePanelModel* normal = model("normalPanel");
    const int header = 0;
    QVERIFY(!normal->data(normal->index(header), qm::DamagePanelModel::ExpandedRole).toBool());
    QVERIFY(!normal->data(normal->index(1), qm::DamagePanelModel::ShownRole).toBool());

    // Wide and tall: the four columns side by side, the panel at the top of the fourth.
    app_.window->showNormal();
    app_.window->resize(1920, 1200);
    QTRY_COMPARE(app_.window->contentItem()->width(), 1920.0);
    QVERIFY(apptest::nextFrame(app_.window));

    QList<QQuickItem*> expanders;
    findItems(item("normalPanel"), "tileExpander", expanders);
    QVERIFY(!expanders.isEmpty());
    click(expanders.front());
    QTRY_VERIFY(normal->data(normal->index(header), qm::DamagePanelModel::ExpandedRole).toBool());
    QVERIFY(normal->data(normal->index(1), qm::DamagePanelModel::ShownRole).toBool());

    QList<QQuickItem*> titlesBefore;
    findItems(item("normalPanel"), "damageTitle", titlesBefore);
    home().ondmgscaleslider(5);
    home().flush();
    QList<QQuickItem*> titlesAfter;
    findItems(item("normalPanel"), "damageTitle", titlesAfter);
    QCOMPARE(titlesAfter, titlesBefore);
    QVERIFY(normal->data(normal->index(header), qm::DamagePanelModel::ExpandedRole).toBool());

    // Another character's blocks take the items of the blocks before them.
    home().oncharactertile("ayaka");
    home().flush();
    QVERIFY(!normal->data(normal->index(header), qm::DamagePanelModel::ExpandedRole).toBool());
    QList<QQuickItem*> ayakaTitles;
    findItems(item("normalPanel"), "damageTitle", ayakaTitles);
    QVERIFY(!ayakaTitles.isEmpty());
    QCOMPARE(ayakaTitles.front(), titlesBefore.front());
    QCOMPARE(ayakaTitles.front()->property("text").toString(),
             normal->data(normal->index(0), qm::DamagePanelModel::TitleRole).toString());
    home().oncharactertile("ganyu");
    home().flush();
    QVERIFY(normal->data(normal->index(header), qm::DamagePanelModel::ExpandedRole).toBool());
    QVERIFY(normal->data(normal->index(1), qm::DamagePanelModel::ShownRole).toBool());
  }

  // Rows inserted and removed (an infusion toggle adds the amplifying blocks, a weapon its
  // extra hits, a character switch replaces everything) keep the model consistent.
  void modelStaysConsistentWhileRowsComeAndGo() {
    start();
    qm::DamagePanelModel* normal = model("normalPanel");
    QAbstractItemModelTester tester(normal, QAbstractItemModelTester::FailureReportingMode::QtTest);
    home().oncharactertile("hutao");
    home().flush();
    const int without = normal->rowCount();
    home().setState([](qm::MyHomePageState& s) { s.paramitaOn = true; });
    home().flush();
    QCOMPARE(normal->rowCount(), without + 2);
    QCOMPARE(normal->data(normal->index(1), qm::DamagePanelModel::TitleRole).toString(), "Vaporize:(150.0%)");
    home().setState([](qm::MyHomePageState& s) { s.weapon = "dragonspine"; });
    home().flush();
    QCOMPARE(normal->rowCount(), without + 4);
    // A character switch re-uses the rows there are: only the difference comes or goes.
    const int hutaoRows = normal->rowCount();
    QSignalSpy inserted(normal, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(normal, &QAbstractItemModel::rowsRemoved);
    home().oncharactertile("yae");
    home().flush();
    QVERIFY(normal->rowCount() > 0);
    int came = 0;
    for (const QList<QVariant>& rows : inserted) came += rows.at(2).toInt() - rows.at(1).toInt() + 1;
    int went = 0;
    for (const QList<QVariant>& rows : removed) went += rows.at(2).toInt() - rows.at(1).toInt() + 1;
    QCOMPARE(came - went, normal->rowCount() - hutaoRows);
    QCOMPARE(came + went, std::abs(normal->rowCount() - hutaoRows));
  }

  // A block wider than its panel scrolls sideways under Shift with the wheel and under a
  // touchpad's sideways swipe, and its column stays where it is; its scroll bar is a thumb
  // in a framed track.
  void longBlocksScrollSideways() {
    start();
    app_.window->showNormal();
    app_.window->resize(1920, 1080);
    // Long bars: the largest scale and a big manual bonus.
    home().setState([](qm::MyHomePageState& s) {
      s.dmgscale = 1;
      s.manualatkOn = true;
      s.manualatk = 9999;
      s.manualCDpercentOn = true;
      s.manualCDpercent = 999;
    });
    home().flush();
    QVERIFY(apptest::nextFrame(app_.window));
    QList<QQuickItem*> bars;
    findItems(app_.window->contentItem(), "damageScrollBar", bars);
    const auto overflowing = std::find_if(bars.begin(), bars.end(), [](QQuickItem* b) {
      return b->parentItem()->property("overflows").toBool() && b->isVisible();
    });
    QVERIFY(overflowing != bars.end());
    QQuickItem* bar = *overflowing;
    QQuickItem* block = bar->parentItem();
    QQuickItem* track = bar->property("background").value<QQuickItem*>();
    QVERIFY(track->property("border").value<QObject*>()->property("color").value<QColor>() !=
            Qt::transparent);
    QVERIFY(bar->property("contentItem").value<QQuickItem*>()->property("radius").toDouble() > 0);
    apptest::scrollIntoView(block);
    // Every view around the block, the column and the page body, stays where it is.
    QList<QQuickItem*> views;
    for (QQuickItem* p = block->parentItem(); p; p = p->parentItem())
      if (p->inherits("QQuickFlickable")) views << p;
    const auto positions = [&] {
      QList<double> out;
      for (QQuickItem* v : views) out << v->property("contentY").toDouble();
      return out;
    };
    const QList<double> viewsAt = positions();
    const QPointF at = block->mapToScene(QPointF(block->width() / 2, 10));

    const auto wheel = [&](QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers) {
      QWheelEvent event(at, app_.window->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(app_.window, &event);
    };
    wheel({}, {0, -120}, Qt::ShiftModifier);
    QTRY_VERIFY(block->property("contentX").toDouble() > 0);
    QCOMPARE(positions(), viewsAt);
    block->setProperty("contentX", 0);
    wheel({-30, 0}, {-120, 0}, Qt::NoModifier);
    QTRY_VERIFY(block->property("contentX").toDouble() > 0);
    QCOMPARE(positions(), viewsAt);
    // A tile's arrow reached from the keyboard wears the focus mark.
    QList<QQuickItem*> arrows;
    findItems(app_.window->contentItem(), "tileExpander", arrows);
    QQuickItem* arrow =
        *std::find_if(arrows.begin(), arrows.end(), [](QQuickItem* a) { return a->isVisible(); });
    arrow->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(findItem(arrow, "focusMark")->isVisible());
    apptest::snapshot(app_.window);
  }

  // A bar of some 800,000 pixels keeps its whole width and its block scrolls to its end
  // with the scroll bar's thumb: the end of the bar shows at the block's right edge.
  void aVeryLongBarScrollsToItsEnd() {
    start();
    app_.window->showNormal();
    app_.window->resize(1920, 1080);
    home().oncharactertile("ganyu");
    home().setState([](qm::MyHomePageState& s) {
      s.manualatkOn = true;
      s.manualatk = 10'250'000;
    });
    home().flush();
    QQuickItem* crit = findItem(item("normalPanel"), "critBar");
    QQuickItem* block = crit;
    while (!block->inherits("QQuickFlickable")) block = block->parentItem();
    const double width = qm::barWidth(qm::BarKind::Damage, block->property("crit").toDouble(), 10);
    QVERIFY2(width > 800'000, qPrintable(QString::number(width)));
    QTRY_COMPARE(crit->width(), width);
    apptest::scrollIntoView(block);
    QVERIFY(apptest::nextFrame(app_.window));

    QQuickItem* bar = findItem(block, "damageScrollBar");
    QVERIFY(bar && bar->isVisible());
    const QQuickItem* thumb = bar->property("contentItem").value<QQuickItem*>();
    QPoint at = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2)).toPoint();
    const int right = std::min(int(apptest::rectIn(bar).right()) + 20, app_.window->width() - 1);
    QTest::mousePress(app_.window, Qt::LeftButton, {}, at);
    while (at.x() < right) {
      at.rx() += 10;
      QTest::mouseMove(app_.window, at);
    }
    QTest::mouseRelease(app_.window, Qt::LeftButton, {}, at);
    const double end = block->property("contentWidth").toDouble() - block->width();
    QTRY_COMPARE(block->property("contentX").toDouble(), end);
    QVERIFY(apptest::nextFrame(app_.window));
    QVERIFY(std::abs(apptest::rectIn(crit).right() - apptest::rectIn(block).right()) < 1);
    apptest::snapshot(app_.window);
  }

 private:
  void start() {
    auto preferences = std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_));
    preferences->setValue("locale", "en");
    app_.start(std::move(preferences), qm::DeploymentSettings{});
    QVERIFY(app_.window);
    QVERIFY(QTest::qWaitForWindowExposed(app_.window));
  }
  qm::HomePage& home() { return app_.shell->home(); }
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = findItem(app_.window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  qm::DamagePanelModel* model(const QString& card) const {
    return qobject_cast<qm::DamagePanelModel*>(item(card)->property("model").value<QObject*>());
  }
  void click(QQuickItem* target) {
    // In the narrow layout the columns stand one under another and column 4 may start
    // below the window.
    apptest::scrollIntoView(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(app_.window, Qt::LeftButton, {}, centre.toPoint());
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
  apptest::RunningApp app_;
};

QTEST_MAIN(DamagePanelsTest)
#include "damagepanels_test.moc"
