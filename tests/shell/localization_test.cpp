/*
 * Tests qm::Localization against the shipped language files and against small folders written per
 * test. It checks which locale it starts in from the stored preference and the device locale, and
 * what translate returns for a key. It checks that Qt's own texts follow setLocale, and that
 * setLocale stores the choice, signals only on a change and refuses unsupported names. Each test
 * builds its preferences on an ini file inside dir_, so a fresh SettingsPreferences can read back
 * what was written. It also scans the sources for captions and requires each one to be a key of
 * every language file.
 */
#include "shell/localization.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/preferences.h"
#include "support/apptestsupport.h"

class LocalizationTest : public QObject {
  Q_OBJECT

 private slots:
  // init runs before every test function; an invalid temporary directory would make every ini and
  // langs path below point nowhere.
  void init() { QVERIFY(dir_.isValid()); }

  // With nothing stored, the device locale decides: zh_CN and zh_TW both give zh_Hans, and French
  // falls back to en. A stored supported locale wins over the device, and an unsupported stored
  // one counts as nothing stored.
  void startingLocale_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("locale");
    // clang-format off
    QTest::newRow("nothing stored, English device")     << ""        << "en_US" << "en";
    QTest::newRow("nothing stored, Chinese device")     << ""        << "zh_CN" << "zh_Hans";
    QTest::newRow("nothing stored, Taiwanese device")   << ""        << "zh_TW" << "zh_Hans";
    QTest::newRow("nothing stored, Japanese device")    << ""        << "ja_JP" << "ja_JP";
    QTest::newRow("nothing stored, French device")      << ""        << "fr_FR" << "en";
    QTest::newRow("stored wins over the device")        << "ja_JP"   << "zh_CN" << "ja_JP";
    QTest::newRow("stored Simplified Chinese")          << "zh_Hans" << "en_US" << "zh_Hans";
    QTest::newRow("stored unsupported, like nothing")   << "fr"      << "ja_JP" << "ja_JP";
    // clang-format on
  }

  void startingLocale() {
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QFETCH(QString, locale);
    qm::SettingsPreferences preferences(iniFile());
    // An empty row leaves the key unset rather than storing an empty string, so those rows reach
    // the device fallback.
    if (!stored.isEmpty()) preferences.setValue("locale", stored);
    QCOMPARE(qm::Localization(preferences, QM_LANGS_DIR, QLocale(device)).locale(), locale);
  }

  void shipsTheTitleInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << "en"
                        << "Quillmere";
    QTest::newRow("zh_Hans") << "zh_Hans"
                             << "Quillmere 伤害计算器";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "Quillmere ダメージ計算機";
  }

  void shipsTheTitleInEveryLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, title);
    qm::SettingsPreferences preferences(iniFile());
    preferences.setValue("locale", locale);
    // The device is English, so the title can only come from the stored locale's file.
    QCOMPARE(qm::Localization(preferences, QM_LANGS_DIR, QLocale::English).translate("title"), title);
  }

  // Every caption of the English file has a translation in the other two.
  void everyLocaleTranslatesEveryCaption() {
    const QStringList english = captionKeys("en.json");
    // captionKeys returns an empty list when en.json cannot be opened; two empty lists would
    // compare equal and pass.
    QVERIFY(!english.isEmpty());
    for (const char* file : {"zh-Hans.json", "ja-JP.json"}) {
      QStringList keys = captionKeys(file);
      QStringList expected = english;
      // Comparing the sorted lists fails on a key missing from either side, so a translation with
      // an extra key fails too.
      keys.sort();
      expected.sort();
      QCOMPARE(keys, expected);
    }
  }

  // Every caption the QML files pass to qsTr, in every file under src/*/qml/ as it is
  // now, and every caption the C++ files mark with QT_TR_NOOP (the notices' leads), is a
  // key of all three language files.
  void everyCaptionIsInEveryLocale() {
    // Group 1 matches a double-quoted argument and group 2 a single-quoted one; the backslash
    // alternative keeps escaped quotes inside the caption.
    const QRegularExpression qmlCall(
        QStringLiteral("qsTr\\(\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|'((?:[^'\\\\]|\\\\.)*)')"));
    const QRegularExpression cppMark(QStringLiteral("QT_TR_NOOP\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    QMap<QString, QString> captions;  // caption -> a file that uses it
    int marked = 0;
    QDirIterator files(QString(QM_SOURCE_DIR) + "/src", {"*.qml", "*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      const bool qml = path.endsWith(".qml");
      // QML files count only under a /qml/ folder; .cpp and .h files count anywhere under src.
      if (qml && !path.contains("/qml/")) continue;
      const QRegularExpression& call = qml ? qmlCall : cppMark;
      QFile file(path);
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
      const QString text = QString::fromUtf8(file.readAll());
      for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
        // Group 1 is null when the single-quoted alternative matched, so group 2 holds the
        // caption.
        QString caption = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        // Removes escapes, so that qsTr("Say \"hi\"") yields the key Say "hi" as the JSON file
        // spells it.
        caption.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        // The map keeps one file per caption, the last one scanned, which is the file named in a
        // failure message.
        captions.insert(caption, QFileInfo(path).fileName());
        marked += qml ? 0 : 1;
      }
    }
    // These floors catch a scan that matches almost nothing, such as a wrong source directory,
    // which would otherwise pass the key checks below.
    QVERIFY2(captions.size() > 20, "the scan found almost no captions");
    QVERIFY2(marked >= 5, "the scan found almost no captions in the C++ files");
    for (const char* lang : {"en.json", "zh-Hans.json", "ja-JP.json"}) {
      const QStringList keys = captionKeys(lang);
      for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        QVERIFY2(
            keys.contains(it.key()),
            qPrintable(QString("\"%1\" of %2 is missing from %3").arg(it.key(), it.value(), QString(lang))));
    }
  }

  // Qt's own texts (the buttons of its dialogs) follow the chosen language.
  void qtTextsFollowTheLocale() {
    qm::SettingsPreferences preferences(iniFile());
    qm::Localization localization(preferences, QM_LANGS_DIR, QLocale::English);
    // The lambda looks the text up again on each call, so every comparison sees the translator
    // that the last setLocale installed.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    QCOMPARE(cancel(), "Cancel");
    QVERIFY(localization.setLocale("ja_JP"));
    QCOMPARE(cancel(), "キャンセル");
    QVERIFY(localization.setLocale("zh_Hans"));
    QCOMPARE(cancel(), "取消");
    QVERIFY(localization.setLocale("en"));
    QCOMPARE(cancel(), "Cancel");
  }

  // The current locale's file is the only one asked: a missing caption shows its key,
  // not the English text.
  void missingCaptionShowsItsKey() {
    const QString langs = writeLangs({{"en", R"({"greeting": "Hello", "farewell": "Goodbye"})"},
                                      {"zh-Hans", R"({"greeting": "你好"})"},
                                      {"ja-JP", R"({"greeting": "こんにちは"})"}});
    qm::SettingsPreferences preferences(iniFile());
    qm::Localization localization(preferences, langs, QLocale::English);
    QCOMPARE(localization.translate("farewell"), "Goodbye");
    QVERIFY(localization.setLocale("ja_JP"));
    QCOMPARE(localization.translate("greeting"), "こんにちは");
    // ja-JP.json has no farewell, so its key comes back rather than the English "Goodbye".
    QCOMPARE(localization.translate("farewell"), "farewell");
    QCOMPARE(localization.translate("never written"), "never written");
  }

  void unreadableFileShowsKeys() {
    // zh-Hans.json is not JSON and ja-JP.json is never written. Both only warn: setLocale still
    // succeeds, and translate returns the key.
    const QString langs = writeLangs({{"en", R"({"greeting": "Hello"})"}, {"zh-Hans", "not json"}});
    qm::SettingsPreferences preferences(iniFile());
    qm::Localization localization(preferences, langs, QLocale::English);
    // ignoreMessage must precede the call that warns, or the warning fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read the translations in .*zh-Hans.json"));
    QVERIFY(localization.setLocale("zh_Hans"));
    QCOMPARE(localization.translate("greeting"), "greeting");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read the translations in .*ja-JP.json"));
    QVERIFY(localization.setLocale("ja_JP"));
    QCOMPARE(localization.translate("greeting"), "greeting");
  }

  void setLocaleStoresAndNotifiesOnChange() {
    qm::SettingsPreferences preferences(iniFile());
    qm::Localization localization(preferences, QM_LANGS_DIR, QLocale::English);
    QSignalSpy changed(&localization, &qm::Localization::localeChanged);

    QVERIFY(localization.setLocale("zh_Hans"));
    QCOMPARE(localization.locale(), "zh_Hans");
    QCOMPARE(localization.translate("title"), "Quillmere 伤害计算器");
    QCOMPARE(changed.count(), 1);
    // A fresh preferences object on the same ini shows the value reached the file, not just
    // memory.
    QCOMPARE(qm::SettingsPreferences(iniFile()).value("locale").toString(), "zh_Hans");

    // Setting the current locale again succeeds without emitting localeChanged.
    QVERIFY(localization.setLocale("zh_Hans"));
    QCOMPARE(changed.count(), 1);

    // Plain "zh" is not a supported name: setLocale returns false and leaves both the locale and
    // the stored value unchanged.
    QTest::ignoreMessage(QtWarningMsg, "Unsupported locale \"zh\"");
    QVERIFY(!localization.setLocale("zh"));
    QCOMPARE(localization.locale(), "zh_Hans");
    QCOMPARE(qm::SettingsPreferences(iniFile()).value("locale").toString(), "zh_Hans");
  }

  void supportedLocalesInOrder() {
    qm::SettingsPreferences preferences(iniFile());
    QCOMPARE(qm::Localization(preferences, QM_LANGS_DIR, QLocale::English).supportedLocaleNames(),
             QStringList({"en", "zh_Hans", "ja_JP"}));
  }

 private:
  QString iniFile() const { return apptest::preferencesFile(dir_); }

  // A langs folder of the test's own; a locale left out has no file at all.
  QString writeLangs(const QList<std::pair<QString, QByteArray>>& files) {
    // The folder is named after the running test function, so each test that writes langs gets its
    // own folder inside the shared dir_.
    const QString langs = dir_.filePath(QTest::currentTestFunction());
    QDir().mkpath(langs);
    for (const auto& [name, json] : files) {
      QFile file(langs + "/" + name + ".json");
      // qFatal is used because QVERIFY cannot return from a function that returns a value.
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(name));
      file.write(json);
    }
    return langs;
  }

  // Reads the shipped files under QM_LANGS_DIR. A file that does not open, or text that does not
  // parse to an object, yields an empty list.
  static QStringList captionKeys(const QString& file) {
    QFile f(QString(QM_LANGS_DIR) + "/" + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().keys();
  }

  // Created once with the test object, so every test function shares it.
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(LocalizationTest)
#include "localization_test.moc"
