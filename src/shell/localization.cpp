/*
 * Keeps the current language. The constructor picks a stored locale, else one matching the device,
 * else the first entry. load reads that locale's JSON captions from langsDir and swaps Qt's own
 * catalogue. setLocale stores any supported choice but reloads and emits localeChanged only when
 * the locale actually changes.
 */
#include "shell/localization.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLibraryInfo>
#include <utility>

namespace qm {

namespace {

const SupportedLocale* findLocale(const QString& storedForm) {
  for (const SupportedLocale& locale : supportedLocales())
    if (locale.storedForm == storedForm) return &locale;
  return nullptr;
}

const SupportedLocale& startingLocale(const Preferences& preferences, const QLocale& device) {
  // A missing preference or a stored form that matches no entry falls through to the device's
  // language, then to the first entry.
  if (const SupportedLocale* stored =
          findLocale(preferences.value(QString::fromLatin1(prefkeys::kLocale)).toString()))
    return *stored;
  for (const SupportedLocale& locale : supportedLocales())
    if (locale.language == device.language()) return locale;
  return supportedLocales().front();
}

}  // namespace

const QList<SupportedLocale>& supportedLocales() {
  // clang-format off
  static const QList<SupportedLocale> locales{
      // stored form             asset name                language           Qt's catalogue
      {QStringLiteral("en"),      QStringLiteral("en"),      QLocale::English,  QString()},
      {QStringLiteral("zh_Hans"), QStringLiteral("zh-Hans"), QLocale::Chinese,  QStringLiteral("zh_CN")},
      {QStringLiteral("ja_JP"),   QStringLiteral("ja-JP"),   QLocale::Japanese, QStringLiteral("ja")},
  };
  // clang-format on
  return locales;
}

Localization::Localization(Preferences& preferences, QString langsDir, const QLocale& device, QObject* parent)
    : QObject(parent), preferences_(preferences), langsDir_(std::move(langsDir)) {
  load(startingLocale(preferences, device));
}

Localization::~Localization() {
  QCoreApplication::removeTranslator(&qtTexts_);
}

QStringList Localization::supportedLocaleNames() const {
  QStringList names;
  for (const SupportedLocale& locale : supportedLocales()) names << locale.storedForm;
  return names;
}

bool Localization::setLocale(const QString& storedForm) {
  const SupportedLocale* locale = findLocale(storedForm);
  if (!locale) {
    qWarning() << "Unsupported locale" << storedForm;
    return false;
  }
  // Written before the same-locale check, so choosing the current language still stores it.
  preferences_.setValue(QString::fromLatin1(prefkeys::kLocale), locale->storedForm);
  // Returns true without reloading, so localeChanged and the rebuild it starts follow only a real
  // change.
  if (locale->storedForm == current_.storedForm) return true;
  load(*locale);
  emit localeChanged();
  return true;
}

void Localization::load(const SupportedLocale& locale) {
  current_ = locale;
  QFile file(langsDir_ + QLatin1Char('/') + locale.assetName + QStringLiteral(".json"));
  bool ok = file.open(QIODevice::ReadOnly);
  // A missing file or unreadable JSON leaves an empty table with ok false.
  captions_ = ok ? TranslationTable::fromJson(file.readAll(), &ok) : TranslationTable();
  // Every caption then shows as its English key, which keeps the program usable.
  if (!ok) qWarning() << "Cannot read the translations in" << file.fileName();
  loadQtCatalogue(locale);
}

void Localization::loadQtCatalogue(const SupportedLocale& locale) {
  // Removed first, so switching to English, which has no catalogue, also drops the previous
  // language's Qt texts.
  QCoreApplication::removeTranslator(&qtTexts_);
  if (locale.qtCatalogue.isEmpty()) return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!qtTexts_.load(QStringLiteral("qtbase_") + locale.qtCatalogue, folder)) {
    // Qt's buttons then speak English; everything of our own is still translated.
    qWarning() << "Qt's translations for" << locale.storedForm << "are not installed in" << folder;
    return;
  }
  QCoreApplication::installTranslator(&qtTexts_);
}

}  // namespace qm
