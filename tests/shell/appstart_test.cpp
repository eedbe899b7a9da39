// Starts the real program headless: Main.qml from the module, the shell's preferences
// in a temporary file, and no warning of any kind allowed while it runs.

#include <QQuickItem>
#include <QtTest>

#include "support/apptestsupport.h"

namespace {

// Its 256 repeated characters make it easy to find in cleanup's search of every captured message.
const QString kToken = QString(256, QLatin1Char('a'));

struct RunningApp : apptest::RunningApp {
  QString text(const char* objectName) const { return item(objectName)->property("text").toString(); }
  // Calls qFatal when the objectName is absent, so text never dereferences a null item.
  QQuickItem* item(const char* objectName) const {
    auto* found = window->findChild<QQuickItem*>(objectName);
    if (!found) qFatal("no item %s", objectName);
    return found;
  }
};

}  // namespace

class AppStartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    // Capture begins before the test starts the program, so the warnings it prints while starting
    // are counted.
    log_.start();
  }

  void cleanup() {
    // Fails on any warning first, then on any message that contains the token.
    log_.stopAndVerify();
    for (const QString& message : log_.messages)
      QVERIFY2(!message.contains(kToken), "the access token was logged");
  }

  void startsMaximisedWithTheTitle() {
    RunningApp app = start();
    QVERIFY(app.window);
    QCOMPARE(app.window->title(), "Quillmere");
    QVERIFY(app.window->isVisible());
    QCOMPARE(app.window->visibility(), QWindow::Maximized);
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    QCOMPARE(app.text("appBarTitle"), "Quillmere");
    QCOMPARE(app.text("versionBadge"), "ver Ganyu1.2");
    QCOMPARE(app.item("versionBadge")->property("color").value<QColor>(), QColor("#2196F3"));
    apptest::snapshot(app.window);
  }

  void switchingLocaleRetranslatesAtOnce_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("badge");
    QTest::newRow("zh_Hans") << "zh_Hans"
                             << "Quillmere 伤害计算器"
                             << "版本 甘雨1.2";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "Quillmere ダメージ計算機"
                           << "Ver. 甘雨1.2";
    QTest::newRow("en") << "en"
                        << "Quillmere"
                        << "ver Ganyu1.2";
  }

  void switchingLocaleRetranslatesAtOnce() {
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QString, badge);
    // Stores a locale other than the target, so setLocale is a real change: the "en" row starts in
    // ja_JP, the others in en.
    RunningApp app = start(locale == "en" ? "ja_JP" : "en");
    QVERIFY(app.shell->localization().setLocale(locale));
    // Compared with no flush or wait: the new text must be there as soon as setLocale returns.
    QCOMPARE(app.text("appBarTitle"), title);
    QCOMPARE(app.text("versionBadge"), badge);
  }

  void switchingThemeRecoloursAtOnce() {
    RunningApp app = start();
    QVERIFY(app.shell->themes().setTheme(10));
    QCOMPARE(app.item("versionBadge")->property("color").value<QColor>(), QColor("#3F51B5"));
    // The badge names the page's current character, which the rebuild after the switch publishes.
    app.shell->home().flush();
    QCOMPARE(app.text("versionBadge"), "ver Kamisato Ayato1.2");
  }

  // The last character and language come back at the next start.
  void restoresStoredThemeAndLocale() {
    {
      // The block destroys the first program before the second starts, and both use dir_'s
      // preferences file, so the second reads theme 9 and ja_JP.
      RunningApp first = start();
      QVERIFY(first.shell->themes().setTheme(9));
      QVERIFY(first.shell->localization().setLocale("ja_JP"));
    }
    RunningApp app = start();
    QCOMPARE(app.shell->themes().currentId(), 9);
    QCOMPARE(app.shell->localization().locale(), "ja_JP");
    QCOMPARE(app.text("appBarTitle"), "Quillmere ダメージ計算機");
    QCOMPARE(app.text("versionBadge"), "Ver. 八重神子1.2");
    QCOMPARE(app.item("versionBadge")->property("color").value<QColor>(), QColor("#9C27B0"));
    apptest::snapshot(app.window);
  }

 private:
  // Starts the program on this test's preferences file; with a locale, one stored first.
  RunningApp start(const QString& storedLocale = {}) {
    // Made in dir_, which is created once with the test object, so every start across the test
    // functions uses the same file.
    auto preferences = std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_));
    // Written under the key "locale" before the shell reads it, so the program starts in that
    // language.
    if (!storedLocale.isEmpty()) preferences->setValue("locale", storedLocale);
    qm::DeploymentSettings settings;
    // The token goes into the deployment settings so that cleanup can check it never reaches a log
    // message.
    settings.accessToken = kToken;
    RunningApp app;
    app.start(std::move(preferences), settings);
    return app;
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(AppStartTest)
#include "appstart_test.moc"
