// The input and enemy panels on the real main page, and the shared controls on their own:
// every division of every key slider by arrow keys and by clicks stores a table key, the
// drop-downs store their item's value and report picks only, chips never flip
// themselves, and digit fields keep to digits without cutting an imported text.

#include <QJSValue>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>
#include <set>

#include "controls/handlers.h"
#include "exchange/buildmembers.h"
#include "shell/homepage.h"
#include "support/apptestsupport.h"

namespace {

using apptest::findItem;

struct Page : apptest::RunningApp {
  qm::HomePage& home() const { return shell->home(); }
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = findItem(window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  // The key slider of a caption-and-slider row.
  QQuickItem* slider(const QString& rowName) const {
    return item(rowName)->property("slider").value<QQuickItem*>();
  }
  qlonglong field(const char* name) const { return home().fields()->value(name).toLongLong(); }
  // The build's inputs, as text.
  std::vector<std::string> inputs() const {
    std::vector<std::string> texts;
    for (const qm::BuildMember& m : qm::buildMembers())
      texts.push_back(qm::fieldText(home().state(), *m.field));
    return texts;
  }
  void settle() const {
    QCoreApplication::processEvents();
    home().flush();
  }
  // A click on the slider's track at position 0..1 of its travel.
  void clickAt(QQuickItem* s, double position) const {
    apptest::scrollIntoView(s);
    const QPointF local = apptest::pointOnTrack(s, position);
    const QPoint scenePt = s->mapToScene(local).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, scenePt);
    settle();
  }
};

// The controls under root that call a handler and show a stored value; a control's own
// parts are not searched.
void collectControls(QQuickItem* root, QList<QQuickItem*>& out) {
  const QVariant handler = root->property("handler");
  if (handler.isValid() && root->property("stored").isValid()) {
    if (!handler.toString().isEmpty()) out << root;
    return;
  }
  for (QQuickItem* child : root->childItems()) collectControls(child, out);
}

QVariantList itemsOf(const QQuickItem* dropDown) {
  const QVariant model = dropDown->property("model");
  return model.canConvert<QJSValue>() ? model.value<QJSValue>().toVariant().toList() : model.toList();
}

}  // namespace

class InputPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
    page_.start(std::make_unique<qm::MemoryPreferences>(), qm::DeploymentSettings{});
    QVERIFY(page_.window);
    page_.window->showNormal();
    page_.window->resize(1600, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(page_.window));
    QTRY_COMPARE(page_.window->contentItem()->size(), QSizeF(1600, 1000));
  }

  void cleanup() {
    page_.engine.reset();
    page_.shell.reset();
    log_.stopAndVerify();
  }

  void everyDivisionStoresAKey_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<qlonglong>>("keys");
    QTest::newRow("character Lv") << "levelRow"
                                  << "level" << QList<qlonglong>{1, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    QTest::newRow("normal attack") << "normalatkRow"
                                   << "normalatklv"
                                   << QList<qlonglong>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("constellation") << "constellationRow"
                                   << "constellation" << QList<qlonglong>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("weapon Lv") << "weaponLvRow"
                               << "weaponlv" << QList<qlonglong>{1,  5,  10, 15, 20, 25, 30, 35, 40, 45,
                                                                 50, 55, 60, 65, 70, 75, 80, 85, 90};
    QTest::newRow("refinement") << "weaponRefRow"
                                << "weaponref" << QList<qlonglong>{1, 2, 3, 4, 5};
    QTest::newRow("goblet star") << "star4"
                                 << "gstar" << QList<qlonglong>{4, 5};
    QTest::newRow("circlet Lv") << "lv5"
                                << "clv" << QList<qlonglong>{1, 4, 8, 12, 16, 20};
  }

  // Arrow keys walk the divisions one by one from the left end; a click lands on each.
  void everyDivisionStoresAKey() {
    QFETCH(QString, row);
    QFETCH(QString, field);
    QFETCH(QList<qlonglong>, keys);
    const QByteArray name = field.toLatin1();
    QQuickItem* s = page_.slider(row);
    apptest::scrollIntoView(s);
    s->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < keys.size(); ++i) {
      QTest::keyClick(page_.window, Qt::Key_Left);
      page_.settle();
    }
    QCOMPARE(page_.field(name), keys.front());
    for (int k = 1; k < keys.size(); ++k) {
      QTest::keyClick(page_.window, Qt::Key_Right);
      page_.settle();
      QCOMPARE(page_.field(name), keys[k]);
    }
    for (int k = keys.size() - 1; k >= 0; --k) {
      page_.clickAt(s, double(k) / (keys.size() - 1));
      QCOMPARE(page_.field(name), keys[k]);
    }
  }

  // Every slider and drop-down of the input and enemy panels: it offers the range its
  // handler keeps (a slider's ends and divisions, a drop-down's items), and its handler,
  // given a value the control does not show, writes that value to exactly one input, and
  // the control then shows it.
  void everyControlShowsWhatItsHandlerWrites() {
    QList<QQuickItem*> controls;
    for (const char* panel : {"characterPanel", "weaponPanel", "artifactPanel", "enemyPanels"})
      collectControls(page_.item(panel), controls);
    QCOMPARE(controls.size(), 5 + 2 + (3 + 2 * 5) + 3);
    for (QQuickItem* c : controls) {
      const QString handler = c->property("handler").toString();
      const double stored = c->property("stored").toDouble();
      const QVariantMap range = page_.home().controlRange(handler);
      if (c->property("divisions").isValid()) {
        QCOMPARE(QVariantMap({{"lo", c->property("lo").toDouble()},
                              {"hi", c->property("hi").toDouble()},
                              {"divisions", c->property("divisions").toInt()}}),
                 range);
      } else {
        std::set<qlonglong> offered, kept;
        for (const QVariant& item : itemsOf(c)) offered.insert(item.toMap().value("value").toLongLong());
        for (qlonglong v = range.value("lo").toLongLong(); v <= range.value("hi").toLongLong(); ++v)
          kept.insert(v);
        QVERIFY2(offered == kept, qPrintable(handler + " lists other items than its handler keeps"));
      }
      QVariant value;
      double shown = 0;
      if (c->property("divisions").isValid()) {
        const double lo = c->property("lo").toDouble();
        const double hi = c->property("hi").toDouble();
        const int divisions = c->property("divisions").toInt();
        const double v =
            divisions > 0 ? qm::divisionValue(lo, hi, divisions,
                                              qm::divisionOf(lo, hi, divisions, stored) == 0 ? divisions : 0)
                          : (stored == lo ? hi : lo);
        value = v;
        shown = std::trunc(v);
      } else {
        for (const QVariant& item : itemsOf(c))
          if (item.toMap().value("value").toDouble() != stored) {
            value = item.toMap().value("value");
            break;
          }
        QVERIFY2(value.isValid(), qPrintable(handler));
        shown = value.toDouble();
      }
      const std::vector<std::string> before = page_.inputs();
      QVERIFY2(page_.home().handle(handler, value), qPrintable(handler));
      page_.settle();
      const std::vector<std::string> after = page_.inputs();
      QStringList written;
      for (std::size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) written << QString::fromStdString(qm::buildMembers()[i].key);
      QVERIFY2(written.size() == 1, qPrintable(handler + " wrote " + written.join(", ")));
      QVERIFY2(c->property("stored").toDouble() == shown,
               qPrintable(QString("%1 (%2) shows %3 after writing %4 to %5")
                              .arg(c->objectName(), handler)
                              .arg(c->property("stored").toDouble())
                              .arg(shown)
                              .arg(written.join(", "))));
    }
  }

  // Without divisions: the right end stores 100, just left of it 99; keys step by 1.
  void enemyLevelEnds() {
    QQuickItem* s = page_.slider("enemyLv");
    apptest::scrollIntoView(s);
    s->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(page_.window, Qt::Key_Right);
    page_.settle();
    QCOMPARE(page_.field("enemylv"), 81);
    // A pixel past the end of the travel still lands on the track, at its end.
    page_.clickAt(s, 1.03);
    QCOMPARE(page_.field("enemylv"), 100);
    page_.clickAt(s, 0.99);
    QCOMPARE(page_.field("enemylv"), 99);
    QTest::keyClick(page_.window, Qt::Key_Left);
    page_.settle();
    QCOMPARE(page_.field("enemylv"), 98);
    page_.clickAt(s, 0.0);
    QCOMPARE(page_.field("enemylv"), 1);
  }

  // The enemy list stores the item's value, not its place; a rebuild that shows another
  // item calls no handler.
  void enemyTypeStoresTheItemsValue() {
    QQuickItem* combo = page_.item("enemyType");
    apptest::scrollIntoView(combo);
    combo->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(page_.window, Qt::Key_Down);
    page_.settle();
    QCOMPARE(page_.field("enemytype"), 2);
    QTest::keyClick(page_.window, Qt::Key_Down);
    page_.settle();
    QCOMPARE(page_.field("enemytype"), 74);  // the third item, "Ruin Grader"
    QCOMPARE(combo->property("displayText").toString(), "Ruin Grader");

    QSignalSpy rebuilt(&page_.home(), &qm::HomePage::rebuilt);
    page_.home().setState([](qm::MyHomePageState& s) { s.enemytype = 113; });
    page_.settle();
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(combo->property("currentIndex").toInt(), 112);
    QCOMPARE(page_.field("enemytype"), 113);
  }

  void subStatCardListsTheTickedStats() {
    QQuickItem* card = page_.item("subStats1");
    QCOMPARE(card->property("lines").toList().size(), 0);
    page_.home().setState([](qm::MyHomePageState& s) {
      s.stat1atkpercent = 5.8;
      s.stat1atkpercentOn = true;
      s.stat1EM = 23;
      s.stat1EMOn = true;
    });
    page_.settle();
    const QVariantList lines = card->property("lines").toList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].toMap().value("value").toString(), "5.8");
    QCOMPARE(lines[1].toMap().value("caption").toString(), "Elemental Mastery");
  }

  // The card follows its piece's editor while the editor is open: every tick and step
  // shows on it at once, as its lines come and go.
  void subStatCardFollowsItsEditor() {
    QQuickItem* card = page_.item("subStats2");
    apptest::scrollIntoView(card);
    click(card);
    QTRY_COMPARE(apptest::shownItems(page_.window->contentItem(), "subStatTick").size(), 10);
    const auto control = [&](const char* name, int row) {
      return apptest::shownItems(page_.window->contentItem(), name).value(row);
    };
    const auto lines = [&] {
      QStringList texts;
      for (QQuickItem* line : apptest::shownItems(card, "subStatLine"))
        texts << line->property("text").toString();
      return texts;
    };
    click(control("subStatTick", 0));
    click(control("subStatTick", 3));  // Critical Rate
    QCOMPARE(lines(), QStringList({"ATK%:0.0", "Critical Rate%:0.0"}));
    click(control("subStatRight", 3));
    click(control("subStatRight", 3));
    QCOMPARE(lines(), QStringList({"ATK%:0.0", "Critical Rate%:0.2"}));
    click(control("subStatTick", 0));
    QCOMPARE(lines(), QStringList({"Critical Rate%:0.2"}));
    QCOMPARE(page_.home().state().stat2CRpercent, 0.2);
  }

  void artifactCaptionsStayOnOneLine_data() {
    QTest::addColumn<QString>("languageTile");
    QTest::newRow("en") << "onenglishtile";
    QTest::newRow("zh_Hans") << "onchinesetile";
    QTest::newRow("ja_JP") << "onjapanesetile";
  }

  // "Star: 5" and "Lv: 20" stand on one line in every language, and each piece's two
  // sliders start at the same place.
  void artifactCaptionsStayOnOneLine() {
    QFETCH(QString, languageTile);
    QVERIFY(QMetaObject::invokeMethod(&page_.home(), qPrintable(languageTile)));
    page_.settle();
    QVERIFY(apptest::nextFrame(page_.window));
    for (int piece = 1; piece <= 5; ++piece) {
      for (const char* row : {"star", "lv"}) {
        QQuickItem* caption = findItem(page_.item(row + QString::number(piece)), "sliderCaption");
        QVERIFY2(caption->property("lineCount").toInt() == 1,
                 qPrintable(caption->property("text").toString()));
      }
      QCOMPARE(page_.slider("star" + QString::number(piece))->mapToScene({}).x(),
               page_.slider("lv" + QString::number(piece))->mapToScene({}).x());
    }
    apptest::snapshot(page_.window);
  }

  void pieceIconChangesNothing() {
    QSignalSpy rebuilt(&page_.home(), &qm::HomePage::rebuilt);
    QQuickItem* icon = page_.item("pieceIcon2");
    icon->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(page_.window, Qt::Key_Return);
    QTest::keyClick(page_.window, Qt::Key_Space);
    page_.settle();
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(log_.messages.count("Card tapped."), 2);
  }

  // The shared chip and digit field on a page of their own.
  void chipsShowTheFieldAndNeverFlipThemselves() {
    page_.start(std::make_unique<qm::MemoryPreferences>(), qm::DeploymentSettings{}, R"(
      import QtQuick
      import QtQuick.Controls
      import Quillmere
      ApplicationWindow {
        width: 400; height: 300; visible: true
        Column {
          Chip { objectName: "toggle"; text: "toggle"; handler: "onparamitachip"; selected: HomePage.fields.paramitaOn }
          Chip { objectName: "shown"; text: "shown"; handler: "onconquerorchip"; selected: HomePage.fields.xiaoburstOn }
          DigitField { objectName: "digits"; handler: "onmanualcrpercentinput"; digits: 2
                       stored: HomePage.fields.manualCRpercentcontroller }
        }
      })",
                QUrl("qrc:/chiptest.qml"));
    QVERIFY(page_.window);
    QVERIFY(QTest::qWaitForWindowExposed(page_.window));
    QQuickItem* toggle = page_.item("toggle");
    toggle->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(page_.window, Qt::Key_Return);
    page_.settle();
    QCOMPARE(toggle->property("selected").toBool(), true);
    QTest::keyClick(page_.window, Qt::Key_Space);
    page_.settle();
    QCOMPARE(page_.home().state().paramitaOn, false);

    QQuickItem* shown = page_.item("shown");
    shown->forceActiveFocus(Qt::TabFocusReason);
    QTest::mouseClick(page_.window, Qt::LeftButton, {}, shown->mapToScene(QPointF(10, 10)).toPoint());
    page_.settle();
    // Its handler writes nothing, so it goes on showing the flag it shows.
    QCOMPARE(shown->property("selected").toBool(), false);
    QCOMPARE(shown->property("checked").toBool(), false);

    QQuickItem* digits = page_.item("digits");
    digits->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(page_.window, Qt::Key_A, Qt::ControlModifier);
    for (char c : std::string("1a-5.7")) QTest::keyClick(page_.window, c);
    page_.settle();
    QCOMPARE(digits->property("text").toString(), "15");
    QCOMPARE(page_.home().state().manualCRpercent, 15);
    // The first digit stands clear of the focus mark's two rings, 4 pixels wide.
    QRectF first;
    QMetaObject::invokeMethod(digits, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
    const double digitAt = digits->property("leftPadding").toDouble() + first.x();
    QVERIFY2(digitAt >= 6, qPrintable(QString::number(digitAt)));
    // An imported text shows whole, although longer than the field takes when typed.
    page_.home().setState([](qm::MyHomePageState& s) {
      s.manualCRpercent = 150;
      s.manualCRpercentcontroller = "150";
    });
    page_.settle();
    QCOMPARE(digits->property("text").toString(), "150");
    QCOMPARE(page_.home().state().manualCRpercent, 150);
    QTest::keyClick(page_.window, Qt::Key_Backspace);
    page_.settle();
    QCOMPARE(page_.home().state().manualCRpercent, 15);
  }

  void unknownHandlersAreRefused() {
    QVERIFY(!page_.home().handle("level", 90));
    QVERIFY(!page_.home().handle("onparamitachip", "true"));
    page_.settle();
    QCOMPARE(page_.field("level"), 80);
    QCOMPARE(page_.home().state().paramitaOn, false);
    QCOMPARE(log_.warnings, QStringList({"no handler is named \"level\"",
                                         "onparamitachip takes a selected state (true or false)"}));
    log_.warnings.clear();
  }

 private:
  // A click in the middle of the item, and the rebuild it brings.
  void click(QQuickItem* target) {
    QVERIFY(target);
    QTest::mouseClick(page_.window, Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    page_.settle();
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
  Page page_;
};

QTEST_MAIN(InputPanelsTest)
#include "inputpanels_test.moc"
