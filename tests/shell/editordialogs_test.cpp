// The sub-stat editor and the pickers as the user meets them: real dialogs over a page,
// driven with the mouse and the keyboard, checked against the page state and the number
// of rebuilds.

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "exchange/buildrecord.h"
#include "shell/homepage.h"
#include "support/apptestsupport.h"

namespace {

const QByteArray kPage = R"(
import QtQuick
import QtQuick.Controls
import Quillmere

ApplicationWindow {
    width: 800
    height: 1000
    visible: true

    id: window

    Component.onCompleted: PageDialogs.host = window.contentItem

    Row {
        CaptionedCard {
            objectName: "weaponCard"
            cardWidth: 200
            cardHeight: 200
            onClicked: PageDialogs.showSimpleDialogw()
        }
        CaptionedCard {
            objectName: "setCardA"
            onClicked: PageDialogs.showSimpleDialogasA()
        }
        CaptionedCard {
            objectName: "setCardB"
            onClicked: PageDialogs.showSimpleDialogasB()
        }
    }

    // Below the others, so their order for the keyboard stays as it was.
    Row {
        anchors.bottom: parent.bottom

        CaptionedCard {
            objectName: "flowerCard"
            onClicked: PageDialogs.showSimpleDialog(1)
        }
        Button {
            objectName: "pasteBuildButton"
            text: "Paste Build"
            onClicked: BuildTools.onpastebuild()
        }
    }

    FocusInView { host: window }
    SubStatEditorDialog { piece: 3 }
    WeaponPickerDialog {}
    SetPickerDialog { slot: "B" }
}
)";

class EditorDialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  apptest::RunningApp app_;
  apptest::LogCapture log_;

  qm::HomePage& home() { return app_.shell->home(); }
  QObject* dialog(const char* name) { return app_.window->findChild<QObject*>(name); }

  QQuickItem* find(QQuickItem* root, const QString& name, int index, int& seen) {
    if (root->objectName() == name && root->isVisible() && seen++ == index) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* found = find(child, name, index, seen)) return found;
    return nullptr;
  }
  // The index-th visible item of that name in the dialogs' layer.
  QQuickItem* item(const QString& name, int index = 0) {
    int seen = 0;
    QQuickItem* found = find(app_.window->contentItem(), name, index, seen);
    if (!found) qFatal("no item %s #%d", qPrintable(name), index);
    return found;
  }
  QQuickItem* findOptional(const QString& name, int index = 0) {
    int seen = 0;
    return find(app_.window->contentItem(), name, index, seen);
  }
  void click(QQuickItem* target, QPointF at = {-1, -1}) {
    if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(app_.window, Qt::LeftButton, {}, target->mapToScene(at).toPoint());
  }
  void open(const char* name) {
    QObject* d = dialog(name);
    QMetaObject::invokeMethod(d, "open");
    QTRY_VERIFY(d->property("opened").toBool());
  }
  int rebuildsAfter(const std::function<void()>& act) {
    home().flush();
    const int before = home().rebuildCount();
    act();
    QCoreApplication::processEvents();
    home().flush();
    return home().rebuildCount() - before;
  }

 private slots:
  void init() {
    log_.start();
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {}, kPage,
               QUrl("qrc:/editordialogs_test.qml"));
    QVERIFY(app_.window);
    QVERIFY(QTest::qWaitForWindowExposed(app_.window));
  }
  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
  }

  void arrowsStepTheValueAndThePageFollows() {
    open("subStatEditor");
    // Row 4 is Critical Rate.
    QCOMPARE(rebuildsAfter([&] { click(item("subStatRight", 3)); }), 1);
    QCOMPARE(home().state().stat3CRpercent, 0.1);
    QCOMPARE(item("subStatCaption", 3)->property("text").toString(), QString("Critical Rate%:0.1"));
    QCOMPARE(rebuildsAfter([&] { click(item("subStatLeft", 3)); }), 1);
    // A step at the bound still refreshes the page.
    QCOMPARE(rebuildsAfter([&] { click(item("subStatLeft", 3)); }), 1);
    QCOMPARE(home().state().stat3CRpercent, 0.0);
  }

  void aFifthTickIsRefusedAndTheBoxStaysClear() {
    open("subStatEditor");
    for (int row = 0; row < 4; ++row) QCOMPARE(rebuildsAfter([&] { click(item("subStatTick", row)); }), 1);
    QCOMPARE(home().state().stat3OnCount, 4);
    QCOMPARE(rebuildsAfter([&] { click(item("subStatTick", 5)); }), 0);
    QVERIFY(!home().state().stat3EMOn);
    QVERIFY(!item("subStatTick", 5)->property("checked").toBool());
    // Space on a focused box ticks as a click does.
    item("subStatTick", 0)->forceActiveFocus();
    QCOMPARE(rebuildsAfter([&] { QTest::keyClick(app_.window, Qt::Key_Space); }), 1);
    QVERIFY(!home().state().stat3atkpercentOn);
  }

  void theSliderRoundsToOneDecimal() {
    open("subStatEditor");
    QQuickItem* slider = item("subStatSlider", 0);  // ATK%, 0 to 34.8
    const double to = slider->property("to").toDouble();
    QCOMPARE(rebuildsAfter([&] { click(slider, QPointF(slider->width() / 2, slider->height() / 2)); }), 1);
    const double stored = home().state().stat3atkpercent;
    QVERIFY(stored > 0 && stored < to);
    QCOMPARE(stored * 10, std::round(stored * 10));
  }

  // In a window of 1000 by 700 the ten rows scroll: the scroll bar stands beside the
  // sliders, not over their right ends, and Tab through every control of every row keeps
  // the focused one in sight.
  void aScrollingEditorKeepsItsControlsInSight() {
    app_.window->resize(1000, 700);
    QTRY_COMPARE(app_.window->contentItem()->height(), 700.0);
    open("subStatEditor");
    QQuickItem* bar = item("dialogListScrollBar");
    QQuickItem* list = bar->parentItem();
    const auto sceneRect = [](QQuickItem* i) { return apptest::rectIn(i); };
    QVERIFY(bar->isVisible());
    // The list makes the rows in view.
    for (int row = 0; QQuickItem* slider = findOptional("subStatSlider", row); ++row)
      QVERIFY2(sceneRect(slider).right() <= sceneRect(bar).left(), qPrintable(QString::number(row)));

    item("subStatTick", 0)->forceActiveFocus(Qt::TabFocusReason);
    QStringList seen;
    for (int step = 0; step < 40; ++step) {
      QQuickItem* at = app_.window->activeFocusItem();
      QVERIFY(at && list->isAncestorOf(at));
      seen << at->objectName();
      const QRectF shown = apptest::rectIn(at, list);
      QVERIFY2(
          apptest::shownWhole(shown, list),
          qPrintable(QString("%1 at %2 of %3").arg(at->objectName()).arg(shown.top()).arg(list->height())));
      QTest::keyClick(app_.window, Qt::Key_Tab);
    }
    QCOMPARE(seen.count("subStatSlider"), 10);
    apptest::snapshot(app_.window);
  }

  // A build written by hand brings a flower with six ticks and flat HP 1800, above the 1794
  // at the end of its slider: it reads, and the flower's editor opens on it with the stored
  // values in its captions and its six boxes ticked. The right arrow leaves a value above the
  // top as it is, the left one steps it down.
  void aPastedValueAboveItsSliderShowsAsStored() {
    qm::MyHomePageState written;
    for (bool qm::MyHomePageState::*tick :
         {&qm::MyHomePageState::stat1atkpercentOn, &qm::MyHomePageState::stat1hppercentOn,
          &qm::MyHomePageState::stat1CRpercentOn, &qm::MyHomePageState::stat1CDpercentOn,
          &qm::MyHomePageState::stat1EMOn, &qm::MyHomePageState::stat1hpOn})
      written.*tick = true;
    written.stat1hp = 1800;
    written.stat1atkpercent = 41.8;
    QGuiApplication::clipboard()->setText(QString::fromStdString(qm::exportdata(written)));
    QCOMPARE(rebuildsAfter([&] { click(item("pasteBuildButton")); }), 1);
    QCOMPARE(home().state().stat1hp, 1800);
    QCOMPARE(home().state().stat1OnCount, 6);

    click(item("flowerCard"));
    QQuickItem* caption = nullptr;
    QTRY_VERIFY((caption = findOptional("subStatCaption", 7)));  // row 8 is flat HP
    QCOMPARE(caption->property("text").toString(), QString("HP:1800"));
    QCOMPARE(item("subStatCaption", 0)->property("text").toString(), QString("ATK%:41.8"));
    int ticked = 0;
    for (int row = 0; row < 10; ++row) ticked += item("subStatTick", row)->property("checked").toBool();
    QCOMPARE(ticked, 6);

    QCOMPARE(rebuildsAfter([&] { click(item("subStatRight", 7)); }), 1);
    QCOMPARE(home().state().stat1hp, 1800);
    QCOMPARE(rebuildsAfter([&] { click(item("subStatLeft", 7)); }), 1);
    QCOMPARE(home().state().stat1hp, 1799);
    QCOMPARE(item("subStatCaption", 7)->property("text").toString(), QString("HP:1799"));
  }

  void escapeClosesWithoutARebuild() {
    open("subStatEditor");
    QCOMPARE(rebuildsAfter([&] {
               QTest::keyClick(app_.window, Qt::Key_Escape);
               QTRY_VERIFY(!dialog("subStatEditor")->property("visible").toBool());
             }),
             0);
  }

  void aWeaponPickAppliesItAndClosesWithOneRebuild() {
    open("weaponPicker");  // ganyu: bows, Custom last
    const QVariantList options = dialog("weaponPicker")->property("options").toList();
    QCOMPARE(options.size(), 8);
    QCOMPARE(options.last().toMap()["key"].toString(), QString("bow"));
    // The list makes its rows as it is laid out, after the dialog has opened.
    QTRY_VERIFY(findOptional("weaponPickerOption", 4));
    // A press on the option's picture picks it too.
    QCOMPARE(rebuildsAfter([&] { click(item("weaponPickerOption", 4), QPointF(75, 75)); }), 1);
    QCOMPARE(QString::fromStdString(home().state().weapon), QString("rust"));
    QCOMPARE(QString::fromStdString(home().state().dialoglabel), QString("user1"));
    QTRY_VERIFY(!dialog("weaponPicker")->property("visible").toBool());
  }

  void theWeaponCardOpensAFreshPickerThatGoesWhenItCloses() {
    click(item("weaponCard"));
    QQuickItem* option = nullptr;
    QTRY_VERIFY((option = findOptional("weaponPickerOption")));
    QCOMPARE(rebuildsAfter([&] {
               QTest::keyClick(app_.window, Qt::Key_Escape);
               QTRY_VERIFY(!findOptional("weaponPickerOption"));
             }),
             0);
  }

  void aPickerOpensOnTheChoiceInUseAndShowsTheFocus_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("opener");  // "mouse", "keyboard", or "mouse after Tab": a
                                          // click while another card has the keyboard's focus
    QTest::addColumn<QString>("inUse");   // key, then display name; Down goes to the next
    QTest::addColumn<QString>("inUseName");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextName");
    QTest::addColumn<int>("rowHeight");    // an option's height, its picture's size and the
    QTest::addColumn<int>("pictureSize");  // gap between picture and name (-1: spread evenly)
    QTest::addColumn<int>("gap");
    for (const char* opener : {"mouse", "keyboard"}) {
      QTest::addRow("weapon, %s", opener) << "weaponPicker" << opener << "polarstar"
                                          << "Polar Star"
                                          << "hamayumi"
                                          << "Hamayumi" << 150 << 140 << -1;
      QTest::addRow("set B, below the fold, %s", opener) << "setPickerB" << opener << "bolide"
                                                         << "Retracing Bolide"
                                                         << "heartofdepth"
                                                         << "Heart of Depth" << 110 << 100 << 10;
    }
    QTest::newRow("set A, mouse after Tab") << "setPickerA"
                                            << "mouse after Tab"
                                            << "pale"
                                            << "Pale Flame"
                                            << "husk"
                                            << "Husk of Opulent Dreams" << 110 << 100 << 10;
  }

  // The focus starts on the choice in use, scrolled into view; it wears the focus mark when
  // the keyboard opened the picker, and after a click only once a key moves it. Down moves
  // focus and mark to the next option and Enter picks that one; the card keeps the focus.
  void aPickerOpensOnTheChoiceInUseAndShowsTheFocus() {
    QFETCH(QString, picker);
    QFETCH(QString, opener);
    QFETCH(QString, inUse);
    QFETCH(QString, inUseName);
    QFETCH(QString, next);
    QFETCH(QString, nextName);
    QFETCH(int, rowHeight);
    QFETCH(int, pictureSize);
    QFETCH(int, gap);
    const bool weapon = picker == "weaponPicker";
    const bool slotA = picker == "setPickerA";
    std::string qm::MyHomePageState::*const field =
        weapon ? &qm::MyHomePageState::weapon
               : (slotA ? &qm::MyHomePageState::artifactAselect : &qm::MyHomePageState::artifactBselect);
    home().setState([&](qm::MyHomePageState& s) { s.*field = inUse.toStdString(); });
    home().flush();

    const QString card = weapon ? "weaponCard" : (slotA ? "setCardA" : "setCardB");
    const auto tabTo = [&](const QString& name) {
      for (int tabs = 0; tabs < 5 && app_.window->activeFocusItem() != item(name); ++tabs)
        QTest::keyClick(app_.window, Qt::Key_Tab);
      QCOMPARE(app_.window->activeFocusItem(), item(name));
    };
    if (opener == "keyboard") {
      tabTo(card);
      QTest::keyClick(app_.window, Qt::Key_Return);
    } else {
      if (opener == "mouse after Tab") tabTo("weaponCard");
      click(item(card));
    }
    const QString optionName = picker + "Option";
    const auto focusedName = [&] {
      QQuickItem* at = app_.window->activeFocusItem();
      return at && at->objectName() == optionName ? at->property("name").toString() : QString();
    };
    QTRY_COMPARE(focusedName(), inUseName);
    QQuickItem* option = app_.window->activeFocusItem();
    QQuickItem* list = option->parentItem()->parentItem();
    QVERIFY(list->inherits("QQuickListView"));
    QTRY_VERIFY(!list->property("moving").toBool());
    const auto marked = [&] {
      QStringList names;
      for (int i = 0; QQuickItem* each = findOptional(optionName, i); ++i)
        if (apptest::findItem(each, "focusMark")->isVisible()) names << each->property("name").toString();
      return names;
    };
    QVERIFY(apptest::shownWhole(apptest::rectIn(option, list), list));
    QCOMPARE(marked(), opener == "keyboard" ? QStringList{inUseName} : QStringList{});
    apptest::snapshot(app_.window);
    QCOMPARE(option->size(), QSizeF(400, rowHeight));
    QCOMPARE(apptest::findItem(option, "optionPicture")->size(), QSizeF(pictureSize, pictureSize));
    // The card and its picture lie within the option, and so within its focus mark.
    for (const QString part : {"optionCard", "optionPicture"}) {
      const QRectF at = apptest::rectIn(apptest::findItem(option, part));
      QVERIFY2(apptest::rectIn(option).contains(at),
               qPrintable(QString("%1 ends at y %2, the option at %3")
                              .arg(part)
                              .arg(at.bottom())
                              .arg(apptest::rectIn(option).bottom())));
    }
    if (gap >= 0) {
      QQuickItem* optionCard = apptest::findItem(option, "optionCard");
      QCOMPARE(apptest::findItem(option, "optionName")->x() - (optionCard->x() + optionCard->width()),
               double(gap));
    }

    QTest::keyClick(app_.window, Qt::Key_Down);
    QCOMPARE(focusedName(), nextName);
    QVERIFY(apptest::shownWhole(apptest::rectIn(app_.window->activeFocusItem(), list), list));
    QCOMPARE(marked(), QStringList{nextName});
    QCOMPARE(rebuildsAfter([&] { QTest::keyClick(app_.window, Qt::Key_Return); }), 1);
    QCOMPARE(QString::fromStdString(home().state().*field), next);
    QTRY_VERIFY(!findOptional(optionName));
    // The card that opened it keeps the focus, marked as it was.
    QTRY_COMPARE(app_.window->activeFocusItem(), item(card));
    QTRY_COMPARE(item(card)->property("visualFocus").toBool(), opener == "keyboard");
  }

  void aSetPickFillsItsSlot() {
    open("setPickerB");
    QCOMPARE(rebuildsAfter([&] { click(item("setPickerBOption", 0)); }), 1);
    QCOMPARE(QString::fromStdString(home().state().artifactBselect), QString("blizzard"));
    QTRY_VERIFY(!dialog("setPickerB")->property("visible").toBool());
    open("setPickerB");
    QCOMPARE(rebuildsAfter([&] {
               QTest::keyClick(app_.window, Qt::Key_Escape);
               QTRY_VERIFY(!dialog("setPickerB")->property("visible").toBool());
             }),
             0);
  }
};

}  // namespace

QTEST_MAIN(EditorDialogsTest)
#include "editordialogs_test.moc"
