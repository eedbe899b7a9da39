// The rows of the file dialogs of "Import Data" and "Export Data" on the real main page, from
// the keyboard alone and as a screen reader reads them: a build file is opened with Return or
// Space on its row, a folder entered the same way, and every row says its file's name. The
// list is one stop of the Tab cycle, moved in with the arrows, Home, End and the page keys;
// every folder starts on a marked row (going up, on the folder left) or, when empty, on a
// marked control that works there. Each button of the folder bar is a stop too, shown whole
// when it takes the focus however deep the folder. Any QML warning fails the test.

#include <unistd.h>

#include <QAccessible>
#include <QQuickItem>
#include <QtTest>
#include <optional>

#include "exchange/buildrecord.h"
#include "shell/snackbarqueue.h"
#include "support/apptestsupport.h"

namespace {

// How long a wait for a file dialog may take, in ms: the dialog lists its folder on a thread
// of its own, which a loaded machine can hold up for seconds.
constexpr int kBusyMachineWait = 20000;
// Many times the rows a dialog shows.
constexpr int kManyFiles = 300;

// Whether the item shows its keyboard focus mark.
bool marked(QQuickItem* item) {
  QQuickItem* mark = apptest::findItem(item, "focusMark");
  return mark && mark->isVisible();
}

// Whether the item shows whole: within the window and within every item around it that clips
// what it holds. Half a pixel is left for positions rounded on their way to the scene.
bool shownWhole(QQuickItem* item) {
  const QRectF own = apptest::rectIn(item);
  const auto holds = [&](const QRectF& area) { return area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(own); };
  for (QQuickItem* around = item->parentItem(); around; around = around->parentItem())
    if (around->clip() && !holds(apptest::rectIn(around))) return false;
  return holds(QRectF(QPointF(), item->window()->size()));
}

}  // namespace

class FileDialogKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  // The documents folder: a build file and a folder that holds another.
  void init() {
    QVERIFY(dir_.isValid() && home_.isValid());
    previousHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    // A row before may have left a file in the folder's place.
    QFile::remove(home_.filePath("Documents"));
    QVERIFY(QDir(home_.filePath("Documents")).removeRecursively());
    QVERIFY(QDir(home_.path()).mkpath("Documents/older"));
    log_.start();
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {});
    QVERIFY(app_.window);
    writeBuild("Documents/saved.txt", 77);
    writeBuild("Documents/older/old.txt", 66);
    apptest::showActive(app_.window, QSize(1000, 700));
  }

  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
    qputenv("HOME", previousHome_);
  }

  void aBuildIsImportedFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    // Tab to the build file's row; or the arrows to the folder's row, the key on it, then the
    // key on the file inside.
    QTest::addColumn<bool>("throughFolder");
    QTest::newRow("Return on a file reached with Tab") << int(Qt::Key_Return) << false;
    QTest::newRow("Space on a file reached with Tab") << int(Qt::Key_Space) << false;
    QTest::newRow("Return on a folder, then on its file") << int(Qt::Key_Return) << true;
    QTest::newRow("Space on a folder, then on its file") << int(Qt::Key_Space) << true;
  }

  // Import Data opened with Return on its button: the key on a build file's row reads the
  // build, as Open does, and the focus is back on the button, marked. On a folder's row it
  // enters the folder, on its first row. The arrows move from row to row, and Tab round the
  // dialog comes back to the row left.
  void aBuildIsImportedFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, throughFolder);
    QQuickItem* opener = item("importDataButton");
    openDialog(opener);
    if (throughFolder) {
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "older", kBusyMachineWait);
      QTRY_VERIFY_WITH_TIMEOUT(marked(app_.window->activeFocusItem()), kBusyMachineWait);
      QTest::keyClick(app_.window, Qt::Key_Down);
      QCOMPARE(focusedRowName(), "saved.txt");
      QVERIFY(marked(app_.window->activeFocusItem()));
      QTest::keyClick(app_.window, Qt::Key_Up);
      QCOMPARE(focusedRowName(), "older");
      // Round the dialog's Tab cycle either way, back into the rows on the row left.
      QTest::keyClick(app_.window, Qt::Key_Down);
      for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(app_.window, tab);
        QCOMPARE(focusedRowName(), QString());
        for (int tabs = 0; tabs < 100 && focusedRowName().isEmpty(); ++tabs)
          QTest::keyClick(app_.window, tab);
        QCOMPARE(focusedRowName(), "saved.txt");
        QVERIFY(marked(app_.window->activeFocusItem()));
      }
      QTest::keyClick(app_.window, Qt::Key_Up);
      QCOMPARE(focusedRowName(), "older");
      QTest::keyClick(app_.window, Qt::Key(key));
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "old.txt", kBusyMachineWait);
      QTRY_VERIFY_WITH_TIMEOUT(marked(app_.window->activeFocusItem()), kBusyMachineWait);
    } else {
      goToRow("saved.txt");
    }
    QTest::keyClick(app_.window, Qt::Key(key));
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
    QTRY_COMPARE_WITH_TIMEOUT((app_.shell->home().flush(), app_.shell->home().state().enemylv),
                              throughFolder ? 66 : 77, kBusyMachineWait);
    QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), opener, kBusyMachineWait);
    QTRY_VERIFY_WITH_TIMEOUT(marked(opener), kBusyMachineWait);
  }

  void everyRowSaysItsName_data() {
    QTest::addColumn<QString>("opener");
    QTest::newRow("Import Data") << "importDataButton";
    QTest::newRow("Export Data") << "exportDataButton";
  }

  // A screen reader hears each row's file name, in the documents folder and in a folder
  // entered with Return, in the open and the save dialog alike.
  void everyRowSaysItsName() {
    QFETCH(QString, opener);
    openDialog(item(opener));
    QTRY_COMPARE_WITH_TIMEOUT(spokenRows(), QStringList({"older", "saved.txt"}), kBusyMachineWait);
    goToRow("older");
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(spokenRows(), QStringList({"old.txt"}), kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  // In the save dialog, Return on a file's row saves to that file, after the question
  // whether to replace it.
  void aFileChosenInTheSaveDialogIsReplacedAfterTheQuestion() {
    openDialog(item("exportDataButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!spokenRows().isEmpty(), kBusyMachineWait);
    goToRow("saved.txt");
    QTest::keyClick(app_.window, Qt::Key_Return);
    QObject* question = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((question = app_.window->findChild<QObject*>("overwriteDialog")) &&
                                 question->property("opened").toBool(),
                             kBusyMachineWait);
    QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), item("overwriteReplaceButton"),
                              kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!question->property("visible").toBool(), kBusyMachineWait);
    QFile file(home_.filePath("Documents/saved.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
  }

  void aChosenFileThatCannotBeReadIsReported_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("doubleClick");  // else Return
    QTest::addColumn<QString>("reason");
    QTest::newRow("removed before Return") << "removed" << false << "No such file or directory";
    QTest::newRow("removed before a double click") << "removed" << true << "No such file or directory";
    QTest::newRow("not the user's to read") << "mode 000" << false << "Permission denied";
  }

  // Return or a double click on the row of a build file that cannot be read by then: the
  // dialog closes, a red notice names the file, and the page stays as it was. Nothing else is
  // read in its place, not the file the dialog selected before (Qt's dialog keeps that one
  // when the chosen file has gone), and Return leaves Qt nothing to refuse.
  void aChosenFileThatCannotBeReadIsReported() {
    QFETCH(QString, fault);
    QFETCH(bool, doubleClick);
    QFETCH(QString, reason);
    if (fault == "mode 000" && ::geteuid() == 0) QSKIP("root reads a file whatever its mode");
    QQuickItem* opener = item("importDataButton");
    openDialog(opener);
    goToRow("saved.txt");
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT((app_.shell->home().flush(), app_.shell->home().state().enemylv), 77,
                              kBusyMachineWait);
    QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), opener, kBusyMachineWait);
    app_.shell->home().setState([](qm::MyHomePageState& s) { s.enemylv = 5; });
    app_.shell->home().flush();
    const std::string before = qm::exportdata(app_.shell->home().state());
    writeBuild("Documents/chosen.txt", 90);
    openDialog(opener, 3);
    goToRow("chosen.txt");
    log_.messages.clear();

    // At once: the list still shows the file's row.
    const QString chosen = home_.filePath("Documents/chosen.txt");
    if (fault == "removed") QVERIFY(QFile::remove(chosen));
    if (fault == "mode 000") QVERIFY(QFile::setPermissions(chosen, {}));
    if (doubleClick) {
      QQuickItem* row = app_.window->activeFocusItem();
      QTest::mouseDClick(app_.window, Qt::LeftButton, {},
                         row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
      // Qt's dialog selects the row at the first click, before any code of ours hears of the
      // choice, and refuses the file there and again at the double click, saying so each time
      // (the text after the dialog's place in the page).
      const QString refused =
          QString("QML FileDialog: Cannot set %1 as a selected file because it doesn't exist").arg(chosen);
      const qsizetype said = log_.warnings.removeIf([&](const QString& line) {
        return line.startsWith("qrc:/qt/qml/Quillmere/BuildFileDialogs.qml:") &&
               line.endsWith(": " + refused);
      });
      QCOMPARE(said, 2);
    } else {
      QTest::keyClick(app_.window, Qt::Key_Return);
    }

    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
    qm::SnackBarQueue* notices = qm::SnackBarQueue::of(app_.engine.get());
    QTRY_COMPARE_WITH_TIMEOUT(notices->current(), "Could not read the file chosen.txt: " + reason,
                              kBusyMachineWait);
    QCOMPARE(notices->color(), qm::SnackBarQueue::kRed);
    app_.shell->home().flush();
    QCOMPARE(qm::exportdata(app_.shell->home().state()), before);
    QCOMPARE(log_.messages.filter("Reading a build text"), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), opener, kBusyMachineWait);
  }

  void theListIsOneStopOfTheTabCycle_data() { addWindowSizeRows(); }

  // In a folder of many files the arrows, Home, End, Page Up and Page Down move the marked
  // row, which shows whole; Tab and Backtab leave the list for the controls after and before
  // it in reading order, and come back to the row left in a few presses.
  void theListIsOneStopOfTheTabCycle() {
    QFETCH(QSize, size);
    apptest::showActive(app_.window, size);
    constexpr int kFiles = 120;
    for (int i = 1; i <= kFiles; ++i)
      writeBuild(QString("Documents/file %1.txt").arg(i, 4, 10, QChar('0')), 70);
    openDialog(item("importDataButton"));
    const int last = kFiles + 1;  // with "older" and "saved.txt"
    QTRY_COMPARE_WITH_TIMEOUT(list()->property("count").toInt(), last + 1, kBusyMachineWait);
    QTRY_COMPARE_WITH_TIMEOUT(focusedRowIndex(), 0, kBusyMachineWait);
    // A page: the rows that show whole at the top of the list.
    const int page = rowsShownWhole();
    QVERIFY(page > 1 && 2 * page < last);
    const QList<std::pair<Qt::Key, int>> moves = {
        {Qt::Key_End, last},      {Qt::Key_Home, 0},
        {Qt::Key_PageDown, page}, {Qt::Key_PageDown, 2 * page},
        {Qt::Key_PageUp, page},   {Qt::Key_Down, page + 1},
        {Qt::Key_Up, page},       {Qt::Key_End, last},
        {Qt::Key_PageDown, last}, {Qt::Key_PageUp, last - page},
    };
    for (const auto& [key, row] : moves) {
      QTest::keyClick(app_.window, key);
      QCOMPARE(focusedRowIndex(), row);
      QQuickItem* focused = app_.window->activeFocusItem();
      QVERIFY(marked(focused));
      QVERIFY(apptest::shownWhole(apptest::rectIn(focused, list()), list()));
    }
    const int left = last - page;
    // After the list its filter; before it the folder bar, ending on the folder shown.
    QTest::keyClick(app_.window, Qt::Key_Tab);
    QVERIFY(app_.window->activeFocusItem()->inherits("QQuickComboBox"));
    QVERIFY(marked(app_.window->activeFocusItem()));
    QTest::keyClick(app_.window, Qt::Key_Backtab);
    QCOMPARE(focusedRowIndex(), left);
    QTest::keyClick(app_.window, Qt::Key_Backtab);
    QCOMPARE(app_.window->activeFocusItem()->property("text").toString(), "Documents");
    QVERIFY(marked(app_.window->activeFocusItem()));
    // Round the whole cycle, each way: a few controls and the list once.
    for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
      int presses = 0;
      do {
        QTest::keyClick(app_.window, tab);
        ++presses;
      } while (presses < 50 && app_.window->activeFocusItem()->property("text").toString() != "Documents");
      QVERIFY2(presses < 15, qPrintable(QString("%1 presses round the dialog").arg(presses)));
    }
    QTest::keyClick(app_.window, Qt::Key_Tab);
    QCOMPARE(focusedRowIndex(), left);
    QVERIFY(marked(app_.window->activeFocusItem()));
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  // In the save dialog a typed name outlives a change in the folder, the proposed file there
  // too: the name field keeps the name and the focus, and Return saves under it.
  void aTypedNameOutlivesAChangeInTheFolder() {
    writeBuild("Documents/ganyu.txt", 70);
    // The dialog opens on the field, and then lists its folder anew: the model's status changes
    // from the moment the field takes the focus are that listing's, Loading and then Ready.
    std::unique_ptr<QSignalSpy> listing;
    QObject fieldWatch;
    connect(app_.window, &QQuickWindow::activeFocusItemChanged, &fieldWatch, [&] {
      QQuickItem* at = app_.window->activeFocusItem();
      if (!listing && at && at->objectName() == "fileNameTextField" && list())
        listing = std::make_unique<QSignalSpy>(list()->property("model").value<QObject*>(),
                                               SIGNAL(statusChanged()));
    });
    openDialog(item("exportDataButton"), 3);
    QVERIFY(listing && listing->isValid());
    QObject* model = list()->property("model").value<QObject*>();
    constexpr int kReady = 1;  // FolderListModel.Ready
    QTRY_VERIFY_WITH_TIMEOUT(listing->count() >= 2 && model->property("status").toInt() == kReady,
                             kBusyMachineWait);
    QQuickItem* field = item("fileNameTextField");
    QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), field, kBusyMachineWait);
    for (const char key : {'m', 'i', 'n', 'e'}) QTest::keyClick(app_.window, key);
    QCOMPARE(field->property("text").toString(), "mine");
    writeBuild("Documents/download.txt", 70);
    QTRY_VERIFY_WITH_TIMEOUT(listed("download.txt"), kBusyMachineWait);
    QVERIFY(apptest::nextFrame(app_.window));
    QCOMPARE(field->property("text").toString(), "mine");
    QCOMPARE(app_.window->activeFocusItem(), field);
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath("Documents/mine.txt")), kBusyMachineWait);
  }

  void theFolderBarIsReadFolderByFolder_data() { addWindowSizeRows(); }

  // In a folder so deep that the folder bar shows only the end of its path, Tab and Backtab
  // go round the whole dialog through the up button and each folder's button once, from the
  // root's to the folder shown, as the bar lays them out and not as it has scrolled them; each
  // stop shows whole, marked, as it takes the focus.
  void theFolderBarIsReadFolderByFolder() {
    QFETCH(QSize, size);
    apptest::showActive(app_.window, size);
    QStringList path;
    for (int level = 1; level <= 8; ++level) path << QString("a-long-folder-name-%1").arg(level);
    path << "deep nested";
    QVERIFY(QDir(home_.filePath("Documents")).mkpath(path.join('/')));
    writeBuild("Documents/" + path.join('/') + "/deep.txt", 60);
    openDialog(item("importDataButton"), 3);
    goToRow(path.constFirst());
    for (const QString& folder : path) {
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == folder, kBusyMachineWait);
      QTest::keyClick(app_.window, Qt::Key_Return);
    }
    QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "deep.txt", kBusyMachineWait);
    QQuickItem* up = upButton();
    QVERIFY(up);
    QQuickItem* bar = up->parentItem();
    auto* crumbs = bar->property("contentItem").value<QQuickItem*>();
    QVERIFY(crumbs && crumbs->property("contentWidth").toReal() > crumbs->width());
    const QStringList folders =
        QStringList{"/"} +
        QDir(home_.filePath("Documents/" + path.join('/'))).absolutePath().split('/', Qt::SkipEmptyParts);
    for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Backtab}) {
      QStringList reached;
      int presses = 0;
      do {
        QTest::keyClick(app_.window, tab);
        // As drawn: the list may move its items again as it lays them out for the frame.
        QVERIFY(apptest::nextFrame(app_.window));
        QQuickItem* at = app_.window->activeFocusItem();
        const QString name = at == up ? "up" : at->property("text").toString();
        QVERIFY2(
            shownWhole(at),
            qPrintable(QString("%1 does not show whole, at x %2").arg(name).arg(apptest::rectIn(at).x())));
        QVERIFY2(marked(at), qPrintable(name + " is not marked"));
        if (bar->isAncestorOf(at)) reached << name;
      } while (++presses < 50 && focusedRowName() != "deep.txt");
      QStringList inOrder = QStringList{"up"} + folders;
      if (tab == Qt::Key_Backtab) std::reverse(inOrder.begin(), inOrder.end());
      QCOMPARE(reached.join(" | "), inOrder.join(" | "));
    }
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  void everyFolderStartsOnAMarkedRow_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("up");  // how the folder is left
    for (const char* opener : {"importDataButton", "exportDataButton"})
      for (const char* up : {"Alt+Up", "up button", "folder bar"})
        QTest::addRow("%s, %s", opener, up) << opener << up;
  }

  // A folder entered with Return on its row starts on its first row, marked, whichever row was
  // left there the time before; going up, by any way, lands on the row of the folder left,
  // marked and current, so that Return enters it again. Opened again, the dialog starts on its
  // first row (the save dialog on its name field). The list sorts "Alpha.txt" first, where Qt
  // counts the folders first.
  void everyFolderStartsOnAMarkedRow() {
    QFETCH(QString, opener);
    QFETCH(QString, up);
    writeBuild("Documents/Alpha.txt", 55);
    writeBuild("Documents/older/older still.txt", 44);
    openDialog(item(opener), 3);
    for (int round = 1; round <= 2; ++round) {
      goToRow("older");
      if (QTest::currentTestFailed()) return;
      QTest::keyClick(app_.window, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "old.txt", kBusyMachineWait);
      QVERIFY2(marked(app_.window->activeFocusItem()), qPrintable(QString("round %1").arg(round)));
      QTest::keyClick(app_.window, Qt::Key_End);
      QCOMPARE(focusedRowName(), "older still.txt");
      if (up == "Alt+Up") {
        QTest::keyClick(app_.window, Qt::Key_Up, Qt::AltModifier);
      } else {
        QQuickItem* control = up == "up button" ? upButton() : folderButton("Documents");
        QVERIFY(control);
        tabTo([&](QQuickItem* at) { return at == control; }, up);
        if (QTest::currentTestFailed()) return;
        QVERIFY(marked(control));
        QTest::keyClick(app_.window, Qt::Key_Return);
      }
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "older", kBusyMachineWait);
      QVERIFY2(marked(app_.window->activeFocusItem()), qPrintable(QString("round %1").arg(round)));
      QCOMPARE(list()->property("currentIndex").toInt(), focusedRowIndex());
    }
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "old.txt", kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_End);
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
    openDialog(item(opener), 3);
    if (opener == "importDataButton")
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowIndex() == 0, kBusyMachineWait);
    else
      QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), item("fileNameTextField"), kBusyMachineWait);
    QVERIFY(marked(app_.window->activeFocusItem()));
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  // A folder entered with a double click starts on its row as well, without the mark the
  // keyboard's focus has, even in a dialog opened from the keyboard.
  void aFolderEnteredByThePointerStartsUnmarked() {
    openDialog(item("importDataButton"), 2);
    QTRY_VERIFY_WITH_TIMEOUT(marked(app_.window->activeFocusItem()), kBusyMachineWait);
    QQuickItem* older = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((older = shownItem([](QQuickItem* at) {
                                return at->inherits("QQuickFileDialogDelegate") &&
                                       at->property("fileName") == "older";
                              })),
                             kBusyMachineWait);
    QTest::mouseDClick(app_.window, Qt::LeftButton, {}, older->mapToScene(QPointF(20, 10)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "old.txt", kBusyMachineWait);
    QVERIFY(!marked(app_.window->activeFocusItem()));
    // The keyboard's next move shows it again.
    QTest::keyClick(app_.window, Qt::Key_Up, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "older", kBusyMachineWait);
    QVERIFY(marked(app_.window->activeFocusItem()));
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  void anEmptyFolderStartsOnAControlThatWorks_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("opensThere");  // the documents folder is empty; else "empty" is entered
    QTest::addColumn<QString>("locale");
    QTest::newRow("Import Data, an empty folder entered") << "importDataButton" << false << "en";
    QTest::newRow("Import Data on an empty folder") << "importDataButton" << true << "en";
    QTest::newRow("Import Data on an empty folder, in Japanese") << "importDataButton" << true << "ja_JP";
    QTest::newRow("Export Data, an empty folder entered") << "exportDataButton" << false << "en";
    QTest::newRow("Export Data on an empty folder") << "exportDataButton" << true << "en";
  }

  // With no row to start on, the open dialog starts on its up button, marked and named in
  // the user's language by Qt's own catalogue, and Return on it goes up onto the folder
  // left; the save dialog on its name field, marked, and Return saves there.
  void anEmptyFolderStartsOnAControlThatWorks() {
    QFETCH(QString, opener);
    QFETCH(bool, opensThere);
    QFETCH(QString, locale);
    QVERIFY(app_.shell->localization().setLocale(locale));
    QDir documents(home_.filePath("Documents"));
    if (opensThere) {
      QVERIFY(documents.removeRecursively() && documents.mkpath("."));
    } else {
      // Sorted first, where Qt counts the folders first.
      writeBuild("Documents/Alpha.txt", 55);
      QVERIFY(documents.mkpath("empty"));
    }
    openDialog(item(opener), opensThere ? 0 : 4);
    const QString emptyFolder = opensThere ? "Documents" : "empty";
    if (!opensThere) {
      goToRow("empty");
      if (QTest::currentTestFailed()) return;
      QTest::keyClick(app_.window, Qt::Key_Return);
    }
    if (opener == "importDataButton") {
      QQuickItem* up = upButton();
      QVERIFY(up);
      QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), up, kBusyMachineWait);
      QVERIFY(marked(up));
      QCOMPARE(apptest::spokenName(up), locale == "en" ? "Parent Directory" : "親ディレクトリ");
      QTest::keyClick(app_.window, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == emptyFolder, kBusyMachineWait);
      QVERIFY(marked(app_.window->activeFocusItem()));
      QTest::keyClick(app_.window, Qt::Key_Escape);
    } else {
      QQuickItem* field = item("fileNameTextField");
      QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), field, kBusyMachineWait);
      QVERIFY(marked(field));
      QTest::keyClick(app_.window, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(
          QFile::exists(documents.filePath(opensThere ? "ganyu.txt" : "empty/ganyu.txt")), kBusyMachineWait);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  void theKeyboardKeepsItsPlaceWhileTheFolderChanges_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("start");    // where the focus is: End, Home, or Down so many times
    QTest::addColumn<QString>("change");   // what happens to the folder shown, or the wheel over it
    QTest::addColumn<QString>("landsOn");  // the file focused after it; empty: the empty-folder stop
    const struct {
      const char* name;
      const char* start;
      const char* change;
      const char* landsOn;
    } cases[] = {
        {"a file made, the focus at the end", "End", "make new.txt", "saved.txt"},
        {"a file made above, the focus at the top", "Home", "make Aaa.txt", "file 0001.txt"},
        {"the focused file removed, in the middle", "40", "remove file 0041.txt", "file 0042.txt"},
        {"the focused file renamed, in the middle", "40", "rename file 0041.txt", "file 0042.txt"},
        {"a file removed above the focus", "40", "remove file 0001.txt", "file 0041.txt"},
        {"the folder removed", "8", "remove the folder", ""},
        {"the folder replaced by a file", "8", "replace the folder", ""},
        {"the folder made unreadable", "8", "close the folder", ""},
        {"the wheel", "8", "wheel", "a row in view"},
    };
    for (const char* opener : {"importDataButton", "exportDataButton"})
      for (const auto& row : cases)
        QTest::addRow("%s, %s", opener, row.name) << opener << row.start << row.change << row.landsOn;
  }

  // In a folder of 300 files the keyboard is on a row when the folder changes from outside or
  // the wheel scrolls the list: the list goes on showing its rows, and the keyboard lands on the
  // file it was on, or on the one that took its place, marked and in view, and moves on from it.
  // A folder that went or cannot be read lands as an empty one does.
  void theKeyboardKeepsItsPlaceWhileTheFolderChanges() {
    QFETCH(QString, opener);
    QFETCH(QString, start);
    QFETCH(QString, change);
    QFETCH(QString, landsOn);
    if (change == "close the folder" && geteuid() == 0) QSKIP("root reads a folder whatever its mode");
    QDir documents(home_.filePath("Documents"));
    for (int i = 1; i <= kManyFiles; ++i)
      writeBuild(QString("Documents/file %1.txt").arg(i, 4, 10, QChar('0')), 70);
    openDialog(item(opener), kManyFiles + 2);
    tabTo([&](QQuickItem*) { return focusedRowIndex() >= 0; }, "the list");
    if (start == "End" || start == "Home") {
      QTest::keyClick(app_.window, start == "End" ? Qt::Key_End : Qt::Key_Home);
    } else {
      QTest::keyClick(app_.window, Qt::Key_Home);
      for (int down = start.toInt(); down > 0; --down) QTest::keyClick(app_.window, Qt::Key_Down);
    }
    QVERIFY(marked(app_.window->activeFocusItem()));
    const int count = list()->property("count").toInt();
    const int shownBefore = rowsShownWhole();
    QVERIFY(shownBefore > 2);
    const QString what = change.section(' ', 0, 0);
    const QString file = change.section(' ', 1);
    if (what == "make") {
      writeBuild("Documents/" + file, 70);
    } else if (what == "remove" && file != "the folder") {
      QVERIFY(documents.remove(file));
    } else if (what == "rename") {
      QVERIFY(documents.rename(file, "zzz.txt"));
    } else if (change == "remove the folder" || change == "replace the folder") {
      QVERIFY(documents.removeRecursively());
      if (change == "replace the folder") writeBuild("Documents", 70);
    } else if (change == "close the folder") {
      QVERIFY(QFile::setPermissions(documents.path(), {}));
    }
    if (change == "wheel") {
      // Half a view at a time, as the wheel scrolls, until the row is far out of view.
      const double from = list()->property("contentY").toDouble();
      const double far = from + 4 * list()->height();
      // Eight steps get there; a list pulled back each frame never would.
      for (int step = 0; list()->property("contentY").toDouble() < far; ++step) {
        QVERIFY2(step < 40,
                 qPrintable(QString("after %1 steps of half a view the list is at %2, from %3 towards %4")
                                .arg(step)
                                .arg(list()->property("contentY").toDouble())
                                .arg(from)
                                .arg(far)));
        list()->setProperty("contentY", list()->property("contentY").toDouble() + list()->height() / 2);
        QVERIFY(apptest::nextFrame(app_.window));
      }
    } else if (what == "make" || what == "rename") {
      QTRY_VERIFY_WITH_TIMEOUT(listed(what == "make" ? file : "zzz.txt"), kBusyMachineWait);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(list()->property("count").toInt() < count, kBusyMachineWait);
    }
    QQuickItem* focused = nullptr;
    if (landsOn.isEmpty()) {
      QCOMPARE(list()->property("count").toInt(), 0);
      focused = opener == "importDataButton" ? upButton() : item("fileNameTextField");
      QTRY_COMPARE_WITH_TIMEOUT(app_.window->activeFocusItem(), focused, kBusyMachineWait);
      QVERIFY(marked(focused));
    } else if (change == "wheel") {
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowIndex() > start.toInt() + rowsShownWhole(), kBusyMachineWait);
      focused = app_.window->activeFocusItem();
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(focusedRowName(), landsOn, kBusyMachineWait);
      focused = app_.window->activeFocusItem();
    }
    if (change == "close the folder")
      QVERIFY(
          QFile::setPermissions(documents.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (!landsOn.isEmpty()) {
      QVERIFY(marked(focused));
      QVERIFY(apptest::shownWhole(apptest::rectIn(focused, list()), list()));
      // The list shows the folder's rows, as many as ever, once it has laid them out again.
      QTRY_COMPARE_WITH_TIMEOUT(rowsShownWhole(), shownBefore, kBusyMachineWait);
      const int at = focusedRowIndex();
      QTest::keyClick(app_.window, Qt::Key_Up);
      QCOMPARE(focusedRowIndex(), at - 1);
      QTest::keyClick(app_.window, Qt::Key_End);
      QCOMPARE(focusedRowIndex(), list()->property("count").toInt() - 1);
    }
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

  void aDialogOpensOnWhatIsOnDisk_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("change");  // what happened to the folder since the dialog last showed it
    for (const char* opener : {"importDataButton", "exportDataButton"})
      for (const char* change : {"none, the first opening", "removed and made again", "filled in bursts"})
        QTest::addRow("%s, %s", opener, change) << opener << change;
  }

  // Opened from the keyboard on a folder of 300 files, the dialog lists what is on disk, however
  // the folder changed while the dialog showed it (removed and made again with its files, which
  // Qt's watcher no longer sees; files made in bursts, of which Qt's model may miss some): the
  // open dialog lands on its first row, marked, once that listing is there, and not before.
  void aDialogOpensOnWhatIsOnDisk() {
    QFETCH(QString, opener);
    QFETCH(QString, change);
    QDir documents(home_.filePath("Documents"));
    const auto makeFiles = [&](int from, int to) {
      for (int i = from; i <= to; ++i)
        writeBuild(QString("Documents/file %1.txt").arg(i, 4, 10, QChar('0')), 70);
    };
    makeFiles(1, kManyFiles);
    if (change != "none, the first opening") {
      openDialog(item(opener), kManyFiles + 2);
      if (change == "removed and made again") {
        QVERIFY(documents.removeRecursively());
        QTRY_COMPARE_WITH_TIMEOUT(list()->property("count").toInt(), 0, kBusyMachineWait);
        QVERIFY(documents.mkpath("older"));
        writeBuild("Documents/saved.txt", 77);
        makeFiles(1, kManyFiles);
      } else {
        constexpr int kBurst = 50;
        for (int first = kManyFiles + 1; first <= kManyFiles + 8 * kBurst; first += kBurst) {
          const int count = list()->property("count").toInt();
          makeFiles(first, first + kBurst - 1);
          QTRY_VERIFY_WITH_TIMEOUT(list()->property("count").toInt() > count, kBusyMachineWait);
        }
      }
      QTest::keyClick(app_.window, Qt::Key_Escape);
      QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
    }
    QStringList onDisk = documents.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    onDisk.sort(Qt::CaseInsensitive);
    // What the list holds the moment the focus first lands in the dialog, on a row or on the
    // up button.
    std::optional<QStringList> listedAtLanding;
    QObject landingWatch;
    connect(app_.window, &QQuickWindow::activeFocusItemChanged, &landingWatch, [&] {
      if (!listedAtLanding && fileDialogShown() && list() &&
          (focusedRowIndex() >= 0 || app_.window->activeFocusItem() == upButton()))
        listedAtLanding = listedFiles();
    });
    openDialog(item(opener), 0);
    if (opener == "importDataButton") {
      // The focus lands once the folder is listed as it is on disk, and where it lands first
      // is where it stays: on the first row.
      QTRY_VERIFY_WITH_TIMEOUT(listedAtLanding.has_value(), kBusyMachineWait);
      QCOMPARE(*listedAtLanding, onDisk);
      QCOMPARE(listedFiles(), onDisk);
      QCOMPARE(focusedRowIndex(), 0);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(listedFiles(), onDisk, kBusyMachineWait);
      QCOMPARE(app_.window->activeFocusItem(), item("fileNameTextField"));
    }
    QVERIFY(marked(app_.window->activeFocusItem()));
    // The folder is watched again: a file made now is listed too.
    writeBuild("Documents/new.txt", 70);
    QTRY_VERIFY_WITH_TIMEOUT(listed("new.txt"), kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!fileDialogShown(), kBusyMachineWait);
  }

 private:
  // The window sizes the page is made for.
  static void addWindowSizeRows() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1000x700") << QSize(1000, 700);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
  }

  void writeBuild(const QString& path, int enemyLevel) {
    qm::MyHomePageState build = app_.shell->home().state();
    build.enemylv = enemyLevel;
    QFile file(home_.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(qm::exportdata(build)));
  }

  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = apptest::findItem(app_.window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }

  // Tab to the button, Return on it, and the dialog open with its folder listed: at least
  // `rows` rows.
  void openDialog(QQuickItem* button, int rows = 1) {
    tabTo([&](QQuickItem* at) { return at == button; }, button->objectName());
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fileDialogShown() && list() && list()->property("count").toInt() >= rows,
                             kBusyMachineWait);
  }

  // The up button of the dialog shown, beside its folder bar; null when there is none.
  QQuickItem* upButton() const {
    QQuickItem* bar = shownItem([](QQuickItem* at) { return at->inherits("QQuickFolderBreadcrumbBar"); });
    return bar ? bar->property("upButton").value<QQuickItem*>() : nullptr;
  }

  // The button of the folder bar that names the folder; null when there is none.
  QQuickItem* folderButton(const QString& folder) const {
    return shownItem([&](QQuickItem* at) {
      return at->inherits("QQuickButton") && at->property("text").toString() == folder;
    });
  }

  // The first shown item of the page or its dialogs that passes the test.
  template <typename Test>
  QQuickItem* shownItem(const Test& test, QQuickItem* root = nullptr) const {
    if (!root) root = app_.window->contentItem();
    if (!root->isVisible()) return nullptr;
    if (test(root)) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* found = shownItem(test, child)) return found;
    return nullptr;
  }

  bool fileDialogShown() const { return apptest::fileDialogShown(app_.window); }

  // The folder list of the dialog that shows.
  QQuickItem* list() const {
    const QList<QQuickItem*> shown = apptest::shownItems(app_.window->contentItem(), "fileDialogListView");
    return shown.isEmpty() ? nullptr : shown.constFirst();
  }

  // The file name of the row with the keyboard's focus; empty when no row has it.
  QString focusedRowName() const {
    QQuickItem* at = app_.window->activeFocusItem();
    return at && at->inherits("QQuickFileDialogDelegate") ? at->property("fileName").toString() : QString();
  }
  int focusedRowIndex() const {
    QQuickItem* at = app_.window->activeFocusItem();
    return at && at->inherits("QQuickFileDialogDelegate") ? at->property("index").toInt() : -1;
  }

  // What a screen reader hears on each row of the list, in order, once every row is there.
  QStringList spokenRows() const {
    QQuickItem* rows = list() ? list()->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!rows) return {};
    QMap<int, QString> spoken;
    for (QQuickItem* row : rows->childItems())
      if (row->isVisible() && row->inherits("QQuickFileDialogDelegate"))
        spoken.insert(row->property("index").toInt(), apptest::spokenName(row));
    if (spoken.size() != list()->property("count").toInt()) return {};
    return spoken.values();
  }

  // Whether the folder's model lists the file of the documents folder.
  bool listed(const QString& fileName) const {
    int at = -1;
    QMetaObject::invokeMethod(list()->property("model").value<QObject*>(), "indexOf", Q_RETURN_ARG(int, at),
                              Q_ARG(QUrl, QUrl::fromLocalFile(home_.filePath("Documents/" + fileName))));
    return at >= 0;
  }

  // The names of the files the folder's model lists, in its order but for case.
  QStringList listedFiles() const {
    auto* model = list()->property("model").value<QObject*>();
    QStringList names;
    for (int i = 0; i < list()->property("count").toInt(); ++i) {
      QVariant name;
      QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariant, name), Q_ARG(int, i),
                                Q_ARG(QString, "fileName"));
      names << name.toString();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
  }

  // How many rows show whole in the list, each with the file the folder's model has at its
  // place; -1 when one shows another.
  int rowsShownWhole() const {
    auto* model = list()->property("model").value<QObject*>();
    int shown = 0;
    for (QQuickItem* row : list()->property("contentItem").value<QQuickItem*>()->childItems()) {
      if (!row->isVisible() || !row->inherits("QQuickFileDialogDelegate") ||
          !apptest::shownWhole(apptest::rectIn(row, list()), list()))
        continue;
      QVariant listed;
      QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariant, listed),
                                Q_ARG(int, row->property("index").toInt()), Q_ARG(QString, "fileName"));
      if (listed != row->property("fileName")) return -1;
      ++shown;
    }
    return shown;
  }

  // Into the list with Tab, then down from its first row to the file's.
  void goToRow(const QString& fileName) {
    tabTo([&](QQuickItem*) { return focusedRowIndex() >= 0; }, "the list");
    QTest::keyClick(app_.window, Qt::Key_Home);
    for (int rows = list()->property("count").toInt(); rows > 0 && focusedRowName() != fileName; --rows)
      QTest::keyClick(app_.window, Qt::Key_Down);
    QCOMPARE(focusedRowName(), fileName);
  }

  template <typename Reached>
  void tabTo(const Reached& reached, const QString& what) {
    const auto at = [&] { return app_.window->activeFocusItem() && reached(app_.window->activeFocusItem()); };
    for (int tabs = 0; tabs < 1000 && !at(); ++tabs) QTest::keyClick(app_.window, Qt::Key_Tab);
    QVERIFY2(at(), qPrintable(what + " is not reached with Tab"));
  }

  QTemporaryDir dir_;
  QTemporaryDir home_;
  QByteArray previousHome_;
  apptest::RunningApp app_;
  apptest::LogCapture log_;
};

QTEST_MAIN(FileDialogKeysTest)
#include "filedialogkeys_test.moc"
