// The community-sites page, both ways of showing the sites: embedded in web views (pages
// served on loopback) for an ordinary user, and as pictures with buttons that open the
// sites in the browser for root, whom the web engine refuses. The tests say which user
// they stand for; when they stand for an ordinary one while really running as root, the
// engine needs its sandbox off, which ctest does for this test alone.

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "exchange/app/communitysites.h"
#include "shell/snackbarqueue.h"
#include "shell/themes.h"
#include "shell/webviews.h"
#include "support/apptestsupport.h"
#include "support/recordingurlopener.h"
#include "support/scriptedserver.h"

namespace {

// A 4 by 2 PNG, so a picture's height follows its width by half.
QByteArray widePng() {
  return apptest::pngPicture(QSize(4, 2));
}

QByteArray htmlPage(const QByteArray& title) {
  return "<!doctype html><html><head><title>" + title + "</title></head><body><h1>" + title +
         "</h1></body></html>";
}

struct RunningApp : apptest::RunningApp {
  QList<QQuickItem*> findAll(const QString& objectName, QQuickItem* root = nullptr) const {
    root = root ? root : window->contentItem();
    QList<QQuickItem*> found;
    if (root->objectName() == objectName) found << root;
    for (QQuickItem* child : root->childItems()) found << findAll(objectName, child);
    return found;
  }
  QQuickItem* item(const QString& objectName, QQuickItem* root = nullptr) const {
    const QList<QQuickItem*> found = findAll(objectName, root);
    if (found.size() != 1) qFatal("%lld items %s", qlonglong(found.size()), qPrintable(objectName));
    return found.front();
  }
  QQuickItem* page() const { return item("websitePage"); }
  QQuickItem* tab(int index) const { return item("siteTab" + QString::number(index), page()); }
  QQuickItem* stack() const { return item("pageStack"); }

  void open() const {
    QMetaObject::invokeMethod(item("homePage"), "ontoolboxtile");
    QTRY_COMPARE(stack()->property("depth").toInt(), 2);
    QTRY_VERIFY(!stack()->property("busy").toBool());
  }
  void close() const {
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(stack()->property("depth").toInt(), 1);
  }
  void selectTab(const QString& objectName) const {
    QQuickItem* button = item(objectName);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTRY_COMPARE(item("siteTabs")->property("currentItem").value<QQuickItem*>(), button);
  }
  void click(QQuickItem* target) const {
    QTest::mouseClick(window, Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  qm::CommunitySites* sites() const {
    const int id = qmlTypeId("Quillmere", 1, 0, "CommunitySites");
    return engine->singletonInstance<qm::CommunitySites*>(id);
  }
  qm::SnackBarQueue* snackBars() const { return qm::SnackBarQueue::of(engine.get()); }
};

}  // namespace

class WebsitePageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  void eachTabEmbedsItsSiteAndClosingReleasesBoth() {
    apptest::ScriptedServer sites;
    sites.answer("/wiki.html", {200, "text/html; charset=utf-8", htmlPage("Wiki home")});
    sites.answer("/wish.html", {200, "text/html; charset=utf-8", htmlPage("Wish home")});
    RunningApp app = start(kUser, "en", sites.address() + "/wiki.html", sites.address() + "/wish.html");
    QVERIFY(app.sites()->embedded());
    app.open();

    QCOMPARE(app.item("siteTabs")->property("currentIndex").toInt(), 0);
    QCOMPARE(app.item("sidePageTitle", app.page())->property("text").toString(), "Torvane toolbox");
    QCOMPARE(app.item("wikiTab")->property("text").toString(), "Torvane Wiki");
    QCOMPARE(app.item("wishCounterTab")->property("text").toString(), "Wish Counter");
    // Only the shown tab has made its web view.
    QTRY_COMPARE(app.findAll("siteWebView", app.page()).size(), 1);
    QPointer<QQuickItem> wiki = app.item("siteWebView", app.tab(0));
    QTRY_COMPARE(wiki->property("title").toString(), "Wiki home");
    QCOMPARE(wiki->size(), app.tab(0)->size());
    // A change of the window's size keeps the view and its page, at the new size.
    app.window->resize(1000, 700);
    QTRY_COMPARE(wiki->size(), app.tab(0)->size());
    QVERIFY(wiki);
    QCOMPARE(wiki->property("title").toString(), "Wiki home");

    app.selectTab("wishCounterTab");
    QTRY_COMPARE(app.findAll("siteWebView", app.page()).size(), 2);
    QPointer<QQuickItem> wish = app.item("siteWebView", app.tab(1));
    QTRY_COMPARE(wish->property("title").toString(), "Wish home");
    QVERIFY(sites.count("GET /wiki.html") > 0);
    QVERIFY(sites.count("GET /wish.html") > 0);
    apptest::snapshot(app.window);

    // Every view goes with the page, not only the one made last.
    QList<QPointer<QObject>> everything;
    for (QObject* o : wiki->findChildren<QObject*>()) everything << o;
    for (QObject* o : wish->findChildren<QObject*>()) everything << o;
    app.close();
    QTRY_VERIFY(!wiki && !wish);
    for (const QPointer<QObject>& o : everything) QVERIFY(!o);

    // Opened again, the page starts anew on the first tab.
    app.open();
    QCOMPARE(app.item("siteTabs")->property("currentIndex").toInt(), 0);
    QTRY_COMPARE(app.findAll("siteWebView", app.page()).size(), 1);
  }

  // An address that may not be loaded makes no web view. A notice answers a press of the
  // site's button, once per press; showing a tab is no press and shows none. Where the
  // page embeds the sites there is no button: the tab names the setting in place of the
  // site.
  void unusableAddressesAreNamedWhenTheUserActs_data() {
    QTest::addColumn<bool>("root");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("lead");
    const QString unset = "No address is set in the settings: ";
    const QString refused = "The address must be https, or http to this computer: ";
    QTest::newRow("http elsewhere") << kUser << "http://wiki.example.org/" << refused;
    QTest::newRow("file") << kUser << "file:///etc/passwd" << refused;
    QTest::newRow("javascript") << kUser << "javascript:alert(1)" << refused;
    QTest::newRow("unset") << kUser << "" << unset;
    QTest::newRow("http elsewhere, as root") << kRoot << "http://wiki.example.org/" << refused;
    QTest::newRow("unset, as root") << kRoot << "" << unset;
  }

  void unusableAddressesAreNamedWhenTheUserActs() {
    QFETCH(bool, root);
    QFETCH(QString, address);
    QFETCH(QString, lead);
    QList<QUrl> opened;
    RunningApp app = start(root, "en", address, address);
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened));
    qm::SnackBarQueue* notices = app.snackBars();
    app.open();
    const char* tabButtons[] = {"wikiTab", "wishCounterTab"};
    for (int i = 0; i < 2; ++i) {
      const QString setting = "site" + QString::number(i + 1) + "/homeAddress";
      app.selectTab(tabButtons[i]);
      if (root) {
        // The tab's content is made as it is first shown, in the same turn as anything
        // the showing sets off: once the button is there, a notice would be too.
        QTRY_COMPARE(app.findAll("siteButton", app.tab(i)).size(), 1);
        QCOMPARE(notices->current(), QString());
        app.click(app.item("siteButton", app.tab(i)));
        QCOMPARE(notices->current(), lead + setting);
        QCOMPARE(notices->lead(), lead);
        QCOMPARE(notices->waiting(), 0);
        app.click(app.item("siteButton", app.tab(i)));
        QCOMPARE(notices->waiting(), 1);
        notices->dismiss();
        notices->dismiss();
      } else {
        QQuickItem* problem = app.item("siteAddressProblem", app.tab(i));
        QTRY_VERIFY(problem->isVisible());
        QCOMPARE(problem->property("text").toString(), lead + setting);
        QCOMPARE(log_.messages.count("Torvane toolbox: " + lead + setting), 1);
      }
      QCOMPARE(notices->current(), QString());
    }
    QCOMPARE(app.findAll("siteWebView", app.page()).size(), 0);
    QVERIFY(opened.isEmpty());
    // Seen again, a tab says nothing more.
    app.selectTab("wikiTab");
    QCOMPARE(notices->current(), QString());
    QCOMPARE(log_.messages.count("Torvane toolbox: " + lead + "site1/homeAddress"), root ? 2 : 1);
    apptest::snapshot(app.window);
  }

  // A picture address that may not be loaded: the placeholder at the picture's width, one
  // console line naming the setting when the tab is first shown, and no notice; the page
  // and its button stay as they are.
  void unusablePictureAddressesLeaveThePlaceholder_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("lead");
    QTest::newRow("http elsewhere") << "http://pictures.example.org/wiki.png"
                                    << "The address must be https, or http to this computer: ";
    QTest::newRow("unset") << ""
                           << "No address is set in the settings: ";
  }

  void unusablePictureAddressesLeaveThePlaceholder() {
    QFETCH(QString, address);
    QFETCH(QString, lead);
    QList<QUrl> opened;
    RunningApp app =
        start(kRoot, "en", "https://wiki.example.org", "https://wish.example.org", address, address);
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened));
    const double height = app.window->height();
    const double widths[] = {height - 100, height / 2};
    const char* tabButtons[] = {"wikiTab", "wishCounterTab"};
    app.open();
    for (int i = 0; i < 2; ++i) {
      app.selectTab(tabButtons[i]);
      QTRY_COMPARE(app.findAll("sitePicturePlaceholder", app.tab(i)).size(), 1);
      QQuickItem* placeholder = app.item("sitePicturePlaceholder", app.tab(i));
      QVERIFY(placeholder->isVisible());
      QCOMPARE(placeholder->width(), widths[i]);
      QCOMPARE(app.item("sitePicture", app.tab(i))->property("source").toUrl(), QUrl());
      const QString line = "Torvane toolbox: " + lead + "site" + QString::number(i + 1) + "/pictureAddress";
      QCOMPARE(log_.messages.count(line), 1);
      app.click(app.item("siteButton", app.tab(i)));
    }
    QCOMPARE(opened, QList<QUrl>({QUrl("https://wiki.example.org"), QUrl("https://wish.example.org")}));
    QCOMPARE(app.snackBars()->current(), QString());
    apptest::snapshot(app.window);
    // Seen again, a tab says nothing more (a first showing says it in the same turn).
    app.selectTab("wikiTab");
    QCOMPARE(log_.messages.count("Torvane toolbox: " + lead + "site1/pictureAddress"), 1);
  }

  // A picture that cannot be had, whatever the reason, leaves the placeholder and prints
  // nothing (cleanup() fails the test on any warning); its button still opens the site.
  void unreachablePicturesLeaveThePlaceholder_data() {
    QTest::addColumn<QString>("path");  // on the scripted server; or an address of its own
    QTest::newRow("refused connection") << apptest::refusingAddress() + "/wiki.png";
    QTest::newRow("no such host") << "https://pictures.invalid/wiki.png";
    QTest::newRow("not found") << "/missing.png";
    QTest::newRow("not a picture") << "/page.html";
  }

  void unreachablePicturesLeaveThePlaceholder() {
    QFETCH(QString, path);
    apptest::ScriptedServer pictures;
    pictures.answer("/page.html", {200, "image/png", htmlPage("Not a picture")});
    const QString address = path.startsWith('/') ? pictures.address() + path : path;
    QList<QUrl> opened;
    RunningApp app =
        start(kRoot, "en", "https://wiki.example.org", "https://wish.example.org", address, address);
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened));
    app.open();
    QTRY_COMPARE(app.findAll("sitePicturePage", app.tab(0)).size(), 1);
    QObject* remote = app.item("sitePicturePage", app.tab(0))->findChild<QObject*>("siteRemotePicture");
    QVERIFY(remote);
    QTRY_COMPARE_WITH_TIMEOUT(remote->property("status").toInt(), 3, 20000);  // RemotePicture.Error
    QVERIFY(app.item("sitePicturePlaceholder", app.tab(0))->isVisible());
    QCOMPARE(app.item("sitePicturePlaceholder", app.tab(0))->width(), app.window->height() - 100);
    QVERIFY(app.item("sitePicture", app.tab(0))->property("status").toInt() != 1);  // not Image.Ready
    app.click(app.item("siteButton", app.tab(0)));
    QCOMPARE(opened, QList<QUrl>{QUrl("https://wiki.example.org")});
    QCOMPARE(app.snackBars()->current(), QString());
    apptest::snapshot(app.window);
  }

  // A site that cannot be loaded in its web view says so on the page, in place of a blank
  // white view; nothing is printed.
  void anUnreachableSiteSaysSo_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("refused connection") << apptest::refusingAddress() + "/wiki.html";
    QTest::newRow("no such host") << "https://wiki.invalid/";
  }

  void anUnreachableSiteSaysSo() {
    QFETCH(QString, address);
    RunningApp app = start(kUser, "en", address, address);
    QVERIFY(app.sites()->embedded());
    app.open();
    QTRY_COMPARE(app.findAll("siteLoadFailed", app.tab(0)).size(), 1);
    QQuickItem* caption = app.item("siteLoadFailed", app.tab(0));
    QTRY_VERIFY_WITH_TIMEOUT(caption->isVisible(), 30000);
    QCOMPARE(caption->property("text").toString(), "The site could not be loaded");
    QVERIFY(!app.item("siteWebView", app.tab(0))->isVisible());
    QCOMPARE(app.snackBars()->current(), QString());
    apptest::snapshot(app.window);
  }

  // The web engine is never started for root: it would refuse and end the program.
  void rootGetsNoWebEngine() {
    const qm::WebViewChoice root = qm::chooseWebViews(true);
    QVERIFY(!root.embedded);
    QVERIFY2(root.reason.contains("root"), qPrintable(root.reason));
    const qm::WebViewChoice user = qm::chooseWebViews(false);
    QVERIFY(user.embedded);
    QVERIFY(user.reason.isEmpty());
  }

  void picturesWithButtonsOpenTheSites_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("wikiTab");
    QTest::newRow("en") << "en"
                        << "Torvane toolbox"
                        << "Torvane Wiki";
    QTest::newRow("zh_Hans") << "zh_Hans"
                             << "Torvane 工具箱"
                             << "Torvane 百科";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "Torvane ツールボックス"
                           << "Torvane Wiki";
  }

  void picturesWithButtonsOpenTheSites() {
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QString, wikiTab);
    apptest::ScriptedServer pictures;
    pictures.answer("/wiki.png", {200, "image/png", widePng()});
    pictures.answer("/wish.png", {200, "image/png", widePng()});
    QList<QUrl> opened;
    RunningApp app = start(kRoot, locale, "https://wiki.example.org", "http://localhost:8080/wish",
                           pictures.address() + "/wiki.png", pictures.address() + "/wish.png");
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened));
    QVERIFY(!app.sites()->embedded());
    app.open();
    QCOMPARE(app.item("sidePageTitle", app.page())->property("text").toString(), title);
    QCOMPARE(app.item("wikiTab")->property("text").toString(), wikiTab);

    const double height = app.window->height();
    struct Tab {
      QString button;
      double pictureWidth;
      QColor colour;
      QString site;
      QString title;
    };
    const Tab tabs[] = {
        {"wikiTab", height - 100, QColor("#F44336"), "https://wiki.example.org", "Wiki site"},
        {"wishCounterTab", height / 2, QColor("#2196F3"), "http://localhost:8080/wish", "Wish site"}};
    for (int i = 0; i < 2; ++i) {
      app.selectTab(tabs[i].button);
      QQuickItem* picture = app.item("sitePicture", app.tab(i));
      QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
      QCOMPARE(picture->width(), tabs[i].pictureWidth);
      QCOMPARE(picture->height(), tabs[i].pictureWidth / 2);
      QCOMPARE(app.item("sitePicturePage", app.tab(i))->property("color").value<QColor>(), tabs[i].colour);
      QVERIFY(!app.item("sitePicturePlaceholder", app.tab(i))->isVisible());
      QQuickItem* button = app.item("siteButton", app.tab(i));
      QCOMPARE(button->property("text").toString(), tabs[i].title);  // never translated
      app.click(button);
      app.click(button);
      QCOMPARE(opened, QList<QUrl>(2, QUrl(tabs[i].site)));
      opened.clear();
    }
    QCOMPARE(app.findAll("siteWebView", app.page()).size(), 0);
    QCOMPARE(app.snackBars()->current(), QString());
    apptest::snapshot(app.window);

    // A taller window widens the first picture by as much, the second by half of it.
    app.window->resize(app.window->width(), int(height) + 100);
    QTRY_COMPARE(app.item("sitePicture", app.tab(0))->width(), height);
    QTRY_COMPARE(app.item("sitePicture", app.tab(1))->width(), (height + 100) / 2);
  }

  // A notice stands out as a bar from every page and bar it can lie on, in every theme and
  // in each notice colour: some colour of its edge or face is at least 3:1 against each
  // (the contrast asked of a control's boundary), even on the red toolbox page.
  void aNoticeStandsOutFromEveryPageAndBar() {
    RunningApp app = start(kRoot, "en", "https://wiki.example.org", "https://wish.example.org");
    QList<QColor> behind;
    for (int id = 0; id < qm::themeCount(); ++id) behind << qm::swatchColor(qm::themeById(id)->primary);
    const auto colourOf = [](QQuickItem* item) { return item->property("color").value<QColor>(); };
    const auto backgroundOf = [&](QQuickItem* page) {
      return colourOf(page->property("background").value<QQuickItem*>());
    };
    behind << backgroundOf(app.item("homePage")) << colourOf(app.item("toolsCell"));
    for (const QString column : {"column2", "column3", "column4"}) behind << colourOf(app.item(column));
    app.open();
    behind << backgroundOf(app.page());
    app.selectTab("wishCounterTab");
    for (int i = 0; i < 2; ++i) behind << colourOf(app.item("sitePicturePage", app.tab(i)));
    QVERIFY(behind.contains(qm::SnackBarQueue::kRed));

    for (const QColor& colour :
         {qm::SnackBarQueue::kRed, qm::SnackBarQueue::kBlue, qm::SnackBarQueue::kPlain}) {
      app.snackBars()->show("Error: shown", colour);
      QTRY_VERIFY(app.item("snackBarDismiss")->isVisible());
      QQuickItem* bar = app.item("snackBar");
      QCOMPARE(colourOf(bar), colour);
      QList<QColor> notice{colour};
      for (QQuickItem* edge : app.findAll("snackBarEdge", bar)) notice << colourOf(edge);
      for (const QColor& page : behind) {
        double best = 0;
        for (const QColor& own : notice) best = std::max(best, contrast(own, page));
        QVERIFY2(
            best >= 3.0,
            qPrintable(
                QString("a %1 notice on %2: %3:1").arg(colour.name(), page.name()).arg(best, 0, 'f', 2)));
      }
      apptest::snapshot(app.window);
      app.snackBars()->dismiss();
    }
  }

  // Below 100 pixels of height the first picture is drawn at no width, never a negative one.
  void firstPictureNeverNegative() {
    RunningApp app = start(kRoot, "en", "https://wiki.example.org", "https://wish.example.org");
    app.open();
    app.window->resize(app.window->width(), 60);
    QTRY_COMPARE(app.window->height(), 60);
    QTRY_COMPARE(app.item("sitePicture", app.tab(0))->width(), 0.0);
  }

 private:
  // The contrast ratio of two opaque colours, from their relative luminances (sRGB).
  static double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
      const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }

  static constexpr bool kRoot = true;
  static constexpr bool kUser = false;

  // `root`: whether the app is told that it runs as root.
  RunningApp start(bool root, const QString& locale, const QString& wikiHome, const QString& wishHome,
                   const QString& wikiPicture = {}, const QString& wishPicture = {}) {
    RunningApp app;
    auto preferences = std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_));
    preferences->setValue("locale", locale);
    qm::DeploymentSettings settings;
    settings.communitySites = {{"Wiki site", wikiHome, wikiPicture}, {"Wish site", wishHome, wishPicture}};
    app.start(std::move(preferences), settings);
    if (!app.window) qFatal("Main.qml did not load");
    app.shell->setWebViews(qm::chooseWebViews(root));
    app.window->showNormal();
    app.window->resize(1200, 800);
    if (!QTest::qWaitForWindowExposed(app.window)) qFatal("the window was not shown");
    return app;
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

// Web views need their preparation before the application object exists: the one an
// ordinary user's run makes.
int main(int argc, char** argv) {
  qm::prepareWebViews(qm::chooseWebViews(false));
  QGuiApplication app(argc, argv);
  WebsitePageTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "websitepage_test.moc"
