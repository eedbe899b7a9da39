// The window's page stack: the drawer's two side-page entries push their pages over the
// home page, which stays alive and unchanged beneath; the back arrow, Escape and the
// mouse's back button pop them, and a popped page is destroyed.

#include <QPointer>
#include <QQuickItem>
#include <QtTest>

#include "support/apptestsupport.h"

namespace {

struct RunningApp : apptest::RunningApp {
  // The drawer lives in the window's overlay, so the search follows the visual tree.
  QQuickItem* find(const QString& objectName, QQuickItem* root = nullptr) const {
    root = root ? root : window->contentItem();
    if (root->objectName() == objectName) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* found = find(objectName, child)) return found;
    return nullptr;
  }
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = find(objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  QObject* drawer() const { return window->findChild<QObject*>("pageDrawer"); }
  QQuickItem* focused() const { return window->activeFocusItem(); }
  // The control's focus mark shows.
  bool marked(QQuickItem* control) const {
    QQuickItem* mark = find("focusMark", control);
    return mark && mark->isVisible();
  }
  QQuickItem* stack() const { return item("pageStack"); }
  int depth() const { return stack()->property("depth").toInt(); }

  void openDrawer() const {
    QMetaObject::invokeMethod(drawer(), "open");
    QTRY_COMPARE(drawer()->property("position").toDouble(), 1.0);
  }
  void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) const {
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QVERIFY2(QRectF(QPointF(), window->size()).contains(centre),
             qPrintable(target->objectName() + " is off the window"));
    QTest::mouseClick(window, button, {}, centre.toPoint());
  }
  // Waits until the stack holds this many pages and no transition runs.
  void settle(int pages) const {
    QTRY_COMPARE(depth(), pages);
    QTRY_VERIFY(!stack()->property("busy").toBool());
  }
};

}  // namespace

class PageStackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  void videoEntryOnlyWithTheChineseCaption_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("toolbox");
    QTest::newRow("en") << "en" << false << "Torvane toolbox";
    QTest::newRow("zh_Hans") << "zh_Hans" << true << "Torvane 工具箱";
    QTest::newRow("ja_JP") << "ja_JP" << false << "Torvane ツールボックス";
  }

  void videoEntryOnlyWithTheChineseCaption() {
    QFETCH(QString, locale);
    QFETCH(bool, shown);
    QFETCH(QString, toolbox);
    RunningApp app = start(locale);
    app.openDrawer();
    QCOMPARE(app.item("videoPageTile")->isVisible(), shown);
    QCOMPARE(app.item("toolboxTile")->isVisible(), true);
    QCOMPARE(app.item("toolboxTile")->property("text").toString(), toolbox);
    // Between "Official Website" and the toolbox, where it is shown.
    if (shown) QVERIFY(app.item("videoPageTile")->y() < app.item("toolboxTile")->y());
    QVERIFY(app.item("officialSiteTile")->y() < app.item("toolboxTile")->y());
    // A switch of language takes the entry away or brings it back at once.
    QVERIFY(app.shell->localization().setLocale(shown ? "en" : "zh_Hans"));
    QCOMPARE(app.item("videoPageTile")->isVisible(), !shown);
  }

  void entryPushesItsPageAndBackPopsIt_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("back");
    QTest::newRow("videos, back arrow") << "videoPageTile"
                                        << "videoPage"
                                        << "推荐视频&专栏"
                                        << "arrow";
    QTest::newRow("toolbox, Escape") << "toolboxTile"
                                     << "websitePage"
                                     << "Torvane 工具箱"
                                     << "escape";
    QTest::newRow("toolbox, mouse back") << "toolboxTile"
                                         << "websitePage"
                                         << "Torvane 工具箱"
                                         << "mouse";
  }

  void entryPushesItsPageAndBackPopsIt() {
    QFETCH(QString, tile);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, back);
    RunningApp app = start("zh_Hans");
    qm::HomePage& home = app.shell->home();
    home.ondmgscaleslider(7);
    home.flush();
    QPointer<QQuickItem> homePage = app.item("homePage");
    const int rebuilds = home.rebuildCount();

    app.openDrawer();
    app.click(app.item(tile));
    app.settle(2);
    QPointer<QQuickItem> pushed = app.item(page);
    QCOMPARE(pushed->property("title").toString(), title);
    QCOMPARE(app.find("sidePageTitle", pushed)->property("text").toString(), title);
    // The drawer does not float over the page, and the page beneath lives on.
    QTRY_COMPARE(app.drawer()->property("visible").toBool(), false);
    QVERIFY(homePage);
    // Opened with the mouse, it has the keyboard's focus on its first control, unmarked.
    QTRY_COMPARE(app.window->activeFocusItem(), app.find("backButton", pushed));
    QVERIFY(!app.marked(app.find("backButton", pushed)));

    if (back == "arrow")
      app.click(app.find("backButton", pushed));
    else if (back == "escape")
      QTest::keyClick(app.window, Qt::Key_Escape);
    else
      app.click(pushed, Qt::BackButton);
    app.settle(1);
    QTRY_VERIFY(!pushed);  // destroyed with everything it made
    QCOMPARE(app.item("homePage"), homePage.data());
    QCOMPARE(home.fields()->value("dmgscale").toInt(), 7);
    QCOMPARE(home.rebuildCount(), rebuilds);
    // The drawer comes back as it was left beneath the page.
    QTRY_COMPARE(app.drawer()->property("position").toDouble(), 1.0);
  }

  void keyboardOpensAPageAndGetsBackToItsTile_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("afterTab");  // the page's second control
    QTest::addColumn<QString>("back");      // "escape", or "space": Space on the back arrow
    QTest::newRow("toolbox, Escape") << "en"
                                     << "toolboxTile"
                                     << "websitePage"
                                     << "wikiTab"
                                     << "escape";
    QTest::newRow("toolbox, Space on the back arrow") << "en"
                                                      << "toolboxTile"
                                                      << "websitePage"
                                                      << "wikiTab"
                                                      << "space";
    // No list comes without a back end: the back arrow is the page's one control.
    QTest::newRow("videos, Escape") << "zh_Hans"
                                    << "videoPageTile"
                                    << "videoPage"
                                    << "backButton"
                                    << "escape";
  }

  // With the keyboard alone: Space on the menu opens the drawer, Tab goes to the page's
  // tile and Space opens the page, whose back arrow has the focus, marked, and Tab goes on
  // within the page. Leaving it, the tile that opened it has the focus back, marked.
  void keyboardOpensAPageAndGetsBackToItsTile() {
    QFETCH(QString, locale);
    QFETCH(QString, tile);
    QFETCH(QString, page);
    QFETCH(QString, afterTab);
    QFETCH(QString, back);
    RunningApp app = start(locale);
    app.window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(app.window));
    QCOMPARE(app.focused(), app.item("drawerButton"));
    QTest::keyClick(app.window, Qt::Key_Space);
    QTRY_COMPARE(app.drawer()->property("opened").toBool(), true);
    QQuickItem* opener = app.item(tile);
    for (int tabs = 0; tabs < 5 && app.focused() != opener; ++tabs) QTest::keyClick(app.window, Qt::Key_Tab);
    QCOMPARE(app.focused(), opener);
    QTest::keyClick(app.window, Qt::Key_Space);
    app.settle(2);
    // Closing, the drawer would take the Escape.
    QTRY_COMPARE(app.drawer()->property("visible").toBool(), false);

    QQuickItem* pushed = app.item(page);
    QQuickItem* backButton = app.find("backButton", pushed);
    QTRY_COMPARE(app.focused(), backButton);
    QVERIFY(app.marked(backButton));
    QTest::keyClick(app.window, Qt::Key_Tab);
    QQuickItem* next = app.focused();
    QCOMPARE(next, app.find(afterTab, pushed));
    QVERIFY(app.marked(next));

    if (back == "space") {
      QTest::keyClick(app.window, Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(app.focused(), backButton);
      QTest::keyClick(app.window, Qt::Key_Space);
    } else {
      QTest::keyClick(app.window, Qt::Key_Escape);
    }
    app.settle(1);
    QTRY_COMPARE(app.drawer()->property("opened").toBool(), true);
    QTRY_COMPARE(app.focused(), opener);
    QTRY_VERIFY(app.marked(opener));
  }

  // Back on the home page, Escape and the mouse's back button leave it where it is.
  void homePageIsNeverPopped() {
    RunningApp app = start("en");
    QTest::keyClick(app.window, Qt::Key_Escape);
    app.click(app.item("homePage"), Qt::BackButton);
    QCOMPARE(app.depth(), 1);
  }

  // Each opening makes a new page; the one before is gone.
  void reopeningMakesANewPage() {
    RunningApp app = start("en");
    QQuickItem* home = app.item("homePage");
    QMetaObject::invokeMethod(home, "ontoolboxtile");
    app.settle(2);
    QPointer<QQuickItem> first = app.item("websitePage");
    QTest::keyClick(app.window, Qt::Key_Escape);
    app.settle(1);
    QMetaObject::invokeMethod(home, "ontoolboxtile");
    app.settle(2);
    QTRY_VERIFY(!first);
    QVERIFY(app.item("websitePage"));
  }

 private:
  RunningApp start(const QString& locale) {
    RunningApp app;
    auto preferences = std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_));
    preferences->setValue("locale", locale);
    app.start(std::move(preferences), qm::DeploymentSettings{});
    if (!app.window) qFatal("Main.qml did not load");
    app.window->showNormal();
    app.window->resize(1280, 900);
    if (!QTest::qWaitForWindowExposed(app.window)) qFatal("the window was not shown");
    return app;
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(PageStackTest)
#include "pagestack_test.moc"
