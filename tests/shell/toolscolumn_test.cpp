// The tools column, the bars and the snack bar host as QML, driven through their real
// controls on the real shell, headless. Any QML warning fails the test.

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

#include "exchange/buildrecord.h"
#include "shell/snackbarqueue.h"
#include "support/apptestsupport.h"

namespace {

const char kPage[] = R"(
import QtQuick
import QtQuick.Controls
import Quillmere

ApplicationWindow {
    width: 1200
    height: 700
    visible: true

    Column {
        width: parent.width

        ToolsColumn {
            objectName: "tools"
            width: parent.width
        }
        DamageBarWithCrit {
            objectName: "damage"
            width: parent.width
            title: "Charged Attack"
            ncColor: "#90CAF9"
            expColor: "#42A5F5"
            critColor: "#1565C0"
            nc: 10000
            exp: 15000
            crit: 20000
        }
        Row {
            StatBarSegment {
                objectName: "hpSegment"
                kind: Bars.Hp
                value: 7500
                color: "green"
            }
            StatBarSegment {
                objectName: "percentSegment"
                kind: Bars.Percent
                value: 50
                color: "orange"
            }
        }
        StatRow {
            color: "green"
            topText: "Base HP"
            bottomText: "7500.0"
        }
        DamageBarWithCrit {
            width: 300
            title: "Wider than its panel"
            ncColor: "#FFCC80"
            expColor: "#FFA726"
            critColor: "#EF6C00"
            nc: 20000
            exp: 30000
            crit: 40000
        }
    }

    SnackBarHost {}
}
)";

}  // namespace

class ToolsColumnTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
    app_.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)),
               qm::DeploymentSettings(), kPage, QUrl("qrc:/tests/ToolsColumnPage.qml"));
    QVERIFY2(app_.window, qPrintable(log_.warnings.join('\n')));  // why the page did not load
    QVERIFY(QTest::qWaitForWindowExposed(app_.window));
    app_.window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(app_.window));
    // Under a real display server (xvfb, for snapshots) the system pointer must not wander
    // into a drag: park it in an empty corner and let its events pass first.
    QCursor::setPos(app_.window->mapToGlobal(QPoint(1, app_.window->height() - 1)));
    QTest::qWait(100);  // paces the display server: its pointer events come without a sign
  }

  void cleanup() {
    app_.engine.reset();
    app_.shell.reset();
    log_.stopAndVerify();
  }

  // Dragging "Dmg scale" from 10 to 5 halves every damage bar, sliding there.
  void draggingTheDamageScaleHalvesTheDamageBars() {
    QCOMPARE(text("ncText"), "10000.0");
    QCOMPARE(width("ncBar"), 200.0);
    QCOMPARE(width("critBar"), 400.0);

    drag("dmgScaleSlider", 5);
    QTRY_COMPARE(field("dmgscale"), 5);
    // Half a second, slow at first: shortly after the rebuild the bar has barely moved.
    QVERIFY2(width("ncBar") > 150.0, qPrintable(QString::number(width("ncBar"))));
    QTRY_COMPARE(width("ncBar"), 100.0);
    QTRY_COMPARE(width("critBar"), 200.0);
    QCOMPARE(item("dmgScaleSlider")->property("value").toInt(), 5);
    QCOMPARE(width("hpSegment"), 100.0);
  }

  // Every line of controls, wrapped or not, ends at the box's right margin and keeps off
  // its left edge (960 and 600 are the box at a 1920 and a 1201 px wide window).
  void everyLineEndsAtTheRightMargin_data() {
    QTest::addColumn<double>("boxWidth");
    QTest::newRow("one line") << 1200.0;
    QTest::newRow("1920 px window") << 960.0;
    QTest::newRow("two lines") << 700.0;
    QTest::newRow("1201 px window") << 600.0;
    QTest::newRow("four lines") << 400.0;
  }

  void everyLineEndsAtTheRightMargin() {
    QFETCH(double, boxWidth);
    const double margin = 16.0;
    QQuickItem* tools = item("tools");
    tools->setWidth(boxWidth);
    QVERIFY(apptest::nextFrame(app_.window));
    QMap<double, double> lineEnds;  // line top -> right end of its last control
    double previousRight = 0.0;
    double previousTop = -1.0;
    for (const char* name : {"importDataButton", "exportDataButton", "shareBuildButton", "pasteBuildButton",
                             "statScaleSlider", "dmgScaleSlider"}) {
      const QRectF box = item(name)->mapRectToItem(tools, QRectF(QPointF(), item(name)->size()));
      QVERIFY2(box.left() >= margin, name);
      // Reading order: left to right within a line, lines from the top.
      if (qFuzzyCompare(box.center().y(), previousTop))
        QVERIFY2(box.left() > previousRight, name);
      else
        QVERIFY2(box.center().y() > previousTop, name);
      previousTop = box.center().y();
      previousRight = box.right();
      lineEnds[box.center().y()] = std::max(lineEnds.value(box.center().y()), box.right());
    }
    for (double end : lineEnds) QCOMPARE(end, boxWidth - margin);
  }

  // "Stat scale" moves the stat segments, not the percentage ones.
  void draggingTheStatScaleScalesStatSegments() {
    drag("statScaleSlider", 2);
    QTRY_COMPARE(field("statscale"), 2);
    QTRY_COMPARE(width("hpSegment"), 20.0);
    QCOMPARE(width("percentSegment"), 100.0);
    QCOMPARE(width("ncBar"), 200.0);
  }

  // The numbers can be selected and copied, and nothing else: the context menu has
  // copying and selecting all.
  void barTextsCanBeSelectedAndCopied() {
    QQuickItem* number = item("ncText");
    const QPointF centre = number->mapToScene(QPointF(number->width() / 2, number->height() / 2));
    QTest::mouseClick(app_.window, Qt::RightButton, {}, centre.toPoint());
    QTRY_VERIFY(item("selectAllMenuItem")->isVisible());
    QCOMPARE(item("copyMenuItem")->property("text").toString(), "Copy");
    QCOMPARE(item("copyMenuItem")->property("menu").value<QObject*>()->property("count").toInt(), 2);
    QVERIFY(!item("copyMenuItem")->isEnabled());

    click("selectAllMenuItem");
    QCOMPARE(number->property("selectedText").toString(), "10000.0");
    QCOMPARE(number->property("readOnly").toBool(), true);
  }

  // "Export Data" through the page's own save dialog: it offers <character>.txt in the
  // documents folder (here the home folder, which has none) and writes the build text.
  void exportThroughTheSaveDialog() {
    QTemporaryDir home;
    exportFrom(home);

    QObject* dialog = app_.engine->rootObjects().constFirst()->findChild<QObject*>("saveBuildDialog");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(home.filePath("ganyu.txt")));
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));

    QFile file(home.filePath("ganyu.txt"));
    QTRY_VERIFY(file.exists());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
  }

  // The save dialog holds the page behind it: a press there neither closes the dialog nor
  // reaches the page's buttons.
  void saveDialogIsModal() {
    QTemporaryDir home;
    exportFrom(home);
    QObject* root = app_.engine->rootObjects().constFirst();
    QObject* dialog = root->findChild<QObject*>("saveBuildDialog");
    QTRY_VERIFY(dialog->property("visible").toBool());

    // A click is handled before it returns: a press that reached the button would have
    // opened the other dialog by now.
    click("importDataButton");
    QVERIFY(dialog->property("visible").toBool());
    QVERIFY(!root->findChild<QObject*>("openBuildDialog")->property("visible").toBool());
    apptest::snapshot(app_.window);
  }

  // The save dialog opens with the keyboard in its name field, on the proposed name, all of
  // it selected: typing replaces it and Enter saves. Moving on through the dialog's controls
  // and its folder list keeps the typed name, and "Save" saves it in the folder shown.
  void theSaveDialogSavesTheNameInItsField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("throughTheList");  // Tab, a folder chosen, Down, then "Save"
    QTest::addColumn<QString>("saved");
    QTest::newRow("Enter at once") << "" << false << "ganyu.txt";
    QTest::newRow("a typed name, Enter") << "mine" << false << "mine.txt";
    QTest::newRow("a typed name, through the folder list") << "mine" << true << "mine.txt";
  }

  void theSaveDialogSavesTheNameInItsField() {
    QFETCH(QString, typed);
    QFETCH(bool, throughTheList);
    QFETCH(QString, saved);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir("builds"));
    QVERIFY(QDir(home.path()).mkdir("old"));
    exportFrom(home);
    QObject* dialog = app_.engine->rootObjects().constFirst()->findChild<QObject*>("saveBuildDialog");
    QTRY_VERIFY(dialog->property("visible").toBool());
    // The folder list has loaded, which gives the list the focus within Qt's dialog.
    QTRY_VERIFY(apptest::findItem(app_.window->contentItem(), "fileDialogDelegate0"));
    QQuickItem* name = apptest::findItem(app_.window->contentItem(), "fileNameTextField");
    const auto expectProposedName = [&] {
      QTRY_VERIFY(name->hasActiveFocus());
      QCOMPARE(name->property("selectedText").toString(), "ganyu.txt");
    };
    expectProposedName();
    apptest::snapshot(app_.window);

    for (const QChar c : typed) QTest::keyClick(app_.window, c.toLatin1());
    if (throughTheList) {
      QTest::keyClick(app_.window, Qt::Key_Tab);
      QVERIFY(!name->hasActiveFocus());
      // Found again: the list makes its rows anew whenever the folder reloads.
      clickAt(apptest::findItem(app_.window->contentItem(), "fileDialogDelegate0"));
      QTest::keyClick(app_.window, Qt::Key_Down);
      QCOMPARE(name->property("text").toString(), typed);
      clickAt(buttonInDialog("Save"));
    } else {
      QTest::keyClick(app_.window, Qt::Key_Return);
    }
    QFile file(home.filePath(saved));
    QTRY_VERIFY(file.exists());
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(qm::exportdata(app_.shell->home().state())));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{saved});

    // The next export proposes the character's name again, whatever was saved before.
    exportFrom(home);
    QTRY_VERIFY(dialog->property("visible").toBool());
    expectProposedName();
    QTest::keyClick(app_.window, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
  }

  // A failure reads in the user's language up to its technical detail, which stays as the
  // program wrote it.
  void noticesLeadInTheUsersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bad paste, en") << "en"
                                   << "paste"
                                   << "Error: the build text is not JSON";
    QTest::newRow("bad paste, zh") << "zh_Hans"
                                   << "paste"
                                   << "错误：the build text is not JSON";
    QTest::newRow("refused share, ja") << "ja_JP"
                                       << "refusal"
                                       << "投稿に失敗しました。ステータス 401";
  }

  void noticesLeadInTheUsersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, action);
    QFETCH(QString, shown);
    QVERIFY(app_.shell->localization().setLocale(locale));
    if (action == "paste") {
      QGuiApplication::clipboard()->setText("{");
      click("pasteBuildButton");
    } else {
      qm::SnackBarQueue::of(app_.engine.get())->showWithDetail("Failed to post ", "401");
    }
    QTRY_VERIFY2(text("snackBarText").startsWith(shown), qPrintable(text("snackBarText")));
    apptest::snapshot(app_.window);
    click("snackBarDismiss");
    app_.shell->localization().setLocale("en");  // the stored choice outlives this test
  }

  void snackBarsShowOneAtATimeUntilDismissed() {
    qm::SnackBarQueue* queue = qm::SnackBarQueue::of(app_.engine.get());
    queue->show("Error: first");
    queue->show("Error: second");
    QTRY_COMPARE(text("snackBarText"), "Error: first");
    QTRY_VERIFY(item("snackBarText")->isVisible());
    apptest::snapshot(app_.window);

    click("snackBarDismiss");
    QTRY_COMPARE(text("snackBarText"), "Error: second");
    click("snackBarDismiss");
    QTRY_VERIFY(!item("snackBarText")->isVisible());
  }

 private:
  QQuickItem* item(const char* objectName) const {
    auto* found = app_.window->findChild<QQuickItem*>(objectName);
    if (!found) found = app_.engine->rootObjects().constFirst()->findChild<QQuickItem*>(objectName);
    if (!found) qFatal("no item %s", objectName);
    return found;
  }
  QString text(const char* objectName) const { return item(objectName)->property("text").toString(); }
  double width(const char* objectName) const { return item(objectName)->width(); }
  int field(const char* name) const { return app_.shell->home().fields()->value(name).toInt(); }

  // "Export Data" with `home` as the home folder, where the save dialog starts.
  void exportFrom(const QTemporaryDir& home) {
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    click("exportDataButton");
    qputenv("HOME", previousHome);
  }

  void click(const char* objectName) { clickAt(item(objectName)); }
  void clickAt(QQuickItem* target) {
    QVERIFY(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(app_.window, Qt::LeftButton, {}, centre.toPoint());
  }

  // The shown button of that text among the window's items (the dialogs' buttons have no name).
  QQuickItem* buttonInDialog(const QString& text, QQuickItem* under = nullptr) const {
    if (!under) under = app_.window->contentItem();
    if (under->isVisible() && under->inherits("QQuickAbstractButton") &&
        under->property("text").toString() == text)
      return under;
    for (QQuickItem* child : under->childItems())
      if (QQuickItem* found = buttonInDialog(text, child)) return found;
    return nullptr;
  }

  // Presses the slider's handle and drags it to `value`, as a user would.
  void drag(const char* objectName, int value) {
    auto* slider = item(objectName)->property("slider").value<QQuickItem*>();
    QVERIFY(slider);
    auto* handle = slider->property("handle").value<QQuickItem*>();
    const double from = slider->property("from").toDouble();
    const double to = slider->property("to").toDouble();
    const double position = slider->property("position").toDouble();
    const double track = slider->property("availableWidth").toDouble() - handle->width();
    const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    const double dx = ((value - from) / (to - from) - position) * track;
    QTest::mousePress(app_.window, Qt::LeftButton, {}, start.toPoint());
    for (int step = 1; step <= 10; ++step)
      QTest::mouseMove(app_.window, (start + QPointF(dx * step / 10, 0)).toPoint());
    QTest::mouseRelease(app_.window, Qt::LeftButton, {}, (start + QPointF(dx, 0)).toPoint());
  }

  QTemporaryDir dir_;
  apptest::RunningApp app_;
  apptest::LogCapture log_;
};

QTEST_MAIN(ToolsColumnTest)
#include "toolscolumn_test.moc"
