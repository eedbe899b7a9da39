#pragma once
// The home page object: owns the one page state, runs the page's handlers, rebuilds
// once per event-loop turn after any number of changes and publishes to QML the
// fields that the rebuild changed.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "shell/pagefields.h"
#include "state/state.h"

namespace qm {

class Localization;
class ThemeSwitcher;
class UrlOpener;

class HomePage : public QObject {
  Q_OBJECT
  // Every scalar field by its name: HomePage.fields.allatk, HomePage.fields.weapon.
  Q_PROPERTY(qm::PageFields* fields READ fields CONSTANT)
  Q_PROPERTY(int rebuildCount READ rebuildCount NOTIFY rebuilt)
  // The eleven character keys in theme-id order, for the drawer's tiles.
  Q_PROPERTY(QStringList characterKeys READ characterKeys CONSTANT)
  // The deployment's line of credits under the tools; empty for none.
  Q_PROPERTY(QString creditText READ creditText CONSTANT)

 public:
  explicit HomePage(ThemeSwitcher& themes, QObject* parent = nullptr);
  // With the localisation layer the language tiles work, and a locale switch rebuilds.
  HomePage(ThemeSwitcher& themes, Localization& localization, QObject* parent = nullptr);

  const MyHomePageState& state() const { return state_; }
  PageFields* fields() { return &fields_; }
  int rebuildCount() const { return rebuildCount_; }
  ThemeSwitcher& themes() { return themes_; }
  QStringList characterKeys() const;

  // Where "Official Website" goes: the opener and the configured address, which is
  // looked up in the translations before it is opened. Without an opener the tile does
  // nothing.
  void setOfficialSite(UrlOpener* opener, QString address);
  QString creditText() const { return creditText_; }
  void setCreditText(QString text) { creditText_ = std::move(text); }

  // A character's record (iconimage, splashimage, element, wtype, color, en, energy);
  // empty for a key that names no character.
  Q_INVOKABLE QVariantMap characterinfo(const QString& key) const;

  // Runs the action on the state now and schedules one rebuild.
  template <class Action>
  void setState(Action&& action) {
    action(state_);
    scheduleRebuild();
  }

  // Runs the action on the state now and schedules one rebuild only when the action
  // returns true (an edit it refused leaves the page as it is). Returns the action's answer.
  template <class Action>
  bool setStateIf(Action&& action) {
    const bool rebuilds = action(state_);
    if (rebuilds) scheduleRebuild();
    return rebuilds;
  }

  // Stores a dialog's result and rebuilds; a dialog closed without a result (an
  // undefined or null argument) changes nothing.
  Q_INVOKABLE void setLabel(const QVariant& text);

  // Every control of the panels and tiles: applies the named handler of the handler table
  // with the value its control passes (a chip's new selected state, a slider's value, a
  // drop-down item's value, a field's text, nothing for a tap) and rebuilds when the
  // handler asks for it. A name or value the table refuses changes nothing; false then.
  Q_INVOKABLE bool handle(const QString& name, const QVariant& value = {});
  // The range of the control that calls the handler, {lo, hi, divisions}, as the state
  // stands: the sliders and drop-downs of the handler table, and the two scale sliders.
  // Empty for any other name.
  Q_INVOKABLE QVariantMap controlRange(const QString& handler) const;
  // Key sliders: the value of division k of a slider from lo to hi over d divisions, and
  // the division that a stored value sits on.
  Q_INVOKABLE double divisionValue(double lo, double hi, int divisions, int k) const;
  Q_INVOKABLE int divisionOf(double lo, double hi, int divisions, double stored) const;
  // A whole number as the panels write it.
  Q_INVOKABLE QString whole(double value) const;
  // The picture path that a picture table ("weaponimage", "artifactimage", "elementimage")
  // gives a key; empty when the table or the key is unknown.
  Q_INVOKABLE QString imageOf(const QString& table, const QString& key) const;
  // Piece 1 to 5's sub-stat card: {caption, separator, value} per ticked sub-stat.
  Q_INVOKABLE QVariantList substatSummary(int piece) const;
  // The enemy-type drop-down's items in their order: {caption, value}.
  Q_INVOKABLE QVariantList enemyTypes() const;

  // Drawer: "Official Website", opened only when the address follows the address rule;
  // otherwise a notice names the setting.
  Q_INVOKABLE void onofficialsitetile();

  // Drawer: the eleven character tiles.
  Q_INVOKABLE void oncharactertile(const QString& key);
  Q_INVOKABLE void onganyutile() { oncharactertile(QStringLiteral("ganyu")); }
  Q_INVOKABLE void onyoimiyatile() { oncharactertile(QStringLiteral("yoimiya")); }
  Q_INVOKABLE void onayakatile() { oncharactertile(QStringLiteral("ayaka")); }
  Q_INVOKABLE void onraidentile() { oncharactertile(QStringLiteral("raiden")); }
  Q_INVOKABLE void onhutaotile() { oncharactertile(QStringLiteral("hutao")); }
  Q_INVOKABLE void oneulatile() { oncharactertile(QStringLiteral("eula")); }
  Q_INVOKABLE void onittotile() { oncharactertile(QStringLiteral("itto")); }
  Q_INVOKABLE void onxiaotile() { oncharactertile(QStringLiteral("xiao")); }
  Q_INVOKABLE void onzhonglitile() { oncharactertile(QStringLiteral("zhongli")); }
  Q_INVOKABLE void onyaetile() { oncharactertile(QStringLiteral("yae")); }
  Q_INVOKABLE void onayatotile() { oncharactertile(QStringLiteral("ayato")); }

  // Drawer: the three language tiles.
  Q_INVOKABLE void onenglishtile();
  Q_INVOKABLE void onchinesetile();
  Q_INVOKABLE void onjapanesetile();

  // The stroke sequence around the page body: a completed sequence switches the
  // unreleased-content mode on and shows its notice; anything else does nothing.
  Q_INVOKABLE void onspoilergesture(bool success);

  // Tools column scale sliders: the value with its fraction cut off, kept in the sliders'
  // range.
  Q_INVOKABLE void onstatscaleslider(double value);
  Q_INVOKABLE void ondmgscaleslider(double value);

  // The latest version as the back end reports it: stored with whether it differs from
  // this program's own in one state change, which the drawer's note follows.
  void setServerVersion(const QString& version);

  // Runs a pending rebuild at once (tests and start-up); nothing when none is pending.
  void flush();
  // A state change waits for its rebuild.
  bool rebuildPending() const { return rebuildPending_; }

 signals:
  // Once per rebuild, after the changed fields were published.
  void rebuilt();
  // A notice for the page's snack bar: the caption is a translation key, the detail is
  // shown after it as it stands; with an "×" that hides it, for a day at most.
  void snackBarRequested(const QString& caption, const QString& detail, const QColor& background);

 private:
  void scheduleRebuild();
  void rebuildNow();

  void switchLocale(const QString& storedForm);

  ThemeSwitcher& themes_;
  Localization* localization_ = nullptr;
  UrlOpener* siteOpener_ = nullptr;
  QString siteAddress_;
  MyHomePageState state_;
  PageFields fields_{this};
  QString creditText_;
  bool rebuildPending_ = false;
  int rebuildCount_ = 0;
};

}  // namespace qm
