/*
 * Checks the theme table and ThemeSwitcher against preferences files under a temporary directory.
 * Ids 0 to 10 each map to a swatch, a primary colour and a character key, and other ids find no
 * theme. A switcher reads "selectedThemeId" when it is built and falls back to 0 when that value
 * is missing, not a number or names no theme. setTheme stores the id and signals only on a change,
 * while an unknown id returns false with a warning and leaves both state and storage as they were.
 */
#include "shell/themeswitcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/apptestsupport.h"
#include "shell/preferences.h"
#include "shell/themes.h"

class ThemeSwitcherTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void themeTable_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QString>("character");
    // clang-format off
    QTest::newRow("0")  <<  0 << "blue"   << QColor("#2196F3") << "ganyu";
    QTest::newRow("1")  <<  1 << "red"    << QColor("#F44336") << "yoimiya";
    QTest::newRow("2")  <<  2 << "blue"   << QColor("#2196F3") << "ayaka";
    QTest::newRow("3")  <<  3 << "purple" << QColor("#9C27B0") << "raiden";
    QTest::newRow("4")  <<  4 << "red"    << QColor("#F44336") << "hutao";
    QTest::newRow("5")  <<  5 << "blue"   << QColor("#2196F3") << "eula";
    QTest::newRow("6")  <<  6 << "brown"  << QColor("#795548") << "itto";
    QTest::newRow("7")  <<  7 << "green"  << QColor("#4CAF50") << "xiao";
    QTest::newRow("8")  <<  8 << "brown"  << QColor("#795548") << "zhongli";
    QTest::newRow("9")  <<  9 << "purple" << QColor("#9C27B0") << "yae";
    QTest::newRow("10") << 10 << "indigo" << QColor("#3F51B5") << "ayato";
    // clang-format on
  }

  // The swatch is checked on the table's own theme, then the same id goes through a fresh
  // switcher, so both must agree: id 3 gives purple, #9C27B0 and raiden.
  void themeTable() {
    QFETCH(int, id);
    QFETCH(QString, swatch);
    QFETCH(QColor, primary);
    QFETCH(QString, character);
    const std::optional<qm::Theme> theme = qm::themeById(id);
    QVERIFY(theme);
    QCOMPARE(qm::swatchName(theme->primary), swatch);

    qm::SettingsPreferences preferences(iniFile());
    qm::ThemeSwitcher switcher(preferences);
    QVERIFY(switcher.setTheme(id));
    QCOMPARE(switcher.primary(), primary);
    QCOMPARE(switcher.characterKey(), character);
  }

  // Ids run from 0 to 10, so both -1 and 11, one past the last, find nothing.
  void onlyElevenThemes() {
    QCOMPARE(qm::themeCount(), 11);
    QVERIFY(!qm::themeById(-1));
    QVERIFY(!qm::themeById(11));
  }

  void restoresStoredId_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("id");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("yae") << QVariant(9) << 9;
    QTest::newRow("ayato") << QVariant(10) << 10;
    QTest::newRow("not a number") << QVariant("purple") << 0;
    QTest::newRow("no such theme") << QVariant(42) << 0;
    QTest::newRow("negative") << QVariant(-1) << 0;
  }

  void restoresStoredId() {
    QFETCH(QVariant, stored);
    QFETCH(int, id);
    {
      qm::SettingsPreferences preferences(iniFile());
      if (stored.isValid()) preferences.setValue("selectedThemeId", stored);
    }
    qm::SettingsPreferences preferences(iniFile());
    QCOMPARE(qm::ThemeSwitcher(preferences).currentId(), id);
  }

  void setThemeStoresTheIdAndNotifiesOnChange() {
    qm::SettingsPreferences preferences(iniFile());
    qm::ThemeSwitcher switcher(preferences);
    QSignalSpy changed(&switcher, &qm::ThemeSwitcher::themeChanged);

    QVERIFY(switcher.setTheme(10));
    QCOMPARE(switcher.currentId(), 10);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(qm::SettingsPreferences(iniFile()).value("selectedThemeId").toInt(), 10);

    // Setting the current id again still reports success but sends no second signal.
    QVERIFY(switcher.setTheme(10));
    QCOMPARE(changed.count(), 1);

    // The warning must appear, and it is not reported as output.
    QTest::ignoreMessage(QtWarningMsg, "No theme with id 11");
    QVERIFY(!switcher.setTheme(11));
    QCOMPARE(switcher.currentId(), 10);
    QCOMPARE(changed.count(), 1);
    // A new preferences object reads the file, so this checks storage rather than the switcher's
    // own copy.
    QCOMPARE(qm::SettingsPreferences(iniFile()).value("selectedThemeId").toInt(), 10);
  }

 private:
  // One file per test row, so no row sees another's choices.
  QString iniFile() const { return apptest::preferencesFile(dir_); }

  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(ThemeSwitcherTest)
#include "themeswitcher_test.moc"
