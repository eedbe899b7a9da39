// The program closed the way a window manager closes it (a close event on its window),
// after dialogs were opened and closed: it ends with status 0, with the chosen character
// and language written to its preferences. Each run is a process of its own, set up and
// taken down in main()'s order (the shell, then the engine, the page, the event loop; the
// engine goes first), so a fault in the teardown shows as its exit status.

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "exchange/app/sharebuild.h"
#include "shell/appshell.h"
#include "shell/preferences.h"
#include "support/itemsearch.h"

namespace {

constexpr char kRunVariable[] = "QM_CLOSE_TEST_DIALOGS";
constexpr char kPreferencesVariable[] = "QM_CLOSE_TEST_PREFERENCES";
// The child's own verdicts, apart from any status a crash gives.
constexpr int kStepFailed = 3;
constexpr int kWarned = 4;
// How long one step may wait for what it checks, in ms: a loaded machine can hold up the
// window, and a file dialog lists its folder on a thread of its own. It bounds a hang only.
constexpr int kBusyMachineWait = 60000;

// --- The child: the program, driven by keys --------------------------------------------

bool warned = false;

void printWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) warned = true;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

[[noreturn]] void giveUp(const QString& step) {
  std::fprintf(stderr, "step failed: %s\n", qPrintable(step));
  std::fflush(stderr);
  std::_Exit(kStepFailed);
}

class Driver {
 public:
  Driver(QQuickWindow* window, QQmlEngine& engine) : window_(window), engine_(engine) {}

  // Opens and closes one dialog (or exchange) by its name in the row.
  void run(const QString& dialog) {
    if (dialog == "import") {
      press("importDataButton");
      waitFor(dialog + " with the keyboard", [&] { return fileDialogHasKeys("QQuickItem"); });
      key(Qt::Key_Escape);
      focusBackOn("importDataButton");
    } else if (dialog == "export") {
      press("exportDataButton");
      waitFor(dialog + " name field with the keyboard", [&] { return fileDialogHasKeys("QQuickTextField"); });
      key(Qt::Key_Return);
      waitFor(dialog + " saved", [&] { return QFile::exists(QDir::home().filePath("ganyu.txt")); });
      focusBackOn("exportDataButton");
    } else if (dialog == "replace question") {
      // Onto the file saved before: the question, cancelled, then the dialog again.
      press("exportDataButton");
      waitFor(dialog + " file dialog", [&] { return fileDialogHasKeys("QQuickTextField"); });
      key(Qt::Key_Return);
      waitFor(dialog + " shown", [&] { return opened("overwriteDialog") && hasKeys("overwriteDialog"); });
      key(Qt::Key_Escape);
      waitFor(dialog + " file dialog again",
              [&] { return !opened("overwriteDialog") && fileDialogHasKeys("QQuickItem"); });
      key(Qt::Key_Escape);
      focusBackOn("exportDataButton");
    } else if (dialog == "share") {
      auto* share = engine_.singletonInstance<qm::ShareBuild*>(qmlTypeId("Quillmere", 1, 0, "ShareBuild"));
      if (!share) giveUp("no share tools");
      emit share->showSimpleDialogs(QStringLiteral("7"));
      closeWithEscape("shareLinkDialog");
    } else {
      const QMap<QString, std::pair<QString, QString>> byKey = {
          {"weapon picker", {"weaponCard", "weaponPicker"}},
          {"set picker", {"setCardA", "setPickerA"}},
          {"sub-stat editor", {"subStats1", "subStatEditor"}},
          {"Panel Analysis", {"panelAnalysisButton", "panelAnalysisDialog"}},
      };
      if (!byKey.contains(dialog)) giveUp("no such dialog: " + dialog);
      // Its control's click: what opened it is not what this test is about.
      QQuickItem* control = apptest::findItem(window_->contentItem(), byKey[dialog].first);
      if (!control || !QMetaObject::invokeMethod(control, "clicked")) giveUp("no " + byKey[dialog].first);
      closeWithEscape(byKey[dialog].second);
    }
  }

 private:
  template <typename Check>
  void waitFor(const QString& step, Check check) {
    if (!QTest::qWaitFor(check, kBusyMachineWait)) {
      for (QQuickItem* i = window_->activeFocusItem(); i; i = i->parentItem())
        std::fprintf(stderr, "focus in: %s %s\n", i->metaObject()->className(), qPrintable(i->objectName()));
      giveUp(step);
    }
  }

  void key(Qt::Key k) { QTest::keyClick(window_, k); }

  // Reached as with Tab, pressed with Return.
  void press(const QString& objectName) {
    QQuickItem* control = apptest::findItem(window_->contentItem(), objectName);
    if (!control) giveUp("no " + objectName);
    control->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
  }

  // A dialog or exchange is over once the control that began it has the focus back.
  void focusBackOn(const QString& objectName) {
    waitFor("focus back on " + objectName, [&] {
      QQuickItem* focused = window_->activeFocusItem();
      return focused && !popupShown() &&
             (focused->objectName() == objectName ||
              (focused->parentItem() && focused->parentItem()->objectName() == objectName));
    });
  }

  bool opened(const QString& objectName) const {
    QObject* popup = window_->findChild<QObject*>(objectName);
    return popup && popup->property("opened").toBool();
  }

  void closeWithEscape(const QString& objectName) {
    waitFor(objectName + " shown", [&] { return opened(objectName); });
    window_->findChild<QObject*>(objectName)
        ->property("contentItem")
        .value<QQuickItem*>()
        ->forceActiveFocus();
    key(Qt::Key_Escape);
    waitFor(objectName + " gone", [&] {
      QObject* popup = window_->findChild<QObject*>(objectName);
      return !popup || !popup->property("visible").toBool();
    });
  }

  // Any dialog, also one still leaving.
  bool popupShown() const {
    for (QObject* popup : window_->findChildren<QObject*>())
      if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()) return true;
    return false;
  }

  // The keyboard's focus is on an item of that dialog or question, so a key goes to it.
  bool hasKeys(const QObject* popup) const {
    const auto* content = popup->property("contentItem").value<QQuickItem*>();
    // The content sits in the frame that also holds the header and footer.
    const QQuickItem* frame = content ? content->parentItem() : nullptr;
    const QQuickItem* focused = window_->activeFocusItem();
    return frame && focused && (frame == focused || frame->isAncestorOf(focused));
  }
  bool hasKeys(const QString& objectName) const {
    const QObject* popup = window_->findChild<QObject*>(objectName);
    return popup && hasKeys(popup);
  }

  // A file dialog has opened and taken the keyboard, the focus on an item of that class (the
  // save dialog's name field, for Return to save). On a busy machine the focus comes a while
  // after the dialog shows, and a key pressed before it goes elsewhere.
  bool fileDialogHasKeys(const char* focusedClass) const {
    const QQuickItem* focused = window_->activeFocusItem();
    if (!focused || !focused->inherits(focusedClass)) return false;
    for (QObject* popup : window_->findChildren<QObject*>())
      if (popup->inherits("QQuickFileDialogImpl") && popup->property("opened").toBool() && hasKeys(popup))
        return true;
    return false;
  }

  QQuickWindow* window_;
  QQmlEngine& engine_;
};

// As main() does, on the preferences file named in the environment: open the dialogs
// given, choose a character and a language, and close the window.
int runProgram(int argc, char* argv[]) {
  qInstallMessageHandler(printWarnings);
  QGuiApplication app(argc, argv);
  qm::configureApplication();
  qm::AppShell shell(std::make_unique<qm::SettingsPreferences>(qEnvironmentVariable(kPreferencesVariable)),
                     {});
  QQmlApplicationEngine engine;
  shell.attach(engine);
  engine.load(qm::AppShell::kMainQml);
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  QTimer::singleShot(0, window, [&] {
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window, kBusyMachineWait)) giveUp("window active");
    Driver driver(window, engine);
    for (const QString& dialog : qEnvironmentVariable(kRunVariable).split(',', Qt::SkipEmptyParts))
      driver.run(dialog);
    if (!shell.themes().setTheme(9) || !shell.localization().setLocale("ja_JP")) giveUp("preferences");
    window->close();
  });
  const int status = QGuiApplication::exec();
  return status;
}

}  // namespace

// --- The test: runs the child and reads what it left --------------------------------------

class AppCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void closesWithStatusZero_data() {
    QTest::addColumn<QString>("dialogs");
    QTest::newRow("none") << "";
    QTest::newRow("Export Data") << "export";
    QTest::newRow("Import Data") << "import";
    QTest::newRow("every dialog") << "weapon picker,set picker,sub-stat editor,Panel Analysis,share,"
                                     "import,export,replace question";
  }

  void closesWithStatusZero() {
    QFETCH(QString, dialogs);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString preferences = home.filePath("preferences.ini");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRunVariable, dialogs.isEmpty() ? "," : dialogs);
    environment.insert(kPreferencesVariable, preferences);
    // The save dialog starts, and saves, in the home folder.
    environment.insert("HOME", home.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    // Generous: it bounds a hang, not the program's speed.
    QVERIFY(program.waitForFinished(600000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable("crashed:\n" + errors));
    QVERIFY2(program.exitCode() != kWarned, qPrintable("warnings were printed:\n" + errors));
    QVERIFY2(program.exitCode() == 0,
             qPrintable(QString("status %1:\n%2").arg(program.exitCode()).arg(errors)));
    qm::SettingsPreferences written(preferences);
    QCOMPARE(written.value(qm::prefkeys::kSelectedThemeId).toInt(), 9);
    QCOMPARE(written.value(qm::prefkeys::kLocale).toString(), "ja_JP");
  }
};

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsSet(kRunVariable)) {
    const int status = runProgram(argc, argv);
    return status == 0 && warned ? kWarned : status;
  }
  QCoreApplication app(argc, argv);
  AppCloseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "appclose_test.moc"
