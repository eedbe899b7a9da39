// The "Panel Analysis" button and dialog on the real main page, headless: it opens for
// every character in every language without a QML warning and shows that character's
// panel; a tap on the panel closes it with one rebuild, a dismissal with none; a narrow
// window shrinks the panel as a whole.

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "analysis/panelanalysis.h"
#include "shell/translationtable.h"
#include "state/tables.h"
#include "support/apptestsupport.h"

namespace {

using apptest::findItem;

struct RunningApp : apptest::RunningApp {
  // The dialog lives in the window's overlay, so the search follows the visual tree.
  QQuickItem* item(const QString& objectName) const {
    QQuickItem* found = findItem(window->contentItem(), objectName);
    if (!found) qFatal("no item %s", qPrintable(objectName));
    return found;
  }
  QObject* dialog() const { return window->findChild<QObject*>("panelAnalysisDialog"); }
  bool dialogOpen() const { return dialog()->property("opened").toBool(); }
  qm::HomePage& home() const { return shell->home(); }

  void click(QQuickItem* target) const {
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QVERIFY2(QRectF(QPointF(), window->size()).contains(centre), "the item is off the window");
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  }
  void open() const {
    click(item("panelAnalysisButton"));
    QTRY_VERIFY(dialogOpen());
  }
  void resize(int width, int height) const {
    window->showNormal();
    window->resize(width, height);
    QTRY_COMPARE(window->contentItem()->size(), QSizeF(width, height));
  }
};

// The texts of the gain rows as laid out: "ATK+10% DMG+5.0% ATK+5.8% DMG+2.9%".
QStringList shownRows(QQuickItem* panel) {
  QStringList rows;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (QString(item->metaObject()->className()).startsWith("QQuickRow")) {
      QStringList texts;
      for (QQuickItem* label : item->childItems())
        if (label->isVisible()) texts << label->property("text").toString();
      rows << texts.join(' ');
      return;
    }
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(panel);
  return rows;
}

}  // namespace

class AnalysisDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  void opensForEveryCharacterInEveryLocale_data() { apptest::addCharacterLocaleRows(); }

  void opensForEveryCharacterInEveryLocale() {
    QFETCH(int, themeId);
    QFETCH(QString, locale);
    RunningApp app = start(themeId, locale);
    const qm::MyHomePageState& s = app.home().state();
    const qm::PanelAnalysis a = qm::panelAnalysis(s);
    auto tr = [&](std::string_view key) {
      return app.shell->localization().translate(QString::fromUtf8(key.data(), qsizetype(key.size())));
    };
    app.open();

    QQuickItem* panel = app.item("analysisPanel");
    if (a.kind == qm::PanelAnalysis::Kind::kMessage) {
      QCOMPARE(app.item("analysisMessage")->property("text").toString(), tr(a.message));
      QVERIFY(shownRows(panel).isEmpty());
    } else {
      QString target = tr("Analysis Target:");
      for (std::size_t i = 0; i < a.target.size(); ++i) target += (i ? "/" : "") + tr(a.target[i]);
      QCOMPARE(app.item("analysisTarget")->property("text").toString(), target);
      // Every row as the core computes it: translated stat, untranslated step, gain text.
      const std::string dmg = tr(qm::kGainWordKey).toStdString();
      auto step = [&](const qm::GainStep& g) {
        return tr(g.stat) + QString::fromUtf8(g.step.data(), qsizetype(g.step.size())) + ' ' +
               QString::fromStdString(qm::gainText(g.gain, dmg));
      };
      QStringList expected;
      for (const qm::GainRow& r : a.rows)
        expected << (r.roll ? step(r.large) + ' ' + step(*r.roll) : step(r.large));
      QCOMPARE(shownRows(panel), expected);
    }
    apptest::snapshot(app.window);
  }

  // A tap on the panel closes with "user1" and rebuilds once; Escape and a tap outside
  // close with nothing and rebuild nothing.
  void closing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("panel tap") << "tap" << true;
    QTest::newRow("enter on the panel") << "enter" << true;
    QTest::newRow("space on the panel") << "space" << true;
    QTest::newRow("escape") << "escape" << false;
    QTest::newRow("tap outside") << "outside" << false;
  }

  void closing() {
    QFETCH(QString, how);
    QFETCH(bool, rebuilds);
    RunningApp app = start(6, "en");
    app.home().setLabel(QStringLiteral("earlier"));
    app.home().flush();
    app.open();
    const int before = app.home().rebuildCount();
    if (how == "tap") {
      app.click(app.item("analysisIconCard"));  // the picture has no tap of its own
    } else if (how == "enter") {
      QTest::keyClick(app.window, Qt::Key_Return);
    } else if (how == "space") {
      QTest::keyClick(app.window, Qt::Key_Space);
    } else if (how == "escape") {
      QTest::keyClick(app.window, Qt::Key_Escape);
    } else {
      QTest::mouseClick(app.window, Qt::LeftButton, {}, QPoint(5, app.window->height() / 2));
    }
    QTRY_VERIFY(!app.dialog()->property("visible").toBool());
    // A rebuild the close queued runs now, so the count below is final.
    QCoreApplication::processEvents();
    app.home().flush();
    QCOMPARE(app.home().rebuildCount(), before + (rebuilds ? 1 : 0));
    QCOMPARE(app.home().state().dialoglabel, rebuilds ? "user1" : "earlier");
  }

  // Narrower than the panel, the window gets the panel shrunk as a whole, inside it.
  void narrowWindowShrinksThePanel() {
    RunningApp app = start(3, "en");  // raiden: the 560 wide panel
    app.resize(420, 800);
    app.open();
    QQuickItem* panel = app.item("analysisPanel");
    const QRectF shown = panel->mapRectToScene(QRectF(QPointF(), panel->size()));
    QVERIFY2(shown.left() >= 0 && shown.right() <= 420, qPrintable(QString::number(shown.right())));
    const double scale = app.dialog()->property("panelScale").toDouble();
    QVERIFY2(scale > 0.4 && scale < 1.0, qPrintable(QString::number(scale)));
    QCOMPARE(panel->width(), 560 * scale + 48);
    apptest::snapshot(app.window);
  }

  // Captions that reach the dialog from C++ have an entry in every language file.
  void everyCaptionIsTranslated() {
    QStringList keys{QString::fromUtf8(qm::kGainWordKey.data())};
    for (const auto& [id, key] : qm::tables::characterindex()) {
      qm::MyHomePageState s;
      s.currentcharacter = key;
      const qm::PanelAnalysis a = qm::panelAnalysis(s);
      for (std::string_view k : a.target) keys << QString::fromUtf8(k.data(), qsizetype(k.size()));
      if (!a.message.empty()) keys << QString::fromUtf8(a.message.data(), qsizetype(a.message.size()));
      for (const qm::GainRow& r : a.rows)
        keys << QString::fromUtf8(r.large.stat.data(), qsizetype(r.large.stat.size()));
    }
    for (const QString name : {"en", "zh-Hans", "ja-JP"}) {
      QFile file(QString(QM_LANGS_DIR) + "/" + name + ".json");
      QVERIFY(file.open(QIODevice::ReadOnly));
      const qm::TranslationTable table = qm::TranslationTable::fromJson(file.readAll());
      for (const QString& key : keys) QVERIFY2(table.contains(key), qPrintable(name + ": " + key));
    }
  }

 private:
  RunningApp start(int themeId, const QString& locale) {
    RunningApp app;
    auto preferences = std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_));
    preferences->setValue("selectedThemeId", themeId);
    preferences->setValue("locale", locale);
    app.start(std::move(preferences), qm::DeploymentSettings());
    if (!app.window) qFatal("Main.qml did not load");
    if (!QTest::qWaitForWindowExposed(app.window)) qFatal("the window was not shown");
    app.home().flush();
    return app;
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(AnalysisDialogTest)
#include "analysisdialog_test.moc"
