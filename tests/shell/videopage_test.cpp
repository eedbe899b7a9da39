// The recommended-videos page: one request per opening, the back end's videos as cards in
// the order given, their buttons opening addresses under the address rule, pictures with a
// placeholder where they fail, and a spinner that stays while no list has come (no answer,
// a refused or malformed list).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>
#include <algorithm>

#include "exchange/backendapi.h"
#include "support/apptestsupport.h"
#include "support/backendfixture.h"
#include "support/recordingurlopener.h"
#include "support/scriptedserver.h"

namespace {

QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName) {
  QList<QQuickItem*> found;
  if (root->objectName() == objectName) found << root;
  for (QQuickItem* child : root->childItems()) found += findAll(child, objectName);
  return found;
}

QQuickItem* findOne(QQuickItem* root, const QString& objectName) {
  const QList<QQuickItem*> found = findAll(root, objectName);
  return found.isEmpty() ? nullptr : found.constFirst();
}

// The cards in their place in the grid: row by row, from the left.
QList<QQuickItem*> cardsInOrder(QQuickItem* page) {
  QList<QQuickItem*> cards = findAll(page, "videoCard");
  std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) {
    return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
  });
  return cards;
}

const QByteArray kVideoPath(qm::backend::kVideoListPath.data(), qm::backend::kVideoListPath.size());

}  // namespace

class VideoPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    opened_.clear();
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  // The real back end's videos, newest first as it sorts them; a card shows the
  // description and "Open Build" only with a build link, and its buttons open its links.
  void listsTheServersVideosInOrder() {
    qm::testing::BackendFixture server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // The pictures' host refuses connections: each card keeps its placeholder, silently.
    const QString picture = "https://127.0.0.1:1/picture.png";
    QCOMPARE(server.addVideo({"--title", "Oldest", "--user", "Ann", "--video-link", "https://v.test/1",
                              "--image-link", picture, "--description", "not shown"}),
             0);
    QCOMPARE(server.addVideo({"--title", "Middle", "--user", "Bo", "--video-link", "https://v.test/2",
                              "--image-link", picture, "--build-link", "https://b.test/2"}),
             0);
    QCOMPARE(server.addVideo({"--title", "Newest <b>", "--user", "Cy", "--video-link", "https://v.test/3",
                              "--image-link", picture, "--build-link", "https://b.test/3", "--description",
                              "A <i>build</i>"}),
             0);
    apptest::RunningApp app = start(server.baseAddress());
    QQuickItem* page = openPage(app);
    QVERIFY(page);

    QTRY_COMPARE_WITH_TIMEOUT(cardsInOrder(page).size(), 3, 10000);
    QTRY_VERIFY(!findOne(page, "videoSpinner")->isVisible());
    const QList<QQuickItem*> cards = cardsInOrder(page);
    struct Expected {
      QString title, user;
      bool description, build;
    };
    const QList<Expected> expected = {
        {"Newest <b>", "Cy", true, true}, {"Middle", "Bo", false, true}, {"Oldest", "Ann", false, false}};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(findOne(cards[i], "videoTitle")->property("text").toString(), expected[i].title);
      QCOMPARE(findOne(cards[i], "videoUser")->property("text").toString(), expected[i].user);
      QCOMPARE(findOne(cards[i], "videoDescription")->isVisible(), expected[i].description);
      QCOMPARE(findOne(cards[i], "openBuildButton")->isVisible(), expected[i].build);
      QObject* remote = cards[i]->findChild<QObject*>("videoRemotePicture");
      QVERIFY(remote);
      QCOMPARE(remote->property("address").toUrl(), QUrl(picture));
      QTRY_COMPARE(remote->property("status").toInt(), kPictureFailed);
      QVERIFY(findOne(cards[i], "videoPicturePlaceholder")->isVisible());
      QVERIFY(cards[i]->width() >= 320);
    }
    QCOMPARE(findOne(cards[0], "videoDescription")->property("text").toString(), "A <i>build</i>");
    QCOMPARE(findOne(cards[0], "videoDescription")->property("textFormat").toInt(), int(Qt::PlainText));
    apptest::snapshot(app.window);

    QMetaObject::invokeMethod(findOne(cards[1], "openVideoButton"), "clicked");
    QMetaObject::invokeMethod(findOne(cards[0], "openBuildButton"), "clicked");
    QCOMPARE(opened_, (QList<QUrl>{QUrl("https://v.test/2"), QUrl("https://b.test/3")}));
  }

  // Nothing but a whole, valid list replaces the spinner; the page sends one request per
  // opening, and a resize sends none.
  void theSpinnerStaysWithoutAList_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("listed");
    const QByteArray good = R"({"data":[{"attributes":{"title":"T","user":"U"}}]})";
    QTest::newRow("listed") << 200 << good << true;
    QTest::newRow("empty list") << 200 << QByteArray(R"({"data":[]})") << true;
    QTest::newRow("404 with JSON") << 404 << good << false;
    QTest::newRow("500 not JSON") << 500 << QByteArray("<html>oops</html>") << false;
    QTest::newRow("200 not JSON") << 200 << QByteArray("oops") << false;
    QTest::newRow("one text id") << 200
                                 << QByteArray(R"({"data":[{"attributes":{"title":"T"}},)"
                                               R"({"attributes":{"id":"7"}}]})")
                                 << false;
  }

  void theSpinnerStaysWithoutAList() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, listed);
    apptest::ScriptedServer http;
    http.answer(kVideoPath, {status, "application/json", body});
    http.answer(QByteArray(qm::backend::kVersionPath.data()), {200, "application/json", "{}"});
    apptest::RunningApp app = start(http.address());
    QQuickItem* page = pushPage(app);
    QObject* list = page->findChild<QObject*>("videoList");
    QVERIFY(list);
    // The list tells of every answer it has taken, listed or refused.
    QSignalSpy answered(list, SIGNAL(changed()));

    QVERIFY(answered.wait(10000));
    QVERIFY(waitForTransition(app));
    QCOMPARE(http.count("GET " + kVideoPath), 1);
    QCOMPARE(list->property("loaded").toBool(), listed);
    QCOMPARE(findOne(page, "videoSpinner")->isVisible(), !listed);
    QCOMPARE(cardsInOrder(page).size(), listed ? int(body.count("attributes")) : 0);

    app.window->resize(700, 500);
    QTRY_COMPARE(page->width(), 700.0);
    QVERIFY(apptest::nextFrame(app.window));
    // A request of the resize would have left the app's one client before this one, and
    // the server answers in the order requests reach it.
    bool versionAnswered = false;
    app.shell->backend().get(qm::backend::kVersionPath, nullptr,
                             [&](const qm::BackendAnswer&) { versionAnswered = true; });
    QTRY_VERIFY(versionAnswered);
    QCOMPARE(http.count("GET " + kVideoPath), 1);
    QCOMPARE(answered.size(), 1);
  }

  // A local server's links and pictures (plain http on loopback) are used; a picture that
  // cannot be had (not found, not a picture, a refused connection, no such host), or that
  // the video lacks, leaves a placeholder in its place and prints nothing (cleanup() fails
  // the test on any warning).
  void localLinksWorkAndFailedPicturesLeaveAPlaceholder() {
    apptest::ScriptedServer http;
    const QString base = http.address();
    const QString refused = apptest::refusingAddress() + "/picture.png";
    const QString unknownHost = "https://pictures.invalid/picture.png";
    QJsonArray videos{QJsonObject{{"attributes", QJsonObject{{"title", "A"},
                                                             {"videolink", base + "/v/1"},
                                                             {"videoimagelink", base + "/good.png"}}}},
                      QJsonObject{{"attributes", QJsonObject{{"title", "B"}}}}};
    for (const QString& picture : {base + "/missing.png", base + "/page.html", refused, unknownHost})
      videos << QJsonObject{{"attributes", QJsonObject{{"title", "-"}, {"videoimagelink", picture}}}};
    http.answer(kVideoPath, {200, "application/json", QJsonDocument(QJsonObject{{"data", videos}}).toJson()});
    http.answer("/good.png", {200, "image/png", apptest::pngPicture(QSize(16, 9))});
    http.answer("/missing.png", {404, "text/plain", "gone"});
    http.answer("/page.html", {200, "image/png", "<html>not a picture</html>"});
    apptest::RunningApp app = start(http.address());
    QQuickItem* page = openPage(app);
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(cardsInOrder(page).size(), 6, 10000);
    const QList<QQuickItem*> cards = cardsInOrder(page);

    QTRY_COMPARE(findOne(cards[0], "videoPicture")->property("status").toInt(), 1);  // Image.Ready
    QVERIFY(findOne(cards[0], "videoPicture")->height() > 0);
    QVERIFY(!findOne(cards[0], "videoPicturePlaceholder")->isVisible());
    for (int i = 1; i < cards.size(); ++i) {
      QObject* remote = cards[i]->findChild<QObject*>("videoRemotePicture");
      QVERIFY(remote);
      QTRY_COMPARE_WITH_TIMEOUT(remote->property("status").toInt(), i == 1 ? kNoPicture : kPictureFailed,
                                20000);
      QQuickItem* placeholder = findOne(cards[i], "videoPicturePlaceholder");
      QVERIFY(placeholder->isVisible());
      QCOMPARE(placeholder->height(), placeholder->width() * 9 / 16);
      QCOMPARE(findOne(cards[i], "videoPicture")->height(), 0.0);
    }
    apptest::snapshot(app.window);

    QMetaObject::invokeMethod(findOne(cards[0], "openVideoButton"), "clicked");
    QCOMPARE(opened_, QList<QUrl>{QUrl(http.address() + "/v/1")});
  }

  // No back end at all: the spinner stays and nothing is shown.
  void theSpinnerStaysWithoutAnAnswer() {
    apptest::RunningApp app = start(apptest::refusingAddress());
    QQuickItem* page = pushPage(app);
    QObject* list = page->findChild<QObject*>("videoList");
    QSignalSpy answered(list, SIGNAL(changed()));
    QVERIFY(answered.wait(10000));  // the request ended without an answer
    QVERIFY(waitForTransition(app));
    QVERIFY(!list->property("loaded").toBool());
    QVERIFY(findOne(page, "videoSpinner")->isVisible());
    QVERIFY(cardsInOrder(page).isEmpty());
  }

 private:
  apptest::RunningApp start(const QString& backendAddress) {
    apptest::RunningApp app;
    qm::DeploymentSettings settings;
    settings.backendBaseAddress = backendAddress;
    app.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), settings);
    if (!app.window) {
      log_.stop();
      qFatal("Main.qml did not load: %s", qPrintable(log_.messages.join('\n')));
    }
    app.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened_));
    app.window->showNormal();
    app.window->resize(1000, 800);
    if (!QTest::qWaitForWindowExposed(app.window)) qFatal("the window was not shown");
    return app;
  }

  // The page, pushed in this turn: its request has been started, and no answer can have
  // come yet.
  static QQuickItem* pushPage(const apptest::RunningApp& app) {
    QQuickItem* stack = findOne(app.window->contentItem(), "pageStack");
    QMetaObject::invokeMethod(findOne(stack, "homePage"), "onvideopagetile");
    auto* page = qvariant_cast<QQuickItem*>(stack->property("currentItem"));
    if (stack->property("depth").toInt() != 2 || !page) qFatal("the page was not pushed");
    return page;
  }
  static bool waitForTransition(const apptest::RunningApp& app) {
    QQuickItem* stack = findOne(app.window->contentItem(), "pageStack");
    return QTest::qWaitFor([&] { return !stack->property("busy").toBool(); });
  }
  static QQuickItem* openPage(const apptest::RunningApp& app) {
    QQuickItem* page = pushPage(app);
    return waitForTransition(app) ? page : nullptr;
  }

  // RemotePicture's states.
  static constexpr int kNoPicture = 0;
  static constexpr int kPictureFailed = 3;

  QTemporaryDir dir_;
  apptest::LogCapture log_;
  QList<QUrl> opened_;
};

QTEST_MAIN(VideoPageTest)
#include "videopage_test.moc"
