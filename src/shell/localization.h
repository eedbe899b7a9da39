#pragma once
// The three languages of the program: which one is current, its captions and Qt's own
// texts, switching at run time and remembering the choice.

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include "shell/preferences.h"
#include "shell/translationtable.h"

namespace qm {

struct SupportedLocale {
  QString storedForm;  // as kept in the preferences: codes joined with "_"
  QString assetName;   // translation file name without ".json": codes joined with "-"
  QLocale::Language language;
  QString qtCatalogue;  // suffix of Qt's own translation file (qtbase_ja.qm); empty: Qt's English
};

// In order of preference; the first is the fallback.
const QList<SupportedLocale>& supportedLocales();

class Localization : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
  Q_PROPERTY(QStringList supportedLocales READ supportedLocaleNames CONSTANT)

 public:
  // Starts in the stored locale; with none stored, in the first supported locale of
  // the device's language, else in English. langsDir holds en.json, zh-Hans.json, ...
  Localization(Preferences& preferences, QString langsDir, const QLocale& device = QLocale::system(),
               QObject* parent = nullptr);
  ~Localization() override;

  // The stored form of the current locale: en, zh_Hans or ja_JP.
  QString locale() const { return current_.storedForm; }
  QStringList supportedLocaleNames() const;

  // Switches to a supported locale (by stored form) and stores it; anything else is
  // refused (false).
  Q_INVOKABLE bool setLocale(const QString& storedForm);

  // The caption in the current locale, or the key itself when it has none.
  QString translate(const QString& key) const { return captions_.tr(key); }
  const TranslationTable& captions() const { return captions_; }

 signals:
  void localeChanged();

 private:
  void load(const SupportedLocale& locale);
  void loadQtCatalogue(const SupportedLocale& locale);

  Preferences& preferences_;
  QString langsDir_;
  SupportedLocale current_;
  TranslationTable captions_;
  // Qt's own texts (dialog buttons and the like) in the current language, installed in
  // the application beside the captions' lookup.
  QTranslator qtTexts_;
};

}  // namespace qm
