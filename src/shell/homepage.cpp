/*
 * Implements the home page object. QML calls the handlers, which edit the single state_ either
 * through setState or through applyHandler. Each edit only marks a rebuild as pending and queues
 * one call to flush. That queued call runs rebuild with the current theme id, hands the result to
 * fields_ so that only changed properties signal, counts the rebuild and emits rebuilt. Theme and
 * locale changes join the same queue, so any number of changes in one event-loop turn cost one
 * rebuild.
 */
#include "shell/homepage.h"

#include <QDebug>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "controls/enemytypes.h"
#include "controls/handlers.h"
#include "controls/substatsummary.h"
#include "damage/pass.h"
#include "exchange/backendapi.h"
#include "shell/deploymentsettings.h"
#include "shell/localization.h"
#include "shell/snackbarqueue.h"
#include "shell/themeswitcher.h"
#include "shell/urlopener.h"
#include "state/numberform.h"
#include "state/tables.h"

namespace qm {

HomePage::HomePage(ThemeSwitcher& themes, QObject* parent) : QObject(parent), themes_(themes) {
  // The first pass runs before the page is first drawn.
  rebuild(state_, themes_.currentId());
  // Called directly rather than scheduled, so rebuildPending_ stays false, rebuildCount_ stays 0
  // and rebuilt is not emitted for this first pass.
  fields_.show(state_);
  connect(&themes_, &ThemeSwitcher::themeChanged, this, &HomePage::scheduleRebuild);
}

HomePage::HomePage(ThemeSwitcher& themes, Localization& localization, QObject* parent)
    : HomePage(themes, parent) {
  // Delegation has already run the start-up rebuild and the theme connection; only now is the
  // locale link stored and connected.
  localization_ = &localization;
  connect(localization_, &Localization::localeChanged, this, &HomePage::scheduleRebuild);
}

QStringList HomePage::characterKeys() const {
  QStringList keys;
  for (const auto& [id, key] : tables::characterindex()) keys << QString::fromStdString(key);
  return keys;
}

void HomePage::setOfficialSite(UrlOpener* opener, QString address) {
  siteOpener_ = opener;
  siteAddress_ = std::move(address);
}

QVariantMap HomePage::characterinfo(const QString& key) const {
  const CharacterRecord* record = state_.characterinfo->find(key.toStdString());
  if (!record) return {};
  return {
      {QStringLiteral("iconimage"), QString::fromStdString(record->iconimage)},
      {QStringLiteral("splashimage"), QString::fromStdString(record->splashimage)},
      {QStringLiteral("element"), QString::fromStdString(record->element)},
      {QStringLiteral("wtype"), QString::fromStdString(record->wtype)},
      {QStringLiteral("color"), QVariant::fromValue<qlonglong>(record->color)},
      {QStringLiteral("en"), QString::fromStdString(record->en)},
      {QStringLiteral("energy"), QVariant::fromValue<qlonglong>(record->energy)},
  };
}

void HomePage::onofficialsitetile() {
  if (!siteOpener_) return;
  // A translation file may point a language at another address.
  const QString address = localization_ ? localization_->translate(siteAddress_) : siteAddress_;
  const QString setting = QLatin1String(DeploymentSettings::kOfficialSiteKey);
  // A non-empty problem means the address is refused; the snack bar shows the problem with the
  // setting's key as detail, and nothing is opened.
  if (const QString problem = loggedAddressProblem("Official Website", address, setting);
      !problem.isEmpty()) {
    emit snackBarRequested(problem, setting, SnackBarQueue::kRed);
    return;
  }
  openAllowedAddress(*siteOpener_, address);
}

void HomePage::setLabel(const QVariant& text) {
  if (!text.isValid() || text.isNull()) return;
  const std::string label = text.toString().toStdString();
  setState([&](MyHomePageState& s) { s.dialoglabel = label; });
}

bool HomePage::handle(const QString& name, const QVariant& value) {
  const std::string key = name.toStdString();
  const Handler* handler = findHandler(key);
  HandlerValue arg;
  bool ok = true;
  // Converts the value by the handler's kind: a number for a slider, a whole number for a
  // drop-down, text for a digit field. Other kinds and unknown names keep an empty HandlerValue.
  if (handler) {
    switch (handler->kind) {
      case HandlerKind::Slider:
        arg = value.toDouble(&ok);
        break;
      case HandlerKind::DropDown:
        arg = static_cast<Int>(value.toLongLong(&ok));
        break;
      case HandlerKind::Chip:
      case HandlerKind::ResettingChip:
      case HandlerKind::AlsoOnChip:
      case HandlerKind::PairedChip:
        // A chip takes only a real bool, so a number such as 1 from QML sets ok false even though
        // toBool would convert it.
        ok = value.typeId() == QMetaType::Bool;
        arg = value.toBool();
        break;
      case HandlerKind::DigitText:
        arg = value.toString().toStdString();
        break;
      default:
        break;
    }
  }
  // A failed conversion is not refused here. An empty HandlerValue goes in instead, and
  // applyHandler decides; its error makes this return false.
  HandlerResult result = ok ? applyHandler(state_, key, arg) : applyHandler(state_, key, HandlerValue{});
  if (result.error) {
    qWarning().noquote() << QString::fromStdString(*result.error);
    return false;
  }
  if (!result.console.empty())
    qInfo().noquote() << QString::fromUtf8(result.console.data(), result.console.size());
  // Only a handler that reports a change queues a rebuild; console text is logged either way.
  if (result.rebuilds) scheduleRebuild();
  return true;
}

QVariantMap HomePage::controlRange(const QString& handler) const {
  std::optional<ControlRange> range;
  // The two scale sliders are answered by name with the fixed kScaleSliderRange before any table
  // lookup.
  if (handler == QLatin1String("onstatscaleslider") || handler == QLatin1String("ondmgscaleslider"))
    range = kScaleSliderRange;
  else if (const Handler* h = findHandler(handler.toStdString()))
    range = qm::controlRange(state_, *h);
  if (!range) return {};
  return {{QStringLiteral("lo"), range->lo},
          {QStringLiteral("hi"), range->hi},
          {QStringLiteral("divisions"), range->divisions}};
}

double HomePage::divisionValue(double lo, double hi, int divisions, int k) const {
  return qm::divisionValue(lo, hi, divisions, k);
}

int HomePage::divisionOf(double lo, double hi, int divisions, double stored) const {
  return qm::divisionOf(lo, hi, divisions, stored);
}

QString HomePage::whole(double value) const {
  // NaN and infinity go to formatReal because converting them to an integer is undefined. A finite
  // value drops its fraction toward zero, so -2.7 shows as -2.
  if (!std::isfinite(value)) return QString::fromStdString(formatReal(value));
  return QString::fromStdString(formatWhole(static_cast<Int>(std::trunc(value))));
}

QString HomePage::imageOf(const QString& table, const QString& key) const {
  const TextByText* images = table == QLatin1String("weaponimage")     ? state_.weaponimage
                             : table == QLatin1String("artifactimage") ? state_.artifactimage
                             : table == QLatin1String("elementimage")  ? state_.elementimage
                                                                       : nullptr;
  const std::string* path = images ? images->find(key.toStdString()) : nullptr;
  return path ? QString::fromStdString(*path) : QString();
}

QVariantList HomePage::substatSummary(int piece) const {
  QVariantList lines;
  for (const SubstatLine& line : qm::substatSummary(state_, piece))
    lines << QVariantMap{
        {QStringLiteral("caption"), QString::fromUtf8(line.caption.data(), line.caption.size())},
        {QStringLiteral("separator"), QString::fromUtf8(line.separator.data(), line.separator.size())},
        {QStringLiteral("value"), QString::fromStdString(line.value)}};
  return lines;
}

QVariantList HomePage::enemyTypes() const {
  QVariantList items;
  for (const EnemyType& e : qm::enemyTypes())
    items << QVariantMap{{QStringLiteral("caption"), QString::fromUtf8(e.caption.data(), e.caption.size())},
                         {QStringLiteral("value"), QVariant::fromValue<qlonglong>(e.value)}};
  return items;
}

void HomePage::oncharactertile(const QString& key) {
  const CharacterRecord* record = state_.characterinfo->find(key.toStdString());
  if (!record) return;
  // Stores the key, then passes the record's color field to setTheme; an unknown key has already
  // returned with nothing changed.
  setState([&](MyHomePageState& s) { s.currentcharacter = key.toStdString(); });
  themes_.setTheme(static_cast<int>(record->color));
}

void HomePage::onenglishtile() {
  switchLocale(QStringLiteral("en"));
}

void HomePage::onchinesetile() {
  switchLocale(QStringLiteral("zh_Hans"));
}

void HomePage::onjapanesetile() {
  switchLocale(QStringLiteral("ja_JP"));
}

void HomePage::switchLocale(const QString& storedForm) {
  if (localization_) localization_->setLocale(storedForm);
}

void HomePage::onspoilergesture(bool success) {
  if (!success) return;
  // setState runs the lambda at once, so the log line already reads true. Every further successful
  // gesture logs and shows the notice again.
  setState([](MyHomePageState& s) { s.spoilermode = true; });
  qInfo().noquote() << QStringLiteral("spoilermode:") + (state_.spoilermode ? "true" : "false");
  emit snackBarRequested(QStringLiteral(QT_TR_NOOP("Unreleased Content Mode Activated")), {},
                         SnackBarQueue::kRed);
}

static Int truncatedScale(double value) {
  // Keep anything the slider does not offer out of the bar arithmetic.
  const ControlRange& r = kScaleSliderRange;
  // Both infinities and NaN give hi. A finite value is clamped and then truncated, so anything
  // above hi gives hi, and 3.9 inside the range gives 3.
  if (!std::isfinite(value)) return static_cast<Int>(r.hi);
  return static_cast<Int>(std::trunc(std::clamp(value, r.lo, r.hi)));
}

void HomePage::onstatscaleslider(double value) {
  setState([&](MyHomePageState& s) { s.statscale = truncatedScale(value); });
}

void HomePage::ondmgscaleslider(double value) {
  setState([&](MyHomePageState& s) { s.dmgscale = truncatedScale(value); });
}

void HomePage::setServerVersion(const QString& version) {
  const std::string text = version.toStdString();
  setState([&](MyHomePageState& s) {
    s.serverversion = text;
    s.newversionavailable = backend::isNewVersion(text);
  });
}

void HomePage::flush() {
  // A queued flush that arrives after an explicit one finds the flag already cleared by rebuildNow
  // and does nothing.
  if (rebuildPending_) rebuildNow();
}

void HomePage::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  // Queued, so the rebuild runs only after the current event handling returns, with every edit of
  // this turn in place.
  QMetaObject::invokeMethod(this, &HomePage::flush, Qt::QueuedConnection);
}

void HomePage::rebuildNow() {
  // Cleared before rebuilding, so a setState made from a field signal or from rebuilt schedules a
  // fresh rebuild instead of being swallowed.
  rebuildPending_ = false;
  rebuild(state_, themes_.currentId());
  // The fields are published before rebuilt, so its listeners read the updated properties.
  fields_.show(state_);
  ++rebuildCount_;
  emit rebuilt();
}

}  // namespace qm
