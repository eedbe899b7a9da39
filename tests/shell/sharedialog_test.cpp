// The real main page against a scripted back end on loopback: the version note in the
// drawer at start, and "Share Build" through to the share-link dialog and its buttons.
// Any QML warning fails the test.

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

#include "shell/snackbarqueue.h"
#include "support/apptestsupport.h"
#include "support/recordingurlopener.h"
#include "support/scriptedserver.h"

namespace {

using apptest::findItem;

}  // namespace

class ShareDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
    server_ = std::make_unique<apptest::ScriptedServer>();
    // One answer serves every request: the version check's and the share's.
    server_->answer(200, R"({"data":{"id":42,"attributes":{"version":"1.3"}}})");
    startApp("https://builds.example.org");
  }

  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    server_.reset();
    opened_.clear();
    log_.stopAndVerify();
  }

  // The check at start finds 1.3 on the server: the drawer says so, in red.
  void theDrawerShowsTheServersNewVersion() {
    QTRY_COMPARE(app_.shell->home().fields()->value("newversionavailable").toBool(), true);
    QCOMPARE(server_->requests().first().target, "/api/version");
    QMetaObject::invokeMethod(app_.window->findChild<QObject*>("pageDrawer"), "open");
    QQuickItem* note = item("officialSiteTileSubtitle");
    QTRY_COMPARE(note->property("text").toString(), "New version 1.3 is available,please update");
    QCOMPARE(note->property("color").value<QColor>(), QColor("#F44336"));
    QTRY_COMPARE(app_.window->findChild<QObject*>("pageDrawer")->property("position").toDouble(), 1.0);
    apptest::snapshot(app_.window);
  }

  // The dialog shows the link; each copy gives its own notice, above the dialog; opening
  // goes through the URL opener; Escape closes it without a rebuild.
  void shareOpensTheLinkDialog() {
    qm::SnackBarQueue* snackBars = qm::SnackBarQueue::of(app_.engine.get());
    QTRY_COMPARE(server_->requests().size(), 1);  // the version check
    QMetaObject::invokeMethod(item("shareBuildButton"), "clicked");
    QCOMPARE(snackBars->current(), "Loading.....");

    QTRY_VERIFY(findItem(app_.window->contentItem(), "shareLinkText"));
    QCOMPARE(snackBars->current(), QString());
    const QString link = "https://builds.example.org/build.html?id=42";
    QCOMPARE(item("shareLinkText")->property("text").toString(), link);

    click("copyLinkButton");
    click("copyLinkButton");
    QCOMPARE(QGuiApplication::clipboard()->text(), link);
    QCOMPARE(snackBars->current(), "Copied to your clipboard !");
    QCOMPARE(snackBars->waiting(), 1);
    click("openLinkButton");
    QCOMPARE(opened_, QList<QUrl>({QUrl(link)}));
    QVERIFY(item("shareLinkText")->isVisible());  // neither button closes it
    apptest::snapshot(app_.window);

    app_.shell->home().flush();
    const int rebuilds = app_.shell->home().rebuildCount();
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY(!findItem(app_.window->contentItem(), "shareLinkText"));
    // The dialog is gone, so its result has been handed on; a rebuild it asked for would
    // be waiting, and flush() runs it now.
    app_.shell->home().flush();
    QCOMPARE(app_.shell->home().rebuildCount(), rebuilds);
    QCOMPARE(app_.shell->home().fields()->value("dialoglabel").toString(), QString());
  }

  // A page address that breaks the address rule: nothing is sent, the dialog names its
  // setting in place of the link, and neither button copies or opens anything.
  void aLinkThatBreaksTheRuleIsNamedInstead() {
    startApp("http://10.1.2.3:8080");
    QGuiApplication::clipboard()->setText("before");
    QMetaObject::invokeMethod(item("shareBuildButton"), "clicked");
    QCOMPARE(qm::SnackBarQueue::of(app_.engine.get())->current(), QString());  // no "Loading....."
    QTRY_VERIFY(findItem(app_.window->contentItem(), "shareLinkProblem"));
    QCOMPARE(server_->count("POST /api/dbuilds/"), 0);
    QTRY_VERIFY(item("shareLinkProblem")->isVisible());
    QCOMPARE(item("shareLinkProblem")->property("text").toString(),
             "The address must be https, or http to this computer: sharedBuild/pageAddress");
    QVERIFY(!item("shareLinkText")->isVisible());
    QVERIFY(!item("shareLinkText")->property("text").toString().contains("10.1.2.3"));
    for (const QString button : {"copyLinkButton", "openLinkButton"}) {
      QVERIFY(!item(button)->isEnabled());
      click(button);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    QCOMPARE(qm::SnackBarQueue::of(app_.engine.get())->current(), QString());
    QCOMPARE(opened_, QList<QUrl>());
    apptest::snapshot(app_.window);
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY(!findItem(app_.window->contentItem(), "shareLinkProblem"));
  }

  // Quitting with the dialog still open takes it down with the page, without a script error
  // (cleanup() fails the test on any warning).
  void theDialogGoesWithThePage() {
    QMetaObject::invokeMethod(item("shareBuildButton"), "clicked");
    QTRY_VERIFY(findItem(app_.window->contentItem(), "shareLinkText"));
    QTRY_VERIFY(item("shareLinkText")->isVisible());
  }

 private:
  void startApp(const QString& pageAddress) {
    qm::DeploymentSettings settings;
    settings.backendBaseAddress = server_->address();
    settings.accessToken = "0123456789abcdef";
    settings.sharedBuildPageAddress = pageAddress;
    settings.backendTimeout = std::chrono::seconds(10);  // the page loads while the check waits
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), settings);
    QVERIFY2(app_.window, qPrintable(log_.warnings.join('\n')));
    app_.shell->setUrlOpener(std::make_unique<RecordingUrlOpener>(opened_));
    QVERIFY(QTest::qWaitForWindowExposed(app_.window));
  }

  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = findItem(app_.window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }

  void click(const QString& objectName) const {
    QQuickItem* target = item(objectName);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(app_.window, Qt::LeftButton, {}, centre.toPoint());
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
  std::unique_ptr<apptest::ScriptedServer> server_;
  apptest::RunningApp app_;
  QList<QUrl> opened_;
};

QTEST_MAIN(ShareDialogTest)
#include "sharedialog_test.moc"
