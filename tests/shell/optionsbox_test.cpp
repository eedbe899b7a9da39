// The Options box on the real main page, driven through its own controls: one of each
// control family tapped, typed, dragged and keyed, then the stored field and what the
// control shows after the rebuild; flags that several chips show; imported values the
// controls show without writing them back; the tiles' open state; the keyboard; and the
// box for every weapon each character can hold, in every language, without a warning.

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "controls/optiontiles.h"
#include "controls/pickers.h"
#include "exchange/buildrecord.h"
#include "shell/homepage.h"
#include "shell/localization.h"
#include "state/registry.h"
#include "state/tables.h"
#include "support/apptestsupport.h"

namespace {

using apptest::findItem;

const QStringList kTiles = {"characterTile", "weaponTile", "artifactTile", "usualBuffsTile",
                            "manualAdjustsTile"};

// Every item under root whose objectName starts with prefix, in tree order.
void collect(QQuickItem* root, const QString& prefix, QList<QQuickItem*>& out) {
  if (root->objectName().startsWith(prefix)) out << root;
  for (QQuickItem* child : root->childItems()) collect(child, prefix, out);
}

struct Page : apptest::RunningApp {
  qm::HomePage& home() const { return shell->home(); }

  QQuickItem* item(const QString& objectName, QQuickItem* root = nullptr) const {
    QQuickItem* found = findItem(root ? root : window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  QQuickItem* tile(const QString& name) const { return item(name); }
  // A control by "tile/objectName" or by its name alone (the first on the page). A tile
  // that starts closed makes its controls when first opened: a control not on the page yet
  // is looked for in the closed tiles, opened one at a time.
  QQuickItem* control(const QString& path) const {
    const int slash = path.indexOf('/');
    const QString name = path.mid(slash + 1);
    for (const QString& closed : kTiles) {
      QQuickItem* root = slash < 0 ? window->contentItem() : tile(path.left(slash));
      if (QQuickItem* found = findItem(root, name)) return found;
      if (!tile(closed)->property("expanded").toBool()) {
        tile(closed)->setProperty("expanded", true);
        frame();
      }
    }
    return item(name, slash < 0 ? nullptr : tile(path.left(slash)));
  }
  // The tile a control lies in.
  QQuickItem* tileOf(QQuickItem* control) const {
    for (QQuickItem* p = control; p; p = p->parentItem())
      if (kTiles.contains(p->objectName())) return p;
    return nullptr;
  }
  QVariant field(const QString& name) const { return home().fields()->value(name); }

  // Runs what the last change set off: its rebuild, then the frame that shows it, after
  // which tiles far out of sight take their new rows.
  void settle() const {
    QCoreApplication::processEvents();
    home().flush();
    frame();
    QCoreApplication::processEvents();
  }
  // The next frame, so positioners have placed what the rebuild changed.
  void frame() const { QVERIFY(apptest::nextFrame(window)); }
  // Shows the item once positioners have placed what the rebuild changed.
  void reveal(QQuickItem* target) const {
    frame();
    apptest::scrollIntoView(target);
  }
  void click(QQuickItem* target, QPointF local = {-1, -1}) const {
    reveal(target);
    if (local.x() < 0) local = QPointF(target->width() / 2, target->height() / 2);
    const QPointF scenePt = target->mapToScene(local);
    QVERIFY2(QRectF(QPointF(), window->size()).contains(scenePt),
             qPrintable(target->objectName() + " is off the window"));
    QTest::mouseClick(window, Qt::LeftButton, {}, scenePt.toPoint());
    settle();
  }
  // Presses the slider's handle and drags it in small steps to the position.
  void drag(QQuickItem* s, double position) const {
    reveal(s);
    QPoint at = pressHandle(s);
    moveHeld(at, s->mapToScene(apptest::pointOnTrack(s, position)).toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    settle();
  }
  // Presses the slider's handle in its middle, where the pointer then is.
  QPoint pressHandle(QQuickItem* s) const {
    QQuickItem* handle = s->property("handle").value<QQuickItem*>();
    const QPoint at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    return at;
  }
  // Moves the held pointer sideways in small steps.
  void moveHeld(QPoint& at, QPoint to) const {
    while (at != to) {
      at.rx() += std::clamp(to.x() - at.x(), -4, 4);
      QTest::mouseMove(window, at);
    }
  }
  void expand(const QString& tileName) const {
    QQuickItem* t = tile(tileName);
    if (!t->property("expanded").toBool()) click(item("tileHeader", t));
  }
  // A build text applied as the user does it: copied, then "Paste Build".
  void paste(const qm::MyHomePageState& build) const {
    QGuiApplication::clipboard()->setText(QString::fromStdString(qm::exportdata(build)));
    click(item("pasteBuildButton"));
  }
  void focus(QQuickItem* target) const {
    if (target->hasActiveFocus()) return;
    reveal(target);
    target->forceActiveFocus(Qt::TabFocusReason);
  }
};

// Every shown slider under root whose objectName starts with prefix, in tree order.
void collectSliders(QQuickItem* root, const QString& prefix, QList<QQuickItem*>& out) {
  if (!root->isVisible()) return;
  if (root->inherits("QQuickSlider") && root->objectName().startsWith(prefix)) out << root;
  for (QQuickItem* child : root->childItems()) collectSliders(child, prefix, out);
}

// Within half a pixel, which the screen does not show: a scroll view drags a fraction of a
// pixel of scroll along, and a scaled panel places its items on fractions.
bool samePlace(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5 &&
         std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

QString described(const QRectF& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a tile shows under root: every shown item with a size, and each control's focus
// mark, shown or not, as it shows when the keyboard reaches the control.
void collectParts(QQuickItem* root, QList<QQuickItem*>& out) {
  for (QQuickItem* child : root->childItems()) {
    const bool mark = child->objectName() == "focusMark";
    if (!child->isVisible() && !mark) continue;
    if (child->width() > 0 && child->height() > 0) out << child;
    collectParts(child, out);
  }
}

// The scene's x range an item of the page may take: within the first scrolling view
// around it (its column), and left of every vertical scroll bar over that range while its
// view scrolls.
std::pair<double, double> roomIn(QQuickItem* item) {
  double left = 0, right = 0;
  bool inColumn = false;
  for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
    if (!view->inherits("QQuickFlickable")) continue;
    const QRectF frame = apptest::rectIn(view);
    if (!inColumn) {
      left = frame.left();
      right = frame.right();
      inColumn = true;
    }
    if (view->property("contentHeight").toDouble() <= view->height()) continue;
    for (QQuickItem* bar : view->childItems()) {
      if (!bar->inherits("QQuickScrollBar") || bar->property("orientation").toInt() != Qt::Vertical) continue;
      const QRectF barAt = apptest::rectIn(bar);
      if (barAt.right() > left && barAt.left() < right) right = std::min(right, barAt.left());
    }
  }
  return {left, right};
}

// The state with the integer fields named in "name=value,..." set.
qm::MyHomePageState withInts(qm::MyHomePageState s, const QString& assignments) {
  for (const QString& a : assignments.split(',')) {
    const QStringList nv = a.split('=');
    const qm::FieldInfo* f = qm::findField(nv[0].toStdString());
    if (!f || !f->intField) qFatal("no integer field %s", qPrintable(nv[0]));
    s.*f->intField = nv[1].toLongLong();
  }
  return s;
}

// The colour a chip's background shows.
QColor chipFill(QQuickItem* chip) {
  return chip->property("background").value<QQuickItem*>()->property("color").value<QColor>();
}

Qt::Key keyNamed(const QString& name) {
  static const QMap<QString, Qt::Key> keys{{"Space", Qt::Key_Space}, {"Return", Qt::Key_Return},
                                           {"Enter", Qt::Key_Enter}, {"Left", Qt::Key_Left},
                                           {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up},
                                           {"Down", Qt::Key_Down},   {"Backspace", Qt::Key_Backspace}};
  if (!keys.contains(name)) qFatal("no key %s", qPrintable(name));
  return keys[name];
}

}  // namespace

class OptionsBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() { log_.start(); }

  void cleanup() {
    page_.engine.reset();
    page_.shell.reset();
    log_.stopAndVerify();
  }

  void controlsStoreAndShowTheField_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("control");  // "tile/objectName" or the name alone
    // click, key:K, type:T (the field's text replaced by typing T), paste:T, clickAt:P and
    // drag:P (a slider position 0..1), import:field=v,...; "…@control" acts on another one.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shownProperty");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<int>("rebuilds");  // -1: as many as the typing makes

    const QString undivided = "chip_onundividedheartchip_undividedheartOn";
    QTest::newRow("toggle chip: tap") << "ganyu" << undivided << QStringList{"click"} << "undividedheartOn"
                                      << QVariant(true) << "selected" << QVariant(true) << 1;
    QTest::newRow("toggle chip: tap twice")
        << "ganyu" << undivided << QStringList{"click", "click"} << "undividedheartOn" << QVariant(false)
        << "selected" << QVariant(false) << 2;
    QTest::newRow("display-only chip: rebuilds, keeps showing the flag")
        << "xiao"
        << "chip_onconquerorchip_xiaoburstOn" << QStringList{"click", "key:Space"} << "xiaoburstOn"
        << QVariant(false) << "selected" << QVariant(false) << 2;
    QTest::newRow("display-only chip without a handler: nothing at all")
        << "raiden"
        << "characterTile/chip__" << QStringList{"click", "key:Space", "key:Return"} << "resolvestack"
        << QVariant(0) << "selected" << QVariant(true) << 0;
    // Haran's wavespike row starts at 2.
    QTest::newRow("clearing choice row: tap another")
        << "ayato"
        << "chip_onwavespikestack1_wavespikestack" << QStringList{"click"} << "wavespikestack" << QVariant(1)
        << "selected" << QVariant(true) << 1;
    QTest::newRow("clearing choice row: second tap clears")
        << "ayato"
        << "chip_onwavespikestack1_wavespikestack" << QStringList{"click", "key:Space"} << "wavespikestack"
        << QVariant(0) << "selected" << QVariant(false) << 2;
    QTest::newRow("clearing choice row: tap on the selected one clears")
        << "ayato"
        << "chip_onwavespikestack2_wavespikestack" << QStringList{"click"} << "wavespikestack" << QVariant(0)
        << "selected" << QVariant(false) << 1;
    QTest::newRow("non-clearing choice row: second tap keeps")
        << "xiao"
        << "chip_onconqueror10_conquerorpercent" << QStringList{"click", "click"} << "conquerorpercent"
        << QVariant(10) << "selected" << QVariant(true) << 2;
    // Grimheart's 30 divisions between 1 and 2 store 1 everywhere but the right end; the
    // thumb follows the stored value, not the pointer.
    QTest::newRow("divided slider: left of the right end")
        << "eula"
        << "slider_ongrimheartslider" << QStringList{"clickAt:0.96"} << "grimheartstack" << QVariant(1)
        << "value" << QVariant(0.0) << 1;
    QTest::newRow("divided slider: right end")
        << "eula"
        << "slider_ongrimheartslider" << QStringList{"drag:1.0"} << "grimheartstack" << QVariant(2) << "value"
        << QVariant(30.0) << -1;
    QTest::newRow("divided slider: one key back from the end")
        << "eula"
        << "slider_ongrimheartslider" << QStringList{"clickAt:1.0", "key:Left"} << "grimheartstack"
        << QVariant(1) << "value" << QVariant(0.0) << 2;
    QTest::newRow("divided slider: dragged")
        << "eula"
        << "slider_onglacialslider" << QStringList{"drag:0.5"} << "glacialstack" << QVariant(15) << "value"
        << QVariant(15.0) << -1;
    QTest::newRow("divided slider: 1 to 3 by keys")
        << "yae"
        << "slider_onsesshousakuraslider" << QStringList{"key:Right", "key:Right", "key:Right"}
        << "sesshousakuralv" << QVariant(3) << "value" << QVariant(2.0) << 2;
    QTest::newRow("divided slider: constellation 2 makes it 2 to 4, at 3")
        << "yae"
        << "slider_onsesshousakuraslider" << QStringList{"click@chip_onyaec2chip_yaec2On"}
        << "sesshousakuralv" << QVariant(3) << "value" << QVariant(1.0) << 1;
    QTest::newRow("divided slider: 2 to 4, to the right end")
        << "yae"
        << "slider_onsesshousakuraslider" << QStringList{"click@chip_onyaec2chip_yaec2On", "clickAt:1.0"}
        << "sesshousakuralv" << QVariant(4) << "value" << QVariant(2.0) << 2;
    QTest::newRow("divided slider: 2 to 4, to the left end")
        << "yae"
        << "slider_onsesshousakuraslider"
        << QStringList{"click@chip_onyaec2chip_yaec2On", "key:Left", "key:Left"} << "sesshousakuralv"
        << QVariant(2) << "value" << QVariant(0.0) << 2;
    QTest::newRow("drop-down: picked by keys")
        << "ganyu"
        << "dropDown_onbennetqlvdropdown" << QStringList{"key:Down", "key:Down"} << "bennetqlv"
        << QVariant(10) << "displayText" << QVariant("10") << 2;
    QTest::newRow("drop-down: party types end at 4")
        << "ganyu"
        << "dropDown_onyunjinpartynumdropdown" << QStringList{"key:Down", "key:Down"} << "yunjinpartynum"
        << QVariant(4) << "displayText" << QVariant("4") << 1;
    QTest::newRow("drop-down: an imported 14 shows, unwritten")
        << "ganyu"
        << "dropDown_onbennetqlvdropdown" << QStringList{"import:bennetqlv=14"} << "bennetqlv" << QVariant(14)
        << "displayText" << QVariant("14") << 1;
    QTest::newRow("digit field: digits only, three at most")
        << "ganyu"
        << "digitField_onbennetbasicatkinput" << QStringList{"type:1a2-3.45"} << "bennetbasicatk"
        << QVariant(123) << "text" << QVariant("123") << -1;
    QTest::newRow("digit field: four at most")
        << "ganyu"
        << "digitField_onkazuhaeminput" << QStringList{"type:98765"} << "kazuhaem" << QVariant(9876) << "text"
        << QVariant("9876") << -1;
    QTest::newRow("digit field: pasted 1a2") << "ganyu"
                                             << "digitField_onmanualatkinput" << QStringList{"paste:1a2"}
                                             << "manualatk" << QVariant(12) << "text" << QVariant("12") << 1;
    QTest::newRow("digit field: emptied stores 0")
        << "ganyu"
        << "digitField_onmanualatkpercentinput" << QStringList{"type:7", "key:Backspace"}
        << "manualatkpercent" << QVariant(0) << "text" << QVariant("") << 2;
    QTest::newRow("digit field: an imported 5000 shows whole")
        << "ganyu"
        << "digitField_onbennetbasicatkinput" << QStringList{"import:bennetbasicatk=5000"} << "bennetbasicatk"
        << QVariant(5000) << "text" << QVariant("5000") << 1;
    QTest::newRow("digit field: typed over, then the same import again")
        << "ganyu"
        << "digitField_onbennetbasicatkinput"
        << QStringList{"import:bennetbasicatk=5000", "key:Backspace", "import:bennetbasicatk=5000"}
        << "bennetbasicatk" << QVariant(5000) << "text" << QVariant("5000") << 3;
  }

  void controlsStoreAndShowTheField() {
    QFETCH(QString, character);
    QFETCH(QString, control);
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, shownProperty);
    QFETCH(QVariant, shown);
    QFETCH(int, rebuilds);
    startPage(character);
    QQuickItem* target = page_.control(control);
    page_.expand(page_.tileOf(target)->objectName());
    QSignalSpy rebuilt(&page_.home(), &qm::HomePage::rebuilt);

    for (const QString& step : steps) {
      const QString action = step.section('@', 0, 0);
      QQuickItem* on = step.contains('@') ? page_.control(step.section('@', 1)) : target;
      const QString verb = action.section(':', 0, 0);
      const QString arg = action.section(':', 1);
      if (verb == "click") {
        page_.click(on);
      } else if (verb == "key") {
        page_.focus(on);
        QTest::keyClick(page_.window, keyNamed(arg));
        page_.settle();
      } else if (verb == "type") {
        page_.focus(on);
        QTest::keyClick(page_.window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : arg) QTest::keyClick(page_.window, c.toLatin1());
        page_.settle();
      } else if (verb == "paste") {
        page_.focus(on);
        QGuiApplication::clipboard()->setText(arg);
        QTest::keyClick(page_.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(page_.window, Qt::Key_V, Qt::ControlModifier);
        page_.settle();
      } else if (verb == "clickAt") {
        page_.click(on, apptest::pointOnTrack(on, arg.toDouble()));
      } else if (verb == "drag") {
        page_.drag(on, arg.toDouble());
      } else if (verb == "import") {
        page_.paste(withInts(page_.home().state(), arg));
      } else {
        QFAIL(qPrintable("unknown step " + step));
      }
    }
    page_.settle();

    QCOMPARE(page_.field(field), stored);
    QCOMPARE(target->property(qPrintable(shownProperty)), shown);
    if (rebuilds >= 0) QCOMPARE(rebuilt.count(), rebuilds);
    // A chip shows only its field: never checked by itself, filled while selected.
    if (target->objectName().startsWith("chip_")) {
      QCOMPARE(target->property("checked").toBool(), false);
      QCOMPARE(chipFill(target),
               target->property(shown.toBool() ? "selectedColor" : "idleColor").value<QColor>());
    }
  }

  void sharedFlagShowsOnEveryChip_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("chips");  // the first is tapped on, the last off
    const QString jade = "chip_onjadeshieldchip_zhonglieOn";
    const QString waves = "chip_onresonantwaveschip_zhonglieOn";
    const QString team = "chip_onzhonglieteamchip_zhonglieOn";
    QTest::newRow("zhonglieOn from Jade Shield") << "zhongli"
                                                 << "zhonglieOn" << QStringList{jade, waves, team};
    QTest::newRow("zhonglieOn from Resonant Waves") << "zhongli"
                                                    << "zhonglieOn" << QStringList{waves, team, jade};
    QTest::newRow("zhonglieOn from the Usual Buffs") << "zhongli"
                                                     << "zhonglieOn" << QStringList{team, jade, waves};
    QTest::newRow("lowhpOn from homa")
        << "hutao"
        << "lowhpOn" << QStringList{"chip_onhoma2chip_lowhpOn", "chip_onsanguinerougechip_lowhpOn"};
    QTest::newRow("lowhpOn from Sanguine Rouge")
        << "hutao"
        << "lowhpOn" << QStringList{"chip_onsanguinerougechip_lowhpOn", "chip_onhoma2chip_lowhpOn"};
  }

  void sharedFlagShowsOnEveryChip() {
    QFETCH(QString, character);
    QFETCH(QString, field);
    QFETCH(QStringList, chips);
    startPage(character);
    page_.expand("usualBuffsTile");
    for (const bool on : {true, false}) {
      page_.click(page_.item(on ? chips.front() : chips.back()));
      QCOMPARE(page_.field(field).toBool(), on);
      for (const QString& chip : chips) {
        QVERIFY2(page_.item(chip)->property("selected").toBool() == on, qPrintable(chip));
        QVERIFY2(chipFill(page_.item(chip)) == page_.item(chip)->property(on ? "selectedColor" : "idleColor"),
                 qPrintable(chip));
      }
    }
  }

  // A switch's new controls: a tile far below what its column shows takes them with the
  // frame after the one that shows the switch, so they do not hold that frame up; a tile
  // in sight takes them at once.
  void tilesFarOutOfSightTakeASwitchAfterItsFrame() {
    startPage("hutao", {1280, 800});
    const QString hutaoChip = "chip_onparamitachip_paramitaOn",
                  xiaoChip = "chip_onbaneofallevilchip_xiaoburstOn";
    QQuickItem* characterTile = page_.tile("characterTile");
    page_.frame();
    QVERIFY(findItem(characterTile, hutaoChip));

    page_.home().oncharactertile("xiao");
    QCoreApplication::processEvents();
    page_.home().flush();
    QVERIFY(findItem(characterTile, hutaoChip));
    QVERIFY(!findItem(characterTile, xiaoChip));
    page_.frame();
    QTRY_VERIFY(findItem(characterTile, xiaoChip));
    QVERIFY(!findItem(characterTile, hutaoChip));

    page_.reveal(characterTile);
    page_.home().oncharactertile("hutao");
    QCoreApplication::processEvents();
    page_.home().flush();
    QVERIFY(findItem(characterTile, hutaoChip));
    QVERIFY(!findItem(characterTile, xiaoChip));
  }

  // Character, Weapon and Artifact start open, the other two closed; each keeps what the
  // user made of it through rebuilds, a weapon change and a character switch.
  void tilesKeepTheirOpenState() {
    startPage("ganyu");
    const QList<bool> initially{true, true, true, false, false};
    QList<bool> expected;
    for (int i = 0; i < kTiles.size(); ++i) {
      QCOMPARE(page_.tile(kTiles[i])->property("expanded").toBool(), initially[i]);
      page_.click(page_.item("tileHeader", page_.tile(kTiles[i])));
      expected << !initially[i];
    }
    page_.click(page_.item("chip_onpyro2chip_pyro2On"));
    QCOMPARE(page_.field("pyro2On").toBool(), true);
    page_.home().setState([](qm::MyHomePageState& s) { QVERIFY(qm::pickWeapon(s, "skywardharp")); });
    page_.settle();
    page_.home().oncharactertile("itto");
    page_.settle();
    QCOMPARE(page_.field("currentcharacter").toString(), "itto");
    page_.frame();
    for (int i = 0; i < kTiles.size(); ++i) {
      QQuickItem* tile = page_.tile(kTiles[i]);
      QVERIFY2(tile->property("expanded").toBool() == expected[i], qPrintable(kTiles[i]));
      QVERIFY2(page_.item("tileContent", tile)->isVisible() == expected[i], qPrintable(kTiles[i]));
    }
  }

  // Tab walks the tiles' headers and controls as they read; Space and Enter open a closed
  // tile from its header and toggle a focused chip, whose focus mark shows.
  void keyboardReachesAndTogglesTheChips() {
    startPage("ganyu");
    // Tabs once per name; what went wrong, or nothing.
    const auto tabsTo = [&](const QStringList& order) -> QString {
      for (const QString& name : order) {
        QTest::keyClick(page_.window, Qt::Key_Tab);
        if (page_.control(name)->hasActiveFocus()) continue;
        const QQuickItem* at = page_.window->activeFocusItem();
        return name + " expected, focus on " + (at ? at->objectName() : "nothing");
      }
      return {};
    };
    const auto press = [&](Qt::Key key) {
      QTest::keyClick(page_.window, key);
      page_.settle();
    };
    page_.focus(page_.control("characterTile/tileHeader"));
    QCOMPARE(tabsTo({"chip_onundividedheartchip_undividedheartOn", "chip_onharmonychip_harmonyheavenearthOn",
                     "chip_onganyuc1chip_ganyuc1On", "weaponTile/tileHeader", "chip_onamos1chip_"}),
             QString());
    // The last chip of the artifact tile, then into the closed Usual Buffs tile.
    page_.focus(page_.item("chip_onblizzard4frozenchip_blizzard4frozenOn"));
    QCOMPARE(tabsTo({"usualBuffsTile/tileHeader"}), QString());
    press(Qt::Key_Space);
    QVERIFY(page_.tile("usualBuffsTile")->property("expanded").toBool());
    QCOMPARE(tabsTo({"chip_onpyro2chip_pyro2On", "chip_oncryo2chip_cryo2On"}), QString());
    page_.focus(page_.item("chip_onbennetqchip_bennetqOn"));
    QCOMPARE(tabsTo({"chip_onbennetc1chip_bennetc1On", "digitField_onbennetbasicatkinput",
                     "dropDown_onbennetqlvdropdown", "chip_onkujoechip_kujoeOn"}),
             QString());
    page_.focus(page_.item("dropDown_onshenheqlvdropdown"));
    QCOMPARE(tabsTo({"manualAdjustsTile/tileHeader"}), QString());
    press(Qt::Key_Return);
    QVERIFY(page_.tile("manualAdjustsTile")->property("expanded").toBool());
    QCOMPARE(tabsTo({"chip_onmanualatkchip_manualatkOn", "digitField_onmanualatkinput",
                     "chip_onmanualcrpercentchip_manualCRpercentOn"}),
             QString());

    QQuickItem* chip = page_.item("chip_onharmonychip_harmonyheavenearthOn");
    page_.focus(chip);
    QVERIFY(findItem(chip, "focusMark")->isVisible());
    for (const auto& [key, on] :
         {std::pair{Qt::Key_Space, true}, {Qt::Key_Return, false}, {Qt::Key_Enter, true}}) {
      press(key);
      QCOMPARE(page_.field("harmonyheavenearthOn").toBool(), on);
      QCOMPARE(chip->property("selected").toBool(), on);
    }
    QVERIFY(chip->hasActiveFocus());
  }

  void tabKeepsTheFocusInSight_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("languageTile");
    QTest::newRow("1920x1080, columns side by side, en") << QSize(1920, 1080) << "onenglishtile";
    QTest::newRow("1920x1080, ja") << QSize(1920, 1080) << "onjapanesetile";
    QTest::newRow("1000x700, columns one under another, zh") << QSize(1000, 700) << "onchinesetile";
  }

  // Tab from the first tile's header through every control of the open box: at every stop
  // the focused control shows whole inside each scrolling view around it (its column, the
  // page body), so the user always sees where the keyboard is.
  void tabKeepsTheFocusInSight() {
    QFETCH(QSize, size);
    QFETCH(QString, languageTile);
    startWithEveryTileOpen("raiden", size, languageTile);
    page_.frame();
    QQuickItem* box = page_.tile("characterTile")->parentItem();
    page_.focus(page_.item("tileHeader", page_.tile("characterTile")));
    int stops = 0;
    for (QQuickItem* at = page_.window->activeFocusItem(); box->isAncestorOf(at);
         at = page_.window->activeFocusItem()) {
      for (QQuickItem* view = at->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable")) continue;
        const QRectF shown = apptest::rectIn(at, view);
        QVERIFY2(apptest::shownWhole(shown, view), qPrintable(QString("%1 at %2..%3 in %4 of height %5")
                                                                  .arg(at->objectName())
                                                                  .arg(shown.top())
                                                                  .arg(shown.bottom())
                                                                  .arg(view->objectName())
                                                                  .arg(view->height())));
      }
      QVERIFY(++stops < 1000);
      QTest::keyClick(page_.window, Qt::Key_Tab);
      // The last tile, with the focus on its last control.
      if (!box->isAncestorOf(page_.window->activeFocusItem())) {
        QTest::keyClick(page_.window, Qt::Key_Backtab);
        apptest::snapshot(page_.window);
        QTest::keyClick(page_.window, Qt::Key_Tab);
      }
    }
    QVERIFY2(stops > 60, qPrintable(QString::number(stops)));
  }

  void theViewFollowsTheFocusWhenTheLayoutMoves_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000x700, columns one under another") << QSize(1000, 700);
    QTest::newRow("1920x1080, columns side by side") << QSize(1920, 1080);
  }

  // Tab to "Manual Adjusts", Space opens it, Tab to the "Damage Bonus%" chip, a bonus typed
  // in its field, Space: the panels above the chip take the bonus's rows and push it down. The views around
  // it follow, so the chip stays where it was on the screen, whole in every view.
  void theViewFollowsTheFocusWhenTheLayoutMoves() {
    QFETCH(QSize, size);
    startPage("ganyu", size);
    QQuickItem* tile = page_.tile("manualAdjustsTile");
    page_.focus(page_.item("tileHeader", tile));
    QTest::keyClick(page_.window, Qt::Key_Space);
    page_.settle();
    QVERIFY(tile->property("expanded").toBool());
    const QString chipName = "chip_onmanualdmgpercentchip_manualDMGpercentOn";
    for (int tabs = 0; tabs < 20 && page_.window->activeFocusItem()->objectName() != chipName; ++tabs)
      QTest::keyClick(page_.window, Qt::Key_Tab);
    QQuickItem* chip = page_.window->activeFocusItem();
    QCOMPARE(chip->objectName(), chipName);
    // A bonus in its field first, so that switching it on adds its rows to the panels.
    QTest::keyClick(page_.window, Qt::Key_Tab);
    QCOMPARE(page_.window->activeFocusItem()->objectName(), "digitField_onmanualdmgpercentinput");
    for (const char digit : {'5', '0'}) QTest::keyClick(page_.window, digit);
    page_.settle();
    QTest::keyClick(page_.window, Qt::Key_Backtab);
    QCOMPARE(page_.window->activeFocusItem(), chip);
    page_.frame();
    const QRectF before = apptest::rectIn(chip);
    QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(before));

    QTest::keyClick(page_.window, Qt::Key_Space);
    page_.settle();
    page_.frame();
    QVERIFY(page_.field("manualDMGpercentOn").toBool());
    QVERIFY(chip->hasActiveFocus());
    const auto where = [&] {
      const QRectF at = apptest::rectIn(chip);
      return QString("at %1..%2, was at %3").arg(at.top()).arg(at.bottom()).arg(before.top());
    };
    QVERIFY2(QRectF(QPointF(), QSizeF(size)).contains(apptest::rectIn(chip)), qPrintable(where()));
    for (QQuickItem* view = chip->parentItem(); view; view = view->parentItem())
      if (view->inherits("QQuickFlickable"))
        QVERIFY2(apptest::shownWhole(apptest::rectIn(chip, view), view), qPrintable(where()));
    QCOMPARE(apptest::rectIn(chip).top(), before.top());
    apptest::snapshot(page_.window);
  }

  void tilesLieInsideTheirColumn_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("languageTile");
    QTest::newRow("1920x1080, columns side by side") << QSize(1920, 1080) << "onenglishtile";
    QTest::newRow("1000x700, columns one under another") << QSize(1000, 700) << "onenglishtile";
    // The narrowest columns that stand side by side, in the language of the longest captions.
    QTest::newRow("1201x700, ja") << QSize(1201, 700) << "onjapanesetile";
  }

  // Every character with all five tiles open: each caption, control and control part of a
  // tile, its focus mark included, lies within its column, left of the column's scroll bar
  // and of any other scroll bar over it while that view scrolls.
  void tilesLieInsideTheirColumn() {
    QFETCH(QSize, size);
    QFETCH(QString, languageTile);
    startWithEveryTileOpen("ganyu", size, languageTile);
    int checked = 0;
    for (const auto& [id, key] : qm::tables::characterindex()) {
      page_.home().oncharactertile(QString::fromStdString(key));
      page_.settle();
      page_.frame();  // tiles out of sight take the switch a frame later
      for (const QString& tileName : kTiles) {
        QQuickItem* content = page_.item("tileContent", page_.tile(tileName));
        const auto [left, right] = roomIn(content);
        QList<QQuickItem*> parts;
        collectParts(content, parts);
        for (QQuickItem* part : parts) {
          const QRectF at = apptest::rectIn(part);
          QVERIFY2(at.left() >= left - 0.5 && at.right() <= right + 0.5,
                   qPrintable(QString("%1, %2: %3 \"%4\" spans x %5..%6, its room is %7..%8")
                                  .arg(QString::fromStdString(key), tileName, part->metaObject()->className(),
                                       part->objectName().isEmpty() ? part->property("text").toString()
                                                                    : part->objectName())
                                  .arg(at.left())
                                  .arg(at.right())
                                  .arg(left)
                                  .arg(right)));
          ++checked;
        }
      }
    }
    QVERIFY(checked > 500);
  }

  void aDraggedSliderKeepsItsPlaceAndCaption_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("languageTile");
    QTest::newRow("1000x700, columns one under another, en") << QSize(1000, 700) << "onenglishtile";
    QTest::newRow("1000x700, ja") << QSize(1000, 700) << "onjapanesetile";
    QTest::newRow("1920x1080, columns side by side, zh") << QSize(1920, 1080) << "onchinesetile";
    // The narrowest columns side by side, where long captions wrap beside their slider.
    QTest::newRow("1201x700, ja") << QSize(1201, 700) << "onjapanesetile";
  }

  // Every slider of the page and each character's tile sliders, dragged with the button held
  // from one end to the other and back, then to the far end again and let go: neither the
  // slider nor its caption, which shows the value, moves or changes size, whatever the
  // value's digits (the caption keeps the room its widest value needs).
  void aDraggedSliderKeepsItsPlaceAndCaption() {
    QFETCH(QSize, size);
    QFETCH(QString, languageTile);
    startWithEveryTileOpen("yoimiya", size, languageTile);
    int dragged = 0;
    for (const auto& [id, key] : qm::tables::characterindex()) {
      page_.home().oncharactertile(QString::fromStdString(key));
      page_.settle();
      page_.frame();  // tiles out of sight take the switch a frame later
      QList<QQuickItem*> sliders;
      // The page's own sliders once, the tiles' for every character.
      collectSliders(page_.window->contentItem(), dragged == 0 ? QString() : "slider_", sliders);
      for (QQuickItem* slider : sliders) {
        QQuickItem* caption = nullptr;
        for (QQuickItem* sibling : slider->parentItem()->childItems())
          if (!caption && sibling->inherits("QQuickText")) caption = sibling;
        QVERIFY2(caption, qPrintable(slider->objectName()));
        page_.reveal(slider);
        const QList<QRectF> placed{apptest::rectIn(slider), apptest::rectIn(caption)};
        const QPoint lo = slider->mapToScene(apptest::pointOnTrack(slider, 0)).toPoint();
        const QPoint hi = slider->mapToScene(apptest::pointOnTrack(slider, 1)).toPoint();
        QPoint at = page_.pressHandle(slider);
        for (const auto& [to, stage] : {std::pair{hi, "held at the right end"},
                                        {lo, "held at the left end"},
                                        {hi, "let go at the right end"}}) {
          page_.moveHeld(at, to);
          if (QByteArray(stage).startsWith("let go"))
            QTest::mouseRelease(page_.window, Qt::LeftButton, {}, at);
          page_.settle();
          const QList<QRectF> now{apptest::rectIn(slider), apptest::rectIn(caption)};
          QVERIFY2(samePlace(now[0], placed[0]) && samePlace(now[1], placed[1]),
                   qPrintable(QString("%1, \"%2\" %3: slider %4, caption %5, were %6, %7")
                                  .arg(QString::fromStdString(key), caption->property("text").toString(),
                                       stage, described(now[0]), described(now[1]), described(placed[0]),
                                       described(placed[1]))));
        }
        ++dragged;
      }
    }
    QVERIFY2(dragged > 20, qPrintable(QString::number(dragged)));
  }

  void loadsEveryWeaponInEveryLocale_data() { apptest::addCharacterLocaleRows(); }

  // Each character with every weapon its picker offers, all five tiles open: every chip,
  // slider, drop-down and field of each tile is on the page, and nothing warns.
  void loadsEveryWeaponInEveryLocale() {
    QFETCH(int, themeId);
    QFETCH(QString, locale);
    auto preferences = std::make_unique<qm::MemoryPreferences>();
    preferences->setValue("selectedThemeId", themeId);
    preferences->setValue("locale", locale);
    page_.start(std::move(preferences), qm::DeploymentSettings{});
    QVERIFY(page_.window);
    QVERIFY(QTest::qWaitForWindowExposed(page_.window));
    QCOMPARE(page_.shell->localization().locale(), locale);
    for (const QString& name : kTiles) page_.tile(name)->setProperty("expanded", true);

    const auto offered = qm::weaponPickerOptions(page_.home().state());
    QVERIFY(offered.size() > 1);
    for (const qm::PickerOption& weapon : offered) {
      page_.home().setState([&](qm::MyHomePageState& s) { QVERIFY(qm::pickWeapon(s, weapon.key)); });
      page_.settle();
      page_.frame();
      for (int t = 0; t < qm::kOptionTileCount; ++t) {
        int controls = 0;
        for (const qm::OptionControl& c : qm::optionTile(page_.home().state(), qm::OptionTile(t)))
          controls += c.kind != qm::OptionKind::Heading && c.kind != qm::OptionKind::Break;
        QList<QQuickItem*> shown;
        for (const char* prefix : {"chip_", "slider_", "dropDown_", "digitField_"})
          collect(page_.tile(kTiles[t]), prefix, shown);
        QVERIFY2(shown.size() == controls,
                 qPrintable(QString("%1 with %2: %3 of %4 controls")
                                .arg(kTiles[t], QString::fromUtf8(weapon.key.data(), weapon.key.size()))
                                .arg(shown.size())
                                .arg(controls)));
        for (QQuickItem* c : shown) QVERIFY2(c->isVisible() && c->width() > 0, qPrintable(c->objectName()));
      }
    }
  }

 private:
  void startPage(const QString& character, QSize size = {1600, 1000}) {
    page_.start(std::make_unique<qm::MemoryPreferences>(), qm::DeploymentSettings{});
    QVERIFY(page_.window);
    page_.window->showNormal();
    page_.window->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(page_.window));
    QTRY_COMPARE(page_.window->contentItem()->size(), QSizeF(size));
    page_.home().oncharactertile(character);
    page_.settle();
    QCOMPARE(page_.field("currentcharacter").toString(), character);
  }
  // The page in the language a drawer tile picks, with all five tiles open.
  void startWithEveryTileOpen(const QString& character, QSize size, const QString& languageTile) {
    startPage(character, size);
    QVERIFY(QMetaObject::invokeMethod(&page_.home(), qPrintable(languageTile)));
    page_.settle();
    for (const QString& name : kTiles) page_.tile(name)->setProperty("expanded", true);
  }

  apptest::LogCapture log_;
  Page page_;
};

QTEST_MAIN(OptionsBoxTest)
#include "optionsbox_test.moc"
