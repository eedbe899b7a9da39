// The keepers that reach into Qt's drawn file dialogs (the one that names the rows for a screen
// reader, the one that keeps the save dialog's name field the user's) while Qt changes what is
// under them. A long folder scrolled end to end in the dialogs of "Import Data" and "Export
// Data" on the real main page, then files renamed, made and removed with the dialog open or
// closed: every row is named by its file afterwards, and each row is connected to the keeper
// once, however often the list made and dropped rows (a connection made twice runs twice on
// every change, and each run connected again). An item Qt destroyed is never used: a keeper
// given another one follows it. Any QML warning fails the test.

#include <QAccessible>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

#include "exchange/app/filedialogrows.h"
#include "exchange/app/savenamefield.h"
#include "support/apptestsupport.h"
#include "support/connectioncount.h"

namespace {

// How long a wait for a file dialog may take, in ms: the dialog lists its folder on a thread
// of its own, which a loaded machine can hold up for seconds.
constexpr int kBusyMachineWait = 20000;
// Many times the rows a dialog shows.
constexpr int kFiles = 300;

// The rows the list holds now, shown or not.
QList<QQuickItem*> rowsOf(QQuickItem* list) {
  QList<QQuickItem*> rows;
  for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems())
    if (row->inherits("QQuickFileDialogDelegate")) rows << row;
  return rows;
}

// Each row of the list, shown or not, that has another number of connections than one from
// its file name to the keeper, as "file: count"; "no rows" when the list has none.
QString rowsNotConnectedOnce(QQuickItem* list, QObject* keeper) {
  const QList<QQuickItem*> rows = rowsOf(list);
  if (rows.isEmpty()) return "no rows";
  QStringList found;
  for (QQuickItem* row : rows) {
    const QMetaObject* type = row->metaObject();
    const QMetaMethod fileNameChanged = type->property(type->indexOfProperty("fileName")).notifySignal();
    const int count = apptest::connectionsBetween(row, fileNameChanged, keeper);
    if (count != 1) found << QString("%1: %2").arg(row->property("fileName").toString()).arg(count);
  }
  return found.join(", ");
}

// Each row that shows and whose spoken name is not its file's, as "file: spoken".
QString misnamedRows(QQuickItem* list) {
  QStringList misnamed;
  for (QQuickItem* row : rowsOf(list))
    if (row->isVisible() && apptest::spokenName(row) != row->property("fileName").toString())
      misnamed << row->property("fileName").toString() + ": " + apptest::spokenName(row);
  return misnamed.join(", ");
}

// Whether the list shows rows, each with the file the folder's model has at its place.
bool showsTheModel(QQuickItem* list) {
  auto* model = list->property("model").value<QObject*>();
  int shown = 0;
  for (QQuickItem* row : rowsOf(list)) {
    if (!row->isVisible()) continue;
    QVariant listed;
    QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariant, listed),
                              Q_ARG(int, row->property("index").toInt()), Q_ARG(QString, "fileName"));
    if (listed != row->property("fileName")) return false;
    ++shown;
  }
  return shown > 0;
}

// The files the folder's model lists, sorted by name.
QStringList listedFiles(QQuickItem* list) {
  auto* model = list->property("model").value<QObject*>();
  QStringList files;
  for (int i = 0; i < model->property("count").toInt(); ++i) {
    QVariant name;
    QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariant, name), Q_ARG(int, i),
                              Q_ARG(QString, "fileName"));
    files << name.toString();
  }
  files.sort();
  return files;
}

// Scrolls the list from its first row to its last and back, half a view at a time as a wheel
// does: the list makes rows as they come into view and drops them as they leave.
void scrollEndToEnd(QQuickItem* list) {
  const double step = list->height() / 2;
  QVERIFY(step > 0);
  const auto scrollUntil = [&](const char* end, double by) {
    for (int steps = 0; steps < 10 * kFiles && !list->property(end).toBool(); ++steps)
      list->setProperty("contentY", list->property("contentY").toDouble() + by);
    return list->property(end).toBool();
  };
  QVERIFY(scrollUntil("atYEnd", step));
  QQuickItem* last = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                            Q_ARG(int, list->property("count").toInt() - 1));
  QVERIFY2(last, "the last row was never made");
  QVERIFY(scrollUntil("atYBeginning", -step));
  QMetaObject::invokeMethod(list, "positionViewAtBeginning");
}

}  // namespace

class FileDialogKeepersTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid() && home_.isValid());
    previousHome_ = qgetenv("HOME");
    // A home of its own for each row: the folder the dialogs show starts empty.
    const QString home = home_.filePath(apptest::testName());
    qputenv("HOME", home.toLocal8Bit());
    QVERIFY(QDir(home).mkpath("Documents"));
    documents_.setPath(home + "/Documents");
    log_.start();
  }

  void cleanup() {
    standIn_.reset();
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
    qputenv("HOME", previousHome_);
  }

  void aLongFolderChangesUnderItsRows_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("closed");
    // The open dialog, then the save dialog.
    const std::pair<const char*, QString> dialogs[] = {{"Import Data", "importDataButton"},
                                                       {"Export Data", "exportDataButton"}};
    for (const auto& [caption, opener] : dialogs) {
      QTest::addRow("%s, dialog open", caption) << opener << false;
      QTest::addRow("%s, dialog closed", caption) << opener << true;
    }
  }

  // After the list was scrolled end to end, the folder changes: its first file renamed to
  // sort last moves every file a row up, a file made and one removed list the folder anew.
  // Each change costs the rows shown, each row stays named by its file and connected once,
  // and the app answers the keyboard; closed, the dialog opens again on the folder as it is.
  void aLongFolderChangesUnderItsRows() {
    QFETCH(QString, opener);
    QFETCH(bool, closed);
    for (int i = 0; i < kFiles; ++i) QVERIFY(makeFile(QString("build-%1.txt").arg(i, 3, 10, QChar('0'))));
    startApp();
    openDialog(item(opener));
    const QPointer<QQuickItem> list = shownList();
    QObject* keeper = keeperOf(list);
    QVERIFY(keeper);
    scrollEndToEnd(list);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(rowsNotConnectedOnce(list, keeper), QString());
    if (closed) closeDialog();

    const QList<std::function<bool()>> changes = {
        [&] {
          return QFile::rename(documents_.filePath("build-000.txt"), documents_.filePath("build-999.txt"));
        },
        [&] { return makeFile("build-000.txt"); },
        [&] { return QFile::remove(documents_.filePath("build-150.txt")); },
    };
    for (const auto& change : changes) {
      QVERIFY(change());
      QTRY_COMPARE_WITH_TIMEOUT(listedFiles(list), documents_.entryList(QDir::Files, QDir::Name),
                                kBusyMachineWait);
      if (!closed) {
        QTRY_VERIFY_WITH_TIMEOUT(showsTheModel(list), kBusyMachineWait);
        QCOMPARE(misnamedRows(list), QString());
      }
      QCOMPARE(rowsNotConnectedOnce(list, keeper), QString());
    }

    if (closed) {
      openDialog(item(opener));
      QCOMPARE(shownList(), list.data());
      QTRY_VERIFY_WITH_TIMEOUT(showsTheModel(list), kBusyMachineWait);
      QCOMPARE(misnamedRows(list), QString());
      QCOMPARE(rowsNotConnectedOnce(list, keeper), QString());
    }
    closeDialog();
  }

  // Given another list than the one it keeps, one that took the place of a list Qt destroyed,
  // the keeper of a dialog's rows names the new list's rows; until then the one it keeps
  // leaves the destroyed list alone.
  void aRowKeeperFollowsTheListItIsGiven() {
    QQuickWindow* window = loadStandIn();
    QVERIFY(window);
    const auto spokenRows = [](QQuickItem* list) {
      QStringList spoken;
      for (QQuickItem* row : rowsOf(list)) spoken << apptest::spokenName(row);
      spoken.sort();
      return spoken;
    };
    const QStringList files = {"a.txt", "b.txt", "c.txt"};

    QObject* dialog = window->property("dialog").value<QObject*>();
    QQuickItem* first = make(window, "rowList");
    qm::FileDialogRows* keeper = qm::FileDialogRows::of(dialog, first);
    QTRY_COMPARE_WITH_TIMEOUT(spokenRows(first), files, kBusyMachineWait);
    QCOMPARE(qm::FileDialogRows::of(dialog, first), keeper);

    delete first;
    // Keys and the focus reach the keeper through the window, which outlives the list.
    keeper->start(true);
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Down);

    QQuickItem* second = make(window, "rowList");
    keeper = qm::FileDialogRows::of(dialog, second);
    QTRY_COMPARE_WITH_TIMEOUT(spokenRows(second), files, kBusyMachineWait);
    QCOMPARE(dialog->findChildren<qm::FileDialogRows*>().size(), 1);
  }

  // The same for the keeper of the save dialog's name field: given another field than the
  // one Qt destroyed, it opens the new one on the proposed name, focused.
  void aNameFieldKeeperFollowsTheFieldItIsGiven() {
    QQuickWindow* window = loadStandIn();
    QVERIFY(window);
    QObject* dialog = window->property("dialog").value<QObject*>();
    QQuickItem* list = make(window, "rowList");
    QQuickItem* first = make(window, "nameField");
    QCOMPARE(qm::SaveNameField::of(dialog, first, list), qm::SaveNameField::of(dialog, first, list));

    delete first;
    QQuickItem* second = make(window, "nameField");
    qm::SaveNameField::of(dialog, second, list)->start();
    QCOMPARE(second->property("text").toString(), "build.txt");
    QVERIFY(second->hasActiveFocus());
    QCOMPARE(dialog->findChildren<qm::SaveNameField*>().size(), 1);
  }

 private:
  // A window with as much of a file dialog as the keepers use, and its items made on request
  // by make(); null when it did not load.
  QQuickWindow* loadStandIn() {
    standIn_ = std::make_unique<QQmlApplicationEngine>();
    standIn_->loadData(R"(
      import QtQuick
      import QtQuick.Controls
      import QtQuick.Dialogs.quickimpl as DialogsQuickImpl

      Window {
          width: 300
          height: 300
          visible: true

          property QtObject dialog: QtObject {
              property string fileName: "build.txt"
              signal selectedFileChanged(url selectedFile)
              signal currentFolderChanged(url currentFolder)
              signal closed()
          }
          property Component rowList: ListView {
              width: 300
              height: 200
              model: ["a.txt", "b.txt", "c.txt"]
              delegate: DialogsQuickImpl.FileDialogDelegate {
                  required property string modelData
                  property string fileName: modelData
                  width: 300
                  height: 40
              }
          }
          property Component nameField: TextField {
              y: 200
          }
      }
    )");
    if (standIn_->rootObjects().size() != 1) return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(standIn_->rootObjects().constFirst());
    apptest::showActive(window, QSize(300, 300));
    return window;
  }

  // A new item of the stand-in window, from its component of that name.
  static QQuickItem* make(QQuickWindow* window, const char* component) {
    auto* made = qobject_cast<QQuickItem*>(
        window->property(component).value<QQmlComponent*>()->create(qmlContext(window)));
    made->setParentItem(window->contentItem());
    return made;
  }

  void startApp() {
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {});
    QVERIFY(app_.window);
    apptest::showActive(app_.window, QSize(1000, 700));
  }

  bool makeFile(const QString& name) {
    QFile file(documents_.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write("{}") == 2;
  }

  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = apptest::findItem(app_.window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }

  // Tab to the button, Return on it, and the dialog open with its folder listed.
  void openDialog(QQuickItem* button) {
    for (int tabs = 0; tabs < 1000 && app_.window->activeFocusItem() != button; ++tabs)
      QTest::keyClick(app_.window, Qt::Key_Tab);
    QCOMPARE(app_.window->activeFocusItem(), button);
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(
        apptest::fileDialogShown(app_.window) && shownList() && shownList()->property("count").toInt() > 0,
        kBusyMachineWait);
  }

  // Escape, as a user who has seen enough: the app answers it.
  void closeDialog() {
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!apptest::fileDialogShown(app_.window), kBusyMachineWait);
  }

  // The folder list of the dialog that shows.
  QQuickItem* shownList() const {
    const QList<QQuickItem*> shown = apptest::shownItems(app_.window->contentItem(), "fileDialogListView");
    return shown.isEmpty() ? nullptr : shown.constFirst();
  }

  // The keeper of the rows of the dialog whose folder list this is.
  QObject* keeperOf(QQuickItem* list) const {
    for (auto* keeper : app_.window->findChildren<qm::FileDialogRows*>())
      if (keeper->parent()->property("contentItem").value<QQuickItem*>() == list) return keeper;
    return nullptr;
  }

  QTemporaryDir dir_;
  QTemporaryDir home_;
  QByteArray previousHome_;
  QDir documents_;
  apptest::RunningApp app_;
  std::unique_ptr<QQmlApplicationEngine> standIn_;
  apptest::LogCapture log_;
};

QTEST_MAIN(FileDialogKeepersTest)
#include "filedialogkeepers_test.moc"
