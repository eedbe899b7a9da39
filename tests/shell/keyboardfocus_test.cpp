// The keyboard's focus on the real main page in a 1000 by 700 window, driven with real key
// presses and wheel events: the wheel scrolls the page away from the focused control, Tab
// walks the sub-stat editor's rows in order cycle after cycle, and a control that opened a
// dialog from the keyboard has the focus back, with its mark, when the dialog closes. Any
// QML warning fails the test.

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QWheelEvent>
#include <QtTest>

#include "exchange/buildrecord.h"
#include "shell/snackbarqueue.h"
#include "support/apptestsupport.h"

namespace {

// How long a wait for a file dialog's exchange may take, in ms: the dialog lists its folder on
// a thread of its own, which a loaded machine can hold up for seconds.
constexpr int kBusyMachineWait = 20000;

// The row of the sub-stat editor that holds an item, by its caption: the item itself when
// it is none of the editor's.
QString editorRowOf(QQuickItem* item) {
  for (QQuickItem* at = item; at; at = at->parentItem())
    if (at->metaObject()->indexOfProperty("caption") >= 0 && at->metaObject()->indexOfProperty("row") >= 0)
      return at->property("caption").toString();
  return item->metaObject()->className();
}

}  // namespace

class KeyboardFocusTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {});
    QVERIFY(app_.window);
    apptest::showActive(app_.window, QSize(1000, 700));
  }

  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
  }

  void theWheelScrollsAwayFromTheFocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("EnemyLv") << "enemyLv";
    QTest::newRow("a damage tile's Expand") << "tileExpander";
  }

  // With the keyboard's focus on a control far down the page, the wheel scrolls the page up
  // notch by notch all the way to its top, never back to the control, which keeps the
  // focus. The next Tab brings the page back to the focus.
  void theWheelScrollsAwayFromTheFocusedControl() {
    QFETCH(QString, control);
    QQuickItem* target = item(control);
    tabTo(target);
    QQuickItem* focused = app_.window->activeFocusItem();
    QQuickItem* body = item("pageBody");
    QTRY_VERIFY(!body->property("moving").toBool());
    double y = body->property("contentY").toDouble();
    QVERIFY2(y > 700, qPrintable(QString::number(y)));

    // Low in the window: the character column, which scrolls by itself, stays above the
    // pointer all the way up.
    const QPoint over(500, 650);
    for (int notch = 1; y > 0; ++notch) {
      QVERIFY2(notch <= 300, qPrintable(QString("stuck at %1").arg(y)));
      QWheelEvent wheel(over, app_.window->mapToGlobal(over), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      // A notch now and then, as a hand turns the wheel: the view's speed comes from the
      // time between them.
      wheel.setTimestamp(ulong(notch) * 400);
      QGuiApplication::sendEvent(app_.window, &wheel);
      QTRY_VERIFY(!body->property("moving").toBool());
      const double now = body->property("contentY").toDouble();
      QVERIFY2(now < y, qPrintable(QString("notch %1: from %2 to %3").arg(notch).arg(y).arg(now)));
      y = now;
    }
    QCOMPARE(app_.window->activeFocusItem(), focused);

    QTest::keyClick(app_.window, Qt::Key_Tab);
    QQuickItem* next = app_.window->activeFocusItem();
    QVERIFY(next != focused);
    QVERIFY(apptest::shownWhole(apptest::rectIn(next, body), body));
  }

  // From the first tick box of the flower's editor, Tab goes through every control of every
  // row, in order, three times round, however far the rows have scrolled.
  void tabWalksTheEditorsRowsInOrder() {
    QQuickItem* card = item("subStats1");
    apptest::scrollIntoView(card);
    click(card);
    QObject* editor = nullptr;
    QTRY_VERIFY((editor = app_.window->findChild<QObject*>("subStatEditor")) &&
                editor->property("opened").toBool());
    tabTo(item("subStatTick"));
    const QStringList controls{"subStatTick", "subStatLeft", "subStatRight", "subStatSlider"};
    const QStringList rows{"ATK%:0.0",
                           "HP%:0.0",
                           "DEF%:0.0",
                           "Critical Rate%:0.0",
                           "Critical Damage%:0.0",
                           "Elemental Mastery:0",
                           "Energy Recharge%:0.0",
                           "HP:0",
                           "ATK:0",
                           "DEF:0"};
    QStringList expected;
    QStringList seen;
    for (int step = 0; step < 3 * 40; ++step) {
      expected << rows[step / 4 % 10] + " " + controls[step % 4];
      QQuickItem* at = app_.window->activeFocusItem();
      seen << editorRowOf(at) + " " + at->objectName();
      QTest::keyClick(app_.window, Qt::Key_Tab);
    }
    QCOMPARE(seen, expected);
  }

  void focusComesBackMarked_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    // "Escape"; "import": a build file chosen; "replace" or "keep": the suggested file is
    // there already, saved to with Enter, and the question answered with its "Replace"
    // button, or with Escape and then Escape in the save dialog that comes back.
    QTest::addColumn<QString>("close");
    QTest::newRow("sub-stat editor") << "subStats1"
                                     << "subStatEditor"
                                     << "Escape";
    QTest::newRow("weapon picker") << "weaponCard"
                                   << "weaponPicker"
                                   << "Escape";
    QTest::newRow("Panel Analysis") << "panelAnalysisButton"
                                    << "panelAnalysisDialog"
                                    << "Escape";
    QTest::newRow("Import Data, Escape") << "importDataButton"
                                         << "openBuildDialog"
                                         << "Escape";
    QTest::newRow("Import Data, a build imported") << "importDataButton"
                                                   << "openBuildDialog"
                                                   << "import";
    QTest::newRow("Export Data, Escape") << "exportDataButton"
                                         << "saveBuildDialog"
                                         << "Escape";
    QTest::newRow("Export Data, a file replaced") << "exportDataButton"
                                                  << "saveBuildDialog"
                                                  << "replace";
    QTest::newRow("Export Data, a file kept") << "exportDataButton"
                                              << "saveBuildDialog"
                                              << "keep";
  }

  // Reached with Tab and opened with Enter, a dialog closes with the keyboard's focus back
  // on the control that opened it, and its focus mark showing.
  void focusComesBackMarked() {
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, close);
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });

    // The export's suggested file, in the home folder.
    const QString taken = home.filePath("ganyu.txt");
    if (close == "replace" || close == "keep") {
      QFile earlier(taken);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
    }

    // The build to import is in the folder before the dialog opens: a file written while it
    // shows reaches its list only when the folder's watcher tells it.
    if (close == "import") {
      qm::MyHomePageState build = app_.shell->home().state();
      build.enemylv = 77;
      QFile saved(home.filePath("build.txt"));
      QVERIFY(saved.open(QIODevice::WriteOnly));
      saved.write(QByteArray::fromStdString(qm::exportdata(build)));
      saved.close();
    }

    QQuickItem* control = item(opener);
    tabTo(control);
    QVERIFY(apptest::findItem(control, "focusMark")->isVisible());
    QTest::keyClick(app_.window, Qt::Key_Return);
    // Pickers and editors go once they have closed.
    QPointer<QObject> popup;
    QTRY_VERIFY((popup = app_.window->findChild<QObject*>(dialog)) && popup->property("visible").toBool());
    if (popup->metaObject()->indexOfProperty("opened") >= 0) QTRY_VERIFY(popup->property("opened").toBool());
    if (dialog == "subStatEditor") {
      // It opens on its first control, marked.
      QQuickItem* at = app_.window->activeFocusItem();
      QCOMPARE(at->objectName(), "subStatTick");
      QCOMPARE(editorRowOf(at), "ATK%:0.0");
      QVERIFY(apptest::findItem(at, "focusMark")->isVisible());
    }

    if (close == "import") {
      // The only file in the folder, once the dialog lists it: chosen, then opened with the
      // dialog's "Open" once that takes it.
      QQuickItem* file = nullptr;
      QTRY_VERIFY((file = apptest::findItem(app_.window->contentItem(), "fileDialogDelegate0")) &&
                  file->property("file").toUrl().fileName() == "build.txt");
      click(file);
      QQuickItem* open = buttonIn(app_.window->contentItem(), "Open");
      QTRY_VERIFY(open->isEnabled());
      click(open);
      QTRY_COMPARE((app_.shell->home().flush(), app_.shell->home().state().enemylv), 77);
    } else if (close == "replace" || close == "keep") {
      // Enter in the file-name field saves under the name it suggests.
      QTRY_VERIFY(fileDialogShown());
      tabTo(item("fileNameTextField"));
      QTest::keyClick(app_.window, Qt::Key_Return);
      QObject* question = nullptr;
      QTRY_VERIFY((question = app_.window->findChild<QObject*>("overwriteDialog")) &&
                  question->property("opened").toBool());
      // The question has the keyboard, not the page behind it.
      auto* questionItem = question->property("contentItem").value<QQuickItem*>()->parentItem();
      QVERIFY(questionItem->isAncestorOf(app_.window->activeFocusItem()) ||
              app_.window->activeFocusItem() == questionItem);
      if (close == "replace") {
        tabTo(item("overwriteReplaceButton"));
        QTest::keyClick(app_.window, Qt::Key_Space);
      } else {
        QTest::keyClick(app_.window, Qt::Key_Escape);
        // The save dialog again, to choose another name; Escape ends it all.
        QTRY_VERIFY(!question->property("visible").toBool() && fileDialogShown());
        QTest::keyClick(app_.window, Qt::Key_Escape);
      }
      QTRY_VERIFY(!question->property("visible").toBool());
      QFile file(taken);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), close == "keep"
                                   ? QByteArray("earlier")
                                   : QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
    } else {
      QTest::keyClick(app_.window, Qt::Key_Escape);
    }
    QTRY_VERIFY(!popup || !popup->property("visible").toBool());
    QTRY_COMPARE(app_.window->activeFocusItem(), control);
    QTRY_VERIFY(apptest::findItem(control, "focusMark")->isVisible());
  }

  void theReplaceQuestionOpensOnItsButton_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("answer");  // the key that answers each question
    for (const QSize size : {QSize(1000, 700), QSize(1920, 1080)}) {
      const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
      QTest::newRow(name + ", Return replaces") << size << int(Qt::Key_Return);
      QTest::newRow(name + ", Escape keeps") << size << int(Qt::Key_Escape);
    }
  }

  // In a fresh session, a build is saved under the suggested name with the keyboard alone,
  // then saved there twice more: each time the replace question opens with "Replace"
  // focused and marked, and the key answers it at once. The focus ends on Export Data,
  // marked.
  void theReplaceQuestionOpensOnItsButton() {
    QFETCH(QSize, size);
    QFETCH(int, answer);
    app_.window->resize(size);
    QTRY_COMPARE(app_.window->contentItem()->size(), QSizeF(size));
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    const QString target = home.filePath("ganyu.txt");
    QQuickItem* exportButton = item("exportDataButton");
    tabTo(exportButton);
    QTest::keyClick(app_.window, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(saveDialogTakesKeys(), kBusyMachineWait);
    QTest::keyClick(app_.window, Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(target));
    QTRY_COMPARE(app_.window->activeFocusItem(), exportButton);

    for (int round = 1; round <= 2; ++round) {
      QFile earlier(target);
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write("earlier");
      earlier.close();
      QTest::keyClick(app_.window, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(saveDialogTakesKeys(), kBusyMachineWait);
      QTest::keyClick(app_.window, Qt::Key_Return);
      QObject* question = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((question = app_.window->findChild<QObject*>("overwriteDialog")) &&
                                   question->property("opened").toBool(),
                               kBusyMachineWait);
      QQuickItem* replace = item("overwriteReplaceButton");
      QVERIFY2(app_.window->activeFocusItem() == replace,
               qPrintable(QString("round %1: the focus is on %2")
                              .arg(round)
                              .arg(app_.window->activeFocusItem()->metaObject()->className())));
      QVERIFY2(apptest::findItem(replace, "focusMark")->isVisible(),
               qPrintable(QString("round %1").arg(round)));
      QTest::keyClick(app_.window, Qt::Key(answer));
      if (answer == Qt::Key_Escape) {
        // Back in the save dialog, to choose another name; Escape ends it all.
        QTRY_VERIFY(!question->property("visible").toBool() && fileDialogShown());
        QTest::keyClick(app_.window, Qt::Key_Escape);
      }
      QTRY_VERIFY(!question->property("visible").toBool());
      QTRY_COMPARE(app_.window->activeFocusItem(), exportButton);
      QTRY_VERIFY(apptest::findItem(exportButton, "focusMark")->isVisible());
      QFile file(target);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), answer == Qt::Key_Escape
                                   ? QByteArray("earlier")
                                   : QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
    }
  }

  void aNoticesDismissIsAStopOfTheTabCycle_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sidePage");
    QTest::addColumn<int>("key");
    QTest::newRow("1000x700, Space") << QSize(1000, 700) << false << int(Qt::Key_Space);
    QTest::newRow("1920x1080, Return") << QSize(1920, 1080) << false << int(Qt::Key_Return);
    QTest::newRow("1000x700, side page, Space") << QSize(1000, 700) << true << int(Qt::Key_Space);
  }

  // Two builds the reader refuses, pasted with Space on "Paste Build": while their notices
  // show, the "×" is one stop of the Tab cycle, right after the button (on a side page,
  // which does not hold the button, at the end of the page's cycle). The key dismisses one
  // notice at a time, the next one taking its place, and the focus goes on to the stop
  // after the "×", marked and in sight above the notice. With no notice, the cycle is
  // what it was before.
  void aNoticesDismissIsAStopOfTheTabCycle() {
    QFETCH(QSize, size);
    QFETCH(bool, sidePage);
    QFETCH(int, key);
    app_.window->resize(size);
    QTRY_COMPARE(app_.window->contentItem()->size(), QSizeF(size));
    QVERIFY(apptest::nextFrame(app_.window));
    if (sidePage) app_.shell->localization().setLocale("zh_Hans");
    QQuickItem* paste = item("pasteBuildButton");
    qm::SnackBarQueue* notices = qm::SnackBarQueue::of(app_.engine.get());
    tabTo(paste);
    const QList<QQuickItem*> plain = tabCycle();

    qm::MyHomePageState refused = app_.shell->home().state();
    refused.stat1hp = 17941;
    QGuiApplication::clipboard()->setText(QString::fromStdString(qm::exportdata(refused)));
    QTest::keyClick(app_.window, Qt::Key_Space);
    // The notice's items join the window when it first shows.
    QQuickItem* dismiss = nullptr;
    QTRY_VERIFY((dismiss = apptest::findItem(app_.window->contentItem(), "snackBarDismiss")) &&
                dismiss->isVisible());
    QTest::keyClick(app_.window, Qt::Key_Space);
    QTRY_COMPARE(notices->waiting(), 1);
    QCOMPARE(app_.window->activeFocusItem(), paste);

    if (sidePage) {
      QVERIFY(QMetaObject::invokeMethod(item("homePage"), "onvideopagetile"));
      QQuickItem* stack = item("pageStack");
      QTRY_VERIFY(stack->property("depth").toInt() == 2 && !stack->property("busy").toBool());
      QTRY_COMPARE(app_.window->activeFocusItem()->objectName(), "backButton");
    }
    // From the page's first stop on the side page, from the button on the home page.
    const QList<QQuickItem*> shown = tabCycle();
    QCOMPARE(shown.count(dismiss), 1);
    QCOMPARE(shown.indexOf(dismiss), sidePage ? shown.size() - 1 : 1);
    QQuickItem* after = shown[(shown.indexOf(dismiss) + 1) % shown.size()];

    for (int notice = 1; notice <= 2; ++notice) {
      // Back to the "×": Tab from before it the first time, Shift+Tab from after it then.
      QTest::keyClick(app_.window, Qt::Key_Tab, notice == 1 ? Qt::NoModifier : Qt::ShiftModifier);
      QCOMPARE(app_.window->activeFocusItem(), dismiss);
      QVERIFY(apptest::findItem(dismiss, "focusMark")->isVisible());
      const QRectF bar = apptest::rectIn(item("snackBar"));
      QTest::keyClick(app_.window, Qt::Key(key));
      QCOMPARE(notices->waiting(), 0);
      QCOMPARE(notices->current().isEmpty(), notice == 2);
      QTRY_COMPARE(dismiss->isVisible(), notice == 1);
      QCOMPARE(app_.window->activeFocusItem(), after);
      QTRY_VERIFY(apptest::findItem(after, "focusMark")->isVisible());
      QVERIFY(apptest::nextFrame(app_.window));
      const QRectF at = apptest::rectIn(after);
      if (notice == 1) QVERIFY2(at.bottom() <= bar.top(), qPrintable(QString::number(at.bottom())));
      QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(at));
      for (QQuickItem* view = after->parentItem(); view; view = view->parentItem())
        if (view->inherits("QQuickFlickable"))
          QVERIFY2(apptest::shownWhole(apptest::rectIn(after, view), view), qPrintable(view->objectName()));
    }
    QCOMPARE(notices->current(), QString());

    QList<QQuickItem*> without = shown;
    without.removeAll(dismiss);
    QCOMPARE(tabCycle(), rotated(without, after));
    if (!sidePage) QCOMPARE(without, plain);
  }

  // A notice that goes by itself (the answer it waited for came) while its "×" has the
  // focus: the focus goes on to the stop after the "×", marked, as after a dismissal.
  void aNoticeThatGoesByItselfPassesTheFocusOn() {
    QQuickItem* paste = item("pasteBuildButton");
    tabTo(paste);
    QTest::keyClick(app_.window, Qt::Key_Tab);
    QQuickItem* after = app_.window->activeFocusItem();
    QTest::keyClick(app_.window, Qt::Key_Backtab);
    QCOMPARE(app_.window->activeFocusItem(), paste);
    qm::SnackBarQueue* notices = qm::SnackBarQueue::of(app_.engine.get());
    const qm::SnackBarQueue::NoticeId loading = notices->show("Loading.....", qm::SnackBarQueue::kBlue);
    QQuickItem* dismiss = nullptr;
    QTRY_VERIFY((dismiss = apptest::findItem(app_.window->contentItem(), "snackBarDismiss")) &&
                dismiss->isVisible());
    QTest::keyClick(app_.window, Qt::Key_Tab);
    QCOMPARE(app_.window->activeFocusItem(), dismiss);
    notices->remove(loading);
    QTRY_VERIFY(!dismiss->isVisible());
    QCOMPARE(app_.window->activeFocusItem(), after);
    QVERIFY(apptest::findItem(after, "focusMark")->isVisible());
  }

 private:
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = apptest::findItem(app_.window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }

  void click(QQuickItem* target) {
    QVERIFY(target);
    QTest::mouseClick(app_.window, Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }

  // Qt's drawn file dialog is open and done opening.
  bool fileDialogShown() const { return apptest::fileDialogShown(app_.window); }

  // The save dialog has opened and taken the keyboard: its file name field has the focus, so
  // Return saves. On a busy machine the focus can come a while after the dialog shows.
  bool saveDialogTakesKeys() const {
    const QQuickItem* focused = app_.window->activeFocusItem();
    return fileDialogShown() && focused && focused->inherits("QQuickTextField");
  }

  // The shown button of that text under an item (the file dialog's buttons have no name).
  static QQuickItem* buttonIn(QQuickItem* under, const QString& text) {
    if (under->isVisible() && under->inherits("QQuickAbstractButton") &&
        under->property("text").toString() == text)
      return under;
    for (QQuickItem* child : under->childItems())
      if (QQuickItem* found = buttonIn(child, text)) return found;
    return nullptr;
  }

  // The stops Tab goes through from the focused one until it is back there, that one first.
  QList<QQuickItem*> tabCycle() {
    QList<QQuickItem*> cycle{app_.window->activeFocusItem()};
    for (QTest::keyClick(app_.window, Qt::Key_Tab); app_.window->activeFocusItem() != cycle.front();
         QTest::keyClick(app_.window, Qt::Key_Tab)) {
      cycle << app_.window->activeFocusItem();
      if (cycle.size() > 1000) return cycle;
    }
    return cycle;
  }

  static QList<QQuickItem*> rotated(const QList<QQuickItem*>& cycle, QQuickItem* first) {
    const qsizetype at = cycle.indexOf(first);
    return at < 0 ? cycle : cycle.mid(at) + cycle.mid(0, at);
  }

  // Presses Tab from where the focus is until it is on the control (or inside it).
  void tabTo(QQuickItem* control) {
    const auto reached = [&] {
      QQuickItem* at = app_.window->activeFocusItem();
      return at && (at == control || control->isAncestorOf(at));
    };
    for (int tabs = 0; tabs < 1000 && !reached(); ++tabs) QTest::keyClick(app_.window, Qt::Key_Tab);
    QVERIFY2(reached(), qPrintable(control->objectName() + " is not reached with Tab"));
  }

  QTemporaryDir dir_;
  apptest::RunningApp app_;
  apptest::LogCapture log_;
};

QTEST_MAIN(KeyboardFocusTest)
#include "keyboardfocus_test.moc"
