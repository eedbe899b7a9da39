// The rows of the file dialogs of "Import Data" and "Export Data" on the real main page, from
// the keyboard alone and as a screen reader reads them: a build file is opened with Return or
// Space on its row, a folder entered the same way, and every row says its file's name. Any
// QML warning fails the test.

#include <QAccessible>
#include <QQuickItem>
#include <QtTest>

#include "exchange/buildrecord.h"
#include "support/apptestsupport.h"

namespace {

// How long a wait for a file dialog may take, in ms: the dialog lists its folder on a thread
// of its own, which a loaded machine can hold up for seconds.
constexpr int kBusyMachineWait = 20000;

// Whether the item shows its keyboard focus mark.
bool marked(QQuickItem* item) {
  QQuickItem* mark = apptest::findItem(item, "focusMark");
  return mark && mark->isVisible();
}

// What a screen reader hears for an item: its accessible name.
QString spokenName(QQuickItem* item) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
  return node ? node->text(QAccessible::Name) : QString();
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
  // enters the folder, on its first row. The arrows move from row to row, and Tab comes back
  // to the rows after them.
  void aBuildIsImportedFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, throughFolder);
    QQuickItem* opener = item("importDataButton");
    openDialog(opener);
    if (throughFolder) {
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "older", kBusyMachineWait);
      QTRY_VERIFY(marked(app_.window->activeFocusItem()));
      QTest::keyClick(app_.window, Qt::Key_Down);
      QCOMPARE(focusedRowName(), "saved.txt");
      QVERIFY(marked(app_.window->activeFocusItem()));
      QTest::keyClick(app_.window, Qt::Key_Up);
      QCOMPARE(focusedRowName(), "older");
      // Round the dialog's Tab cycle, back into the rows on the row left.
      QTest::keyClick(app_.window, Qt::Key_Tab);
      QCOMPARE(focusedRowName(), "saved.txt");
      for (int tabs = 0; tabs < 100 && !focusedRowName().isEmpty(); ++tabs)
        QTest::keyClick(app_.window, Qt::Key_Tab);
      for (int tabs = 0; tabs < 100 && focusedRowName().isEmpty(); ++tabs)
        QTest::keyClick(app_.window, Qt::Key_Backtab);
      QCOMPARE(focusedRowName(), "saved.txt");
      QTest::keyClick(app_.window, Qt::Key_Up);
      QCOMPARE(focusedRowName(), "older");
      QTest::keyClick(app_.window, Qt::Key(key));
      QTRY_VERIFY_WITH_TIMEOUT(focusedRowName() == "old.txt", kBusyMachineWait);
      QTRY_VERIFY(marked(app_.window->activeFocusItem()));
    } else {
      tabToRow("saved.txt");
    }
    QTest::keyClick(app_.window, Qt::Key(key));
    QTRY_VERIFY(!fileDialogShown());
    QTRY_COMPARE((app_.shell->home().flush(), app_.shell->home().state().enemylv), throughFolder ? 66 : 77);
    QTRY_COMPARE(app_.window->activeFocusItem(), opener);
    QTRY_VERIFY(marked(opener));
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
    tabToRow("older");
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(spokenRows(), QStringList({"old.txt"}), kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY(!fileDialogShown());
  }

  // In the save dialog, Return on a file's row saves to that file, after the question
  // whether to replace it.
  void aFileChosenInTheSaveDialogIsReplacedAfterTheQuestion() {
    openDialog(item("exportDataButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!spokenRows().isEmpty(), kBusyMachineWait);
    tabToRow("saved.txt");
    QTest::keyClick(app_.window, Qt::Key_Return);
    QObject* question = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((question = app_.window->findChild<QObject*>("overwriteDialog")) &&
                                 question->property("opened").toBool(),
                             kBusyMachineWait);
    QTRY_COMPARE(app_.window->activeFocusItem(), item("overwriteReplaceButton"));
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY(!question->property("visible").toBool());
    QFile file(home_.filePath("Documents/saved.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
  }

 private:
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

  // Tab to the button, Return on it, and the dialog open with its folder listed.
  void openDialog(QQuickItem* button) {
    tabTo([&](QQuickItem* at) { return at == button; }, button->objectName());
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fileDialogShown() && list() && list()->property("count").toInt() > 0,
                             kBusyMachineWait);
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

  // What a screen reader hears on each row of the list, in order, once every row is there.
  QStringList spokenRows() const {
    QQuickItem* rows = list() ? list()->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!rows) return {};
    QMap<int, QString> spoken;
    for (QQuickItem* row : rows->childItems())
      if (row->isVisible() && row->inherits("QQuickFileDialogDelegate"))
        spoken.insert(row->property("index").toInt(), spokenName(row));
    if (spoken.size() != list()->property("count").toInt()) return {};
    return spoken.values();
  }

  void tabToRow(const QString& fileName) {
    tabTo([&](QQuickItem*) { return focusedRowName() == fileName; }, fileName);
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
