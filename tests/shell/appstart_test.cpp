// Starts the real program headless: Main.qml from the module, the shell's preferences
// in a temporary file, and no warning of any kind allowed while it runs.

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "shell/appshell.h"

namespace {

const QString kToken = QString(256, QLatin1Char('a'));

QStringList messages;
QStringList warnings;

void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
  messages << text;
  if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
}

struct RunningApp {
  std::unique_ptr<qm::AppShell> shell;
  std::unique_ptr<QQmlApplicationEngine> engine;  // goes before the shell it uses
  QQuickWindow* window = nullptr;

  QString text(const char* objectName) const { return item(objectName)->property("text").toString(); }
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
    messages.clear();
    warnings.clear();
    previousHandler_ = qInstallMessageHandler(record);
  }

  void cleanup() {
    qInstallMessageHandler(previousHandler_);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    for (const QString& message : messages)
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
    snapshot(app);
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
    RunningApp app = start(locale == "en" ? "ja_JP" : "en");
    QVERIFY(app.shell->localization().setLocale(locale));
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
    snapshot(app);
  }

 private:
  // Starts the program on this test's preferences file; with a locale, one stored first.
  RunningApp start(const QString& storedLocale = {}) {
    auto preferences = std::make_unique<qm::SettingsPreferences>(
        dir_.filePath(QString("%1-%2.ini").arg(QTest::currentTestFunction(), QTest::currentDataTag())));
    if (!storedLocale.isEmpty()) preferences->setValue("locale", storedLocale);
    qm::DeploymentSettings settings;
    settings.accessToken = kToken;

    RunningApp app;
    app.shell = std::make_unique<qm::AppShell>(std::move(preferences), settings, QLocale(QLocale::English));
    app.engine = std::make_unique<QQmlApplicationEngine>();
    app.shell->attach(*app.engine);
    app.engine->load(qm::AppShell::kMainQml);
    if (!app.engine->rootObjects().isEmpty())
      app.window = qobject_cast<QQuickWindow*>(app.engine->rootObjects().constFirst());
    return app;
  }

  // QM_SNAPSHOT_DIR=<folder> keeps a picture of the window per test, for looking at it
  // under a real display server (the offscreen renderer leaves out Material backgrounds).
  static void snapshot(const RunningApp& app) {
    const QString dir = qEnvironmentVariable("QM_SNAPSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(500);
    QVERIFY(app.window->grabWindow().save(dir + "/" + QTest::currentTestFunction() + ".png"));
  }

  QTemporaryDir dir_;
  QtMessageHandler previousHandler_ = nullptr;
};

QTEST_MAIN(AppStartTest)
#include "appstart_test.moc"
