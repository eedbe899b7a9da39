// The stat boxes' list models: sound models, rows updated in place after a rebuild with
// only the changed rows reported, the page's bar items kept across a stat-scale step, and
// every caption in the three languages.

#include "damage/app/statpanelmodel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "shell/translationtable.h"
#include "support/apptestsupport.h"

using namespace qm;

// Qt Test suite for StatPanelModel and the page built on it. Every test runs inside a log capture,
// and the page tests start the whole application.
class StatPanelModelTest : public QObject {
  Q_OBJECT

 private:
  // The members are declared in construction order: themes takes preferences and home takes
  // themes, so reordering them would hand a member one not yet built.
  struct Box {
    MemoryPreferences preferences;
    ThemeSwitcher themes{preferences};
    HomePage home{themes};
    StatPanelModel model;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    explicit Box(const char* panel) {
      home.flush();
      model.setHome(&home);
      model.setPanel(panel);
      // The testers watch the section model and each section's entries and bars models for the
      // life of the box, checking every change those models report. rowCount is read only after
      // setPanel has been called.
      testers.push_back(std::make_unique<QAbstractItemModelTester>(&model));
      for (int i = 0; i < model.rowCount(); ++i) {
        testers.push_back(std::make_unique<QAbstractItemModelTester>(entries(i)));
        testers.push_back(std::make_unique<QAbstractItemModelTester>(bars(i)));
      }
    }
    QAbstractItemModel* entries(int section) {
      // Reads the section's entries model as a QAbstractItemModel pointer through the Entries
      // role.
      return model.index(section).data(StatPanelModel::Entries).value<QAbstractItemModel*>();
    }
    QAbstractItemModel* bars(int section) {
      return model.index(section).data(StatPanelModel::Bars).value<QAbstractItemModel*>();
    }
    int section(const QString& key) {
      // Returns the index of the section whose CaptionKey equals the given key, or -1 when no
      // section matches.
      for (int i = 0; i < model.rowCount(); ++i)
        if (model.index(i).data(StatPanelModel::CaptionKey).toString() == key) return i;
      return -1;
    }
  };

  // Items of the visual tree by name (delegates are not all QObject children).
  static void findItems(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
    if (item->objectName() == name) out << item;
    for (QQuickItem* child : item->childItems()) findItems(child, name, out);
  }
  static QList<QQuickItem*> shownBars(QQuickItem* root) {
    QList<QQuickItem*> bars, shown;
    findItems(root, "statBar", bars);
    for (QQuickItem* bar : bars)
      if (bar->isVisible() && bar->width() > 0) shown << bar;
    return shown;
  }

  // Rows reported changed by a spy on dataChanged, each once.
  static QList<int> changedRows(const QSignalSpy& spy) {
    QList<int> rows;
    for (const QList<QVariant>& call : spy) {
      // dataChanged carries the top-left and bottom-right indexes, and every row in that range is
      // listed, so a three-row range adds three entries.
      const auto from = call.at(0).toModelIndex().row(), to = call.at(1).toModelIndex().row();
      for (int r = from; r <= to; ++r) rows << r;
    }
    return rows;
  }

 private slots:
  // Each test starts the log capture here, and cleanup checks it through stopAndVerify.
  void init() { log_.start(); }
  void cleanup() { log_.stopAndVerify(); }

  void everyBoxHasItsTitleAndSections_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("sections");
    QTest::newRow("basic") << "basic"
                           << "Basic Panel" << 5;
    QTest::newRow("crit") << "crit"
                          << "Crit Panel" << 4;
    QTest::newRow("damageplus") << "damageplus"
                                << "Damageplus Panel" << 13;
    QTest::newRow("reaction") << "reaction"
                              << "Reaction Panel" << 8;
  }
  void everyBoxHasItsTitleAndSections() {
    QFETCH(QString, panel);
    Box box(qPrintable(panel));
    QFETCH(QString, title);
    QCOMPARE(box.model.title(), title);
    QFETCH(int, sections);
    QCOMPARE(box.model.rowCount(), sections);
  }

  // The shield section appears with its first term: only its header row and its one
  // entry report a change, nothing is reset.
  void aToggleChangesOnlyTheRowsItMoves() {
    Box box("basic");
    const int shield = box.section("Shield Strength");
    QVERIFY(shield >= 0);
    QSignalSpy sections(&box.model, &QAbstractItemModel::dataChanged);
    QSignalSpy shieldEntries(box.entries(shield), &QAbstractItemModel::dataChanged);
    QSignalSpy atkEntries(box.entries(box.section("ATK")), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&box.model, &QAbstractItemModel::modelReset);

    // Sets one toggle through setState, and flush runs the rebuild before the spies are read.
    box.home.setState([](MyHomePageState& s) { s.tenacity4On = true; });
    box.home.flush();

    // The section model reports only the shield row, and the shield entries report only row 0,
    // which reads 30 and is shown.
    QCOMPARE(changedRows(sections), QList<int>{shield});
    QCOMPARE(changedRows(shieldEntries), QList<int>{0});
    QCOMPARE(box.entries(shield)->index(0, 0).data(StatEntriesModel::ValueText).toString(), "30");
    QVERIFY(box.entries(shield)->index(0, 0).data(StatEntriesModel::Shown).toBool());
    // No signal comes from the ATK entries and no reset occurs, so rows are updated in place.
    QCOMPARE(atkEntries.count(), 0);
    QCOMPARE(resets.count(), 0);
  }

  // A stat-scale step changes widths, not texts.
  void aScaleStepChangesWidthsOnly() {
    Box box("basic");
    const int atk = box.section("ATK");
    QSignalSpy entries(box.entries(atk), &QAbstractItemModel::dataChanged);
    QSignalSpy bars(box.bars(atk), &QAbstractItemModel::dataChanged);
    const double before = box.bars(atk)->index(0, 0).data(StatBarsModel::BarWidth).toDouble();

    // Slider value 5 halves the bar width, as the last check expects, and the entries must send no
    // signal at all.
    box.home.onstatscaleslider(5);
    box.home.flush();

    QCOMPARE(entries.count(), 0);
    QVERIFY(bars.count() > 0);
    for (const QList<QVariant>& call : bars)
      QCOMPARE(call.at(2).value<QList<int>>(), QList<int>{StatBarsModel::BarWidth});
    QCOMPARE(box.bars(atk)->index(0, 0).data(StatBarsModel::BarWidth).toDouble(), before / 2);
  }

  // On the page, the bar items survive a scale step and slide to their new width.
  void pageBarsSurviveAScaleStep() {
    apptest::RunningApp app;
    // Starts the whole application with in-memory preferences and default deployment settings,
    // then waits until the window is exposed.
    app.start(std::make_unique<MemoryPreferences>(), DeploymentSettings{});
    QVERIFY(app.window);
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    QList<QQuickItem*> panels;
    findItems(app.window->contentItem(), "basicPanel", panels);
    QCOMPARE(panels.size(), 1);
    QQuickItem* basic = panels.first();
    // The bar items are collected before the step. Comparing the list afterwards shows the same
    // items are still shown rather than new ones.
    const QList<QQuickItem*> barsBefore = shownBars(basic);
    QVERIFY(barsBefore.size() >= 4);
    const double width = barsBefore.first()->width();

    app.shell->home().onstatscaleslider(5);
    app.shell->home().flush();
    // The rebuild has given the bar its new width, but it slides there: it has not jumped.
    QCOMPARE(barsBefore.first()->width(), width);
    QTRY_COMPARE(barsBefore.first()->width(), width / 2);
    QCOMPARE(shownBars(basic), barsBefore);
  }

  // A strip longer than its box scrolls sideways to its end; the box does not grow.
  void aLongStripScrollsSideways() {
    apptest::RunningApp app;
    app.start(std::make_unique<MemoryPreferences>(), DeploymentSettings{});
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    QList<QQuickItem*> panels;
    findItems(app.window->contentItem(), "basicPanel", panels);
    QCOMPARE(panels.size(), 1);
    const double boxWidth = panels.first()->width();
    // Turns on many toggles at once so the first strip holds more entries than its box can fit.
    app.shell->home().setState([](MyHomePageState& s) {
      s.pyro2On = s.tena4pOn = s.nob4pOn = s.gladiator2On = s.echo2On = s.vermillion2On = s.vermillion4On =
          true;
      s.reminiscence2On = s.royal4On = s.prototypecrescentOn = s.deathmatchOn = s.dragonslayerOn = true;
      s.bennetqOn = s.kujoeOn = s.thunderingpulseOn = s.stat1atkpercentOn = s.stat2atkpercentOn = true;
    });
    app.shell->home().flush();
    QList<QQuickItem*> strips;
    findItems(panels.first(), "statStrip", strips);
    QVERIFY(!strips.isEmpty());
    QQuickItem* atk = strips.first();
    // QTRY waits for the layout to settle until the content is wider than the strip, while the
    // panel keeps its width and the strip becomes scrollable.
    QTRY_VERIFY(atk->property("contentWidth").toDouble() > atk->width());
    QCOMPARE(panels.first()->width(), boxWidth);
    QVERIFY(atk->property("interactive").toBool());
    // Scrolls to the far end, which is contentWidth minus the strip's width, before the snapshot
    // is taken.
    atk->setProperty("contentX", atk->property("contentWidth").toDouble() - atk->width());
    apptest::snapshot(app.window);
  }

  void everyCaptionIsInTheThreeLanguages() {
    // Reads each language file from QM_LANGS_DIR. Every key in statPanelCaptions must be present
    // in each table, and a failure names both the language and the key.
    for (const char* name : {"en", "zh-Hans", "ja-JP"}) {
      QFile file(QString(QM_LANGS_DIR) + "/" + name + ".json");
      QVERIFY(file.open(QIODevice::ReadOnly));
      const TranslationTable table = TranslationTable::fromJson(file.readAll());
      for (std::string_view key : statPanelCaptions())
        QVERIFY2(
            table.contains(QString::fromUtf8(key.data(), qsizetype(key.size()))),
            qPrintable(
                QString("%1 lacks \"%2\"").arg(name, QString::fromUtf8(key.data(), qsizetype(key.size())))));
    }
  }

 private:
  // The log capture that init starts and cleanup verifies for every test.
  apptest::LogCapture log_;
};

QTEST_MAIN(StatPanelModelTest)
#include "statpanelmodel_test.moc"
