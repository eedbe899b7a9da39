// The real main page, headless: every character in every language, the drawer's tiles,
// the layout thresholds, the hidden stroke sequence and the official-site tile. Any QML
// warning or error fails the test that caused it.

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

#include "shell/snackbarqueue.h"
#include "state/tables.h"
#include "support/apptestsupport.h"
#include "support/fieldsnapshot.h"
#include "support/recordingurlopener.h"

namespace {

struct RunningApp : apptest::RunningApp {
  QString preferencesFile;

  // The drawer's items live in the window's overlay, so the search follows the visual tree.
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = apptest::findItem(window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  QObject* drawer() const { return window->findChild<QObject*>("pageDrawer"); }
  QString text(const QString& objectName) const { return item(objectName)->property("text").toString(); }
  QString tr(const QString& key) const { return shell->localization().translate(key); }
  QVariant stored(const QString& key) const {
    return QSettings(preferencesFile, QSettings::IniFormat).value(key);
  }

  void resize(int width, int height) const {
    window->showNormal();
    window->resize(width, height);
    QTRY_COMPARE(window->contentItem()->size(), QSizeF(width, height));
    // Positioners place their items when the next frame is prepared.
    QVERIFY(apptest::nextFrame(window));
  }
  void openDrawer() const {
    QMetaObject::invokeMethod(drawer(), "open");
    QTRY_COMPARE(drawer()->property("position").toDouble(), 1.0);
  }
  void click(const QString& objectName) const {
    QQuickItem* target = item(objectName);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QVERIFY2(QRectF(QPointF(), window->size()).contains(centre),
             qPrintable(objectName + " is off the window"));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  }
  // One continuous mouse drag through the given points, in steps of at most 10 pixels.
  void drag(const QList<QPoint>& points) const {
    QTest::mousePress(window, Qt::LeftButton, {}, points.front());
    QPoint at = points.front();
    for (const QPoint& to : points.mid(1)) {
      while (at != to) {
        const QPoint step = to - at;
        at += QPoint(std::clamp(step.x(), -10, 10), std::clamp(step.y(), -10, 10));
        QTest::mouseMove(window, at);
      }
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  }
};

// The controls the user sees under root, each with the part of it in sight (in scene
// coordinates, within every clipping view around it): visible, enabled items that Tab
// reaches, that a press or a drag works (buttons, sliders, drop-downs, scroll bars, mouse
// areas) or whose text can be edited or selected. Items in `skip` are left out with all
// they hold.
QList<std::pair<QQuickItem*, QRectF>> controlsShown(QQuickItem* root, const QList<QQuickItem*>& skip,
                                                    QRectF within = QRectF(-1e9, -1e9, 2e9, 2e9)) {
  QList<std::pair<QQuickItem*, QRectF>> out;
  if (!root->isVisible() || skip.contains(root)) return out;
  const QRectF own = apptest::rectIn(root);
  if (root->clip()) within &= own;
  static const char* const kinds[] = {"QQuickAbstractButton", "QQuickSlider",    "QQuickComboBox",
                                      "QQuickSpinBox",        "QQuickScrollBar", "QQuickMouseArea",
                                      "QQuickTextInput",      "QQuickTextEdit"};
  const auto isA = [root](const char* kind) { return root->inherits(kind); };
  const bool control =
      root->isEnabled() && (root->activeFocusOnTab() || std::any_of(std::begin(kinds), std::end(kinds), isA));
  if (control && !(own & within).isEmpty()) out.append({root, own & within});
  for (QQuickItem* child : root->childItems()) out += controlsShown(child, skip, within);
  return out;
}

QString described(QQuickItem* control, const QRectF& shown) {
  return QString("%1 %2 at %3,%4 %5x%6")
      .arg(control->metaObject()->className(), control->objectName())
      .arg(shown.x())
      .arg(shown.y())
      .arg(shown.width())
      .arg(shown.height());
}

}  // namespace

class PageFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  void loadsEveryCharacterInEveryLocale_data() { apptest::addCharacterLocaleRows(); }

  void loadsEveryCharacterInEveryLocale() {
    QFETCH(int, themeId);
    QFETCH(QString, locale);
    RunningApp app = start(themeId, locale);
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    const QString key = QString::fromStdString(qm::tables::characterindex().get(themeId));
    const qm::CharacterRecord& record = *qm::tables::characterinfo().find(key.toStdString());

    QCOMPARE(app.text("versionBadge"), app.tr("ver ") + app.tr(key) + "1.2");
    app.openDrawer();
    QCOMPARE(app.text("drawerName"), app.tr(key));
    QCOMPARE(app.text("drawerEnglishName"), QString::fromStdString(record.en));
    QTRY_COMPARE(app.item("drawerAvatar")->property("status").toInt(), 1);  // Image.Ready
    QCOMPARE(app.text("officialSiteTileSubtitle"), app.tr("This is the latest version"));
    QCOMPARE(app.text(key + "Tile"), app.tr(key));
    QCOMPARE(app.item("bannerBar")->height(), 0.0);
    // The input and enemy panels speak the page's language.
    QCOMPARE(app.item("enemyType")->property("displayText").toString(), app.tr("Hilichurl"));
    apptest::snapshot(app.window);
  }

  // The drawer's and the app bar's icons are glyphs of this font (scripts/setup.sh installs it).
  void iconFontIsInstalled() { QCOMPARE(QFontInfo(QFont("Material Icons")).family(), "Material Icons"); }

  void characterTileSwitchesThemeBadgeAndStoredId() {
    RunningApp app = start(9, "en");
    app.resize(1400, 1400);
    app.openDrawer();
    app.click("ayatoTile");
    QCOMPARE(app.item("versionBadge")->property("color").value<QColor>(), QColor("#3F51B5"));
    QTRY_COMPARE(app.text("versionBadge"), "ver Kamisato Ayato1.2");
    QCOMPARE(app.text("drawerName"), "Kamisato Ayato");
    QCOMPARE(app.shell->home().fields()->value("weapon").toString(), "haran");
    QCOMPARE(app.stored("selectedThemeId").toInt(), 10);
    QCOMPARE(app.drawer()->property("position").toDouble(), 1.0);  // tiles leave the drawer open
  }

  void languageTileSwitchesCaptionsAndStoredLocale_data() {
    QTest::addColumn<QString>("startLocale");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "ja_JP"
                             << "englishTile"
                             << "en"
                             << "Quillmere";
    QTest::newRow("简体中文") << "en"
                              << "chineseTile"
                              << "zh_Hans"
                              << "Quillmere 伤害计算器";
    QTest::newRow("日本語") << "en"
                            << "japaneseTile"
                            << "ja_JP"
                            << "Quillmere ダメージ計算機";
    QTest::newRow("日本語 again") << "ja_JP"
                                  << "japaneseTile"
                                  << "ja_JP"
                                  << "Quillmere ダメージ計算機";
  }

  void languageTileSwitchesCaptionsAndStoredLocale() {
    QFETCH(QString, startLocale);
    QFETCH(QString, tile);
    QFETCH(QString, locale);
    QFETCH(QString, title);
    RunningApp app = start(0, startLocale);
    app.resize(1400, 1400);
    app.openDrawer();
    app.click(tile);
    QCOMPARE(app.text("appBarTitle"), title);
    QCOMPARE(app.text("officialSiteTile"), app.tr("Official Website"));
    QCOMPARE(app.stored("locale").toString(), locale);
    QCOMPARE(app.drawer()->property("position").toDouble(), 1.0);
  }

  void newVersionShowsInRed() {
    RunningApp app = start(0, "en");
    app.shell->home().setState([](qm::MyHomePageState& s) {
      s.serverversion = "1.3";
      s.newversionavailable = true;
    });
    app.shell->home().flush();
    app.openDrawer();
    QCOMPARE(app.text("officialSiteTileSubtitle"), "New version 1.3 is available,please update");
    QCOMPARE(app.item("officialSiteTileSubtitle")->property("color").value<QColor>(), QColor("#F44336"));
    QCOMPARE(app.item("officialSiteTileSubtitle")->property("font").value<QFont>().pixelSize(), 12);
  }

  void layoutFollowsTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("panelheight");
    QTest::addColumn<bool>("wide");
    QTest::newRow("1200x1000") << QSize(1200, 1000) << 400.0 << false;
    QTest::newRow("1201x1001") << QSize(1201, 1001) << 801.0 << true;
    QTest::newRow("1201x1200") << QSize(1201, 1200) << 1000.0 << true;
    QTest::newRow("500x1200") << QSize(500, 1200) << 1000.0 << false;
  }

  void layoutFollowsTheWindow() {
    QFETCH(QSize, size);
    QFETCH(double, panelheight);
    QFETCH(bool, wide);
    RunningApp app = start(0, "en");
    app.resize(size.width(), size.height());
    const double row = app.item("pageGrid")->width();
    QQuickItem* tools = app.item("toolsCell");

    // The grid lays itself out before a frame is drawn: each check waits for it.
    QTRY_COMPARE(app.item("column1")->height(), panelheight);
    for (const QString column : {"column2", "column3", "column4"}) {
      QTRY_COMPARE(app.item(column)->height() == panelheight, wide);
      QTRY_COMPARE(app.item(column)->width(), wide ? std::floor(row / 4) : row);
    }
    QTRY_COMPARE(tools->width(), wide ? std::floor(row / 2) : row);
    QTRY_COMPARE(tools->x(), 0.0);
    // Side by side on a wide screen, the tools column starting the next line; one under
    // the other otherwise.
    QTRY_COMPARE(app.item("column4")->y() == app.item("column1")->y(), wide);
    QTRY_COMPARE(tools->y() >= app.item("column4")->y() + app.item("column4")->height(), true);
  }

  void strokeSequenceSwitchesSpoilerModeOn_data() {
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("switchedOn");
    const QPoint a(200, 200);
    QTest::newRow("right, down, left")
        << QList<QPoint>{a, a + QPoint(150, 0), a + QPoint(150, 150), a + QPoint(0, 150)} << true;
    QTest::newRow("left, down, right")
        << QList<QPoint>{a + QPoint(150, 0), a, a + QPoint(0, 150), a + QPoint(150, 150)} << false;
    QTest::newRow("right, down, stop") << QList<QPoint>{a, a + QPoint(150, 0), a + QPoint(150, 150)} << false;
    QTest::newRow("too short") << QList<QPoint>{a, a + QPoint(90, 0), a + QPoint(90, 90), a + QPoint(0, 90)}
                               << false;
  }

  void strokeSequenceSwitchesSpoilerModeOn() {
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, switchedOn);
    RunningApp app = start(0, "en");
    app.resize(1000, 800);
    QSignalSpy notices(&app.shell->home(), &qm::HomePage::snackBarRequested);

    app.drag(path);
    app.shell->home().flush();
    QCOMPARE(app.shell->home().fields()->value("spoilermode").toBool(), switchedOn);
    QCOMPARE(notices.count(), switchedOn ? 1 : 0);
    QCOMPARE(log_.messages.contains("spoilermode:true"), switchedOn);
    if (switchedOn) {
      QCOMPARE(notices.front().at(0).toString(), "Unreleased Content Mode Activated");
      QCOMPARE(notices.front().at(1).toString(), QString());
      QCOMPARE(notices.front().at(2).value<QColor>(), QColor("#F44336"));
    }
    QCOMPARE(qm::SnackBarQueue::of(app.engine.get())->current(),
             switchedOn ? "Unreleased Content Mode Activated" : "");
  }

  // The address rule: https, or http to this machine. Anything else, or no address at
  // all, is said in a notice that names the setting, in the user's language.
  void officialSiteFollowsTheAddressRule_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("notice");
    const QString refused = "The address must be https, or http to this computer: officialSite/address";
    QTest::newRow("https") << "en"
                           << "https://www.example.org"
                           << "";
    QTest::newRow("http, this machine") << "en"
                                        << "http://localhost:8080/"
                                        << "";
    QTest::newRow("http elsewhere") << "en"
                                    << "http://www.example.org" << refused;
    QTest::newRow("file") << "en"
                          << "file:///etc/passwd" << refused;
    QTest::newRow("javascript") << "en"
                                << "javascript:alert(1)" << refused;
    QTest::newRow("unset") << "en"
                           << ""
                           << "No address is set in the settings: officialSite/address";
    QTest::newRow("unset, Chinese") << "zh_Hans"
                                    << ""
                                    << "设置中没有填写地址：officialSite/address";
  }

  void officialSiteFollowsTheAddressRule() {
    QFETCH(QString, locale);
    QFETCH(QString, address);
    QFETCH(QString, notice);
    QList<QUrl> urls;
    RunningApp app = start(0, locale, address);
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(urls));
    app.resize(1400, 1400);
    app.openDrawer();
    app.click("officialSiteTile");
    QCOMPARE(urls, notice.isEmpty() ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    if (notice.isEmpty())
      QCOMPARE(qm::SnackBarQueue::of(app.engine.get())->current(), QString());
    else
      QTRY_COMPARE(app.text("snackBarText"), notice);
    QCOMPARE(app.drawer()->property("position").toDouble(), 1.0);
    apptest::snapshot(app.window);
  }

  // The keyboard alone, in a 600 px high window: the menu button is the first stop, Enter
  // opens the drawer, the arrows walk its tiles with the list following under a visible
  // scroll bar and the focus mark on the tile, Enter presses a tile, Escape closes.
  void drawerWorksFromTheKeyboard() {
    RunningApp app = start(0, "en");
    app.resize(800, 600);
    app.window->requestActivate();
    QTRY_VERIFY(app.item("drawerButton")->hasActiveFocus());
    QTest::keyClick(app.window, Qt::Key_Return);
    QTRY_COMPARE(app.drawer()->property("position").toDouble(), 1.0);
    QTRY_VERIFY(app.item("officialSiteTile")->hasActiveFocus());

    QQuickItem* list = app.item("drawerList");
    QQuickItem* scrollBar = app.item("drawerScrollBar");
    QVERIFY(scrollBar->isVisible());
    QCOMPARE(scrollBar->property("policy").toInt(), 2);  // ScrollBar.AlwaysOn
    QQuickItem* japanese = app.item("japaneseTile");
    for (int i = 0; i < 20 && !japanese->hasActiveFocus(); ++i) QTest::keyClick(app.window, Qt::Key_Down);
    QVERIFY(japanese->hasActiveFocus());
    QVERIFY(apptest::findItem(japanese, "focusMark")->isVisible());
    QVERIFY(!apptest::findItem(app.item("englishTile"), "focusMark")->isVisible());
    const QRectF shown = apptest::rectIn(japanese, list);
    QVERIFY2(apptest::shownWhole(shown, list), qPrintable(QString::number(shown.top())));
    QTest::keyClick(app.window, Qt::Key_Up);
    QVERIFY(app.item("chineseTile")->hasActiveFocus());
    QTest::keyClick(app.window, Qt::Key_Down);

    QTest::keyClick(app.window, Qt::Key_Return);
    QTRY_COMPARE(app.shell->localization().locale(), "ja_JP");
    QTest::keyClick(app.window, Qt::Key_Escape);
    QTRY_COMPARE(app.drawer()->property("position").toDouble(), 0.0);
    apptest::snapshot(app.window);
  }

  // The drawer opened while a notice shows ends above the notice: its last entry, with its
  // list scrolled to the end, is not under the notice.
  void aNoticeCoversNoDrawerEntry() {
    RunningApp app = start(0, "en");
    app.resize(1000, 700);
    qm::SnackBarQueue::of(app.engine.get())->show("Error: first");
    QTRY_VERIFY(app.item("snackBarDismiss")->isVisible());
    QMetaObject::invokeMethod(app.window->findChild<QObject*>("pageDrawer"), "open");
    QQuickItem* list = app.item("drawerList");
    QTRY_VERIFY(list->isVisible());
    list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toDouble() - list->height()));
    QVERIFY(apptest::nextFrame(app.window));
    QVERIFY(apptest::rectIn(list).bottom() <= apptest::rectIn(app.item("snackBar")).top());
  }

  void aNoticeCoversNoControl_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("atEnd");
    for (const QSize size : {QSize(1920, 1080), QSize(1000, 700)})
      for (const bool atEnd : {false, true})
        QTest::addRow("%dx%d-%s", size.width(), size.height(), atEnd ? "end" : "top") << size << atEnd;
  }

  // A notice that comes while the page shows its top, or its end with the scale sliders,
  // covers no control, and neither does the round button, which stands above the notice:
  // the body ends above the notice and its content moves up with it, without the user
  // scrolling. The button and the body go back down when the notice is dismissed.
  void aNoticeCoversNoControl() {
    QFETCH(QSize, size);
    QFETCH(bool, atEnd);
    RunningApp app = start(0, "en");
    app.resize(size.width(), size.height());
    QQuickItem* button = app.item("panelAnalysisButton");
    const QRectF resting = apptest::rectIn(button);
    QCOMPARE(resting.bottom(), double(size.height() - 16));
    QQuickItem* body = app.item("pageBody");
    const double end = body->property("contentHeight").toDouble() +
                       body->property("bottomMargin").toDouble() - body->height();
    body->setProperty("contentY", atEnd ? std::max(0.0, end) : 0.0);
    QVERIFY(apptest::nextFrame(app.window));

    qm::SnackBarQueue::of(app.engine.get())->show("Error: first");
    QTRY_VERIFY(app.item("snackBarDismiss")->isVisible());
    QQuickItem* bar = app.item("snackBar");
    QTRY_COMPARE(apptest::rectIn(button).bottom(), apptest::rectIn(bar).top() - 16);
    QCOMPARE(apptest::rectIn(body).bottom(), apptest::rectIn(bar).top());
    QVERIFY(apptest::nextFrame(app.window));
    const QList<QQuickItem*> skip{bar->parentItem(), button};
    for (const auto& [control, shown] : controlsShown(app.window->contentItem(), skip)) {
      const QString what = described(control, shown);
      QVERIFY2(!shown.intersects(apptest::rectIn(bar)), qPrintable("under the notice: " + what));
      QVERIFY2(!shown.intersects(apptest::rectIn(button)), qPrintable("under the button: " + what));
    }
    // Reached from the keyboard, the button wears the focus mark.
    button->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(apptest::findItem(button, "focusMark")->isVisible());
    apptest::snapshot(app.window);

    app.click("snackBarDismiss");
    QTRY_COMPARE(apptest::rectIn(button), resting);
    QCOMPARE(apptest::rectIn(body).bottom(), double(size.height()));
  }

  void aNoticeCoversNoDialogAndTakesItsPresses_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("sub-stat editor") << "subStats5"
                                     << "subStatEditor";
    QTest::newRow("weapon picker") << "weaponCard"
                                   << "weaponPicker";
    QTest::newRow("set picker") << "setCardB"
                                << "setPickerB";
    QTest::newRow("panel analysis") << "panelAnalysisButton"
                                    << "panelAnalysisDialog";
  }

  // In a 1000 by 700 window, with the error notice of a refused paste showing, a dialog
  // opened from the page and scrolled to its end: a press on the notice changes nothing
  // beneath it (no field, no rebuild, and the dialog stays open), and the dialog ends above
  // the notice, so none of its controls lies under it. The page then goes with the dialog
  // still open, as when the window is closed, and prints nothing.
  void aNoticeCoversNoDialogAndTakesItsPresses() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    RunningApp app = start(0, "en");
    app.resize(1000, 700);
    QGuiApplication::clipboard()->setText("not a build");
    apptest::scrollIntoView(app.item("pasteBuildButton"));
    app.click("pasteBuildButton");
    QTRY_VERIFY(app.item("snackBarDismiss")->isVisible());
    QQuickItem* bar = app.item("snackBar");
    const QRectF notice = apptest::rectIn(bar);

    apptest::scrollIntoView(app.item(opener));
    QVERIFY(apptest::nextFrame(app.window));
    app.click(opener);
    QObject* popup = nullptr;
    QTRY_VERIFY((popup = app.window->findChild<QObject*>(dialog)) && popup->property("opened").toBool());
    QQuickItem* frame = popup->property("contentItem").value<QQuickItem*>()->parentItem();
    const std::function<void(QQuickItem*)> toEnd = [&](QQuickItem* item) {
      if (item->inherits("QQuickFlickable"))
        item->setProperty("contentY",
                          std::max(0.0, item->property("contentHeight").toDouble() +
                                            item->property("originY").toDouble() - item->height()));
      for (QQuickItem* child : item->childItems()) toEnd(child);
    };
    toEnd(frame);
    QVERIFY(apptest::nextFrame(app.window));
    // A press on the notice just under its top edge, well clear of its "×".
    qm::HomePage& home = app.shell->home();
    home.flush();
    const auto before = qm::fieldtest::snapshot(home.state());
    const int rebuilds = home.rebuildCount();
    const QPoint onNotice(int(notice.center().x()), int(notice.top()) + 5);
    QVERIFY(app.item("snackBarDismiss")->mapRectToScene(QRectF(0, 0, 1, 1)).x() > onNotice.x() + 50);
    QTest::mouseClick(app.window, Qt::LeftButton, {}, onNotice);
    QCoreApplication::processEvents();
    home.flush();
    QCOMPARE(qm::fieldtest::changedFields(before, home.state()), std::set<std::string>{});
    QCOMPARE(home.rebuildCount(), rebuilds);
    QVERIFY(popup->property("opened").toBool());
    QVERIFY(app.item("snackBarDismiss")->isVisible());
    // Every row of its list shows above the notice.
    QVERIFY2(apptest::rectIn(frame).bottom() <= notice.top(),
             qPrintable(QString::number(apptest::rectIn(frame).bottom())));
    const auto controls = controlsShown(frame, {});
    QVERIFY(!controls.isEmpty());
    for (const auto& [control, shown] : controls)
      QVERIFY2(!shown.intersects(notice), qPrintable("under the notice: " + described(control, shown)));
    apptest::snapshot(app.window);
  }

  void theRoundButtonCoversNoControlAtAnyScroll_data() {
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1000, 700), QSize(1920, 1080), QSize(1300, 700)})
      QTest::addRow("%dx%d", size.width(), size.height()) << size;
  }

  // The round button lies over no control wherever the body is scrolled: with the focus
  // on the "Dmg scale" slider after Tab, and at every scroll position from the top to the
  // end of the page, with the tools at the window's foot among them.
  void theRoundButtonCoversNoControlAtAnyScroll() {
    QFETCH(QSize, size);
    RunningApp app = start(0, "en");
    app.resize(size.width(), size.height());
    QQuickItem* button = app.item("panelAnalysisButton");
    QQuickItem* body = app.item("pageBody");
    const auto check = [&](const QString& where) {
      const QRectF face = apptest::rectIn(button);
      for (const auto& [control, shown] : controlsShown(app.window->contentItem(), {button}))
        if (shown.intersects(face)) return where + ": under the button: " + described(control, shown);
      return QString();
    };

    app.item("statScaleSlider")
        ->property("slider")
        .value<QQuickItem*>()
        ->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(app.window, Qt::Key_Tab);
    QQuickItem* slider = app.window->activeFocusItem();
    QVERIFY(slider && app.item("dmgScaleSlider")->isAncestorOf(slider));
    QVERIFY(apptest::nextFrame(app.window));
    QCOMPARE(check("Tab to Dmg scale"), QString());

    const double end = body->property("contentHeight").toDouble() +
                       body->property("bottomMargin").toDouble() - body->height();
    for (double y = 0;; y = std::min(end, y + 8)) {
      body->setProperty("contentY", y);
      QCOMPARE(check(QString("scrolled to %1").arg(y)), QString());
      if (y >= end) break;
    }
    apptest::snapshot(app.window);
  }

  // The dismiss button of a notice speaks its name, not the "×" it shows.
  void snackBarDismissHasASpokenName() {
    RunningApp app = start(0, "ja_JP");
    qm::SnackBarQueue::of(app.engine.get())->show("Error: first");
    QTRY_VERIFY(app.item("snackBarDismiss")->isVisible());
    // The Accessible attached object is a child of the item it describes.
    QObject* accessible = nullptr;
    for (QObject* child : app.item("snackBarDismiss")->children())
      if (QByteArray(child->metaObject()->className()) == "QQuickAccessibleAttached") accessible = child;
    QVERIFY(accessible);
    QCOMPARE(accessible->property("name").toString(), app.tr("Dismiss"));
    QVERIFY(app.tr("Dismiss") != "Dismiss");
  }

 private:
  RunningApp start(int themeId, const QString& locale, const QString& officialSite = {}) {
    RunningApp app;
    app.preferencesFile = apptest::preferencesFile(dir_);
    auto preferences = std::make_unique<qm::SettingsPreferences>(app.preferencesFile);
    preferences->setValue("selectedThemeId", themeId);
    preferences->setValue("locale", locale);
    qm::DeploymentSettings settings;
    settings.officialSiteAddress = officialSite;
    app.start(std::move(preferences), settings);
    if (!app.window) qFatal("Main.qml did not load");
    return app;
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(PageFrameTest)
#include "pageframe_test.moc"
