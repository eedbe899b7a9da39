#pragma once
// The home page object: owns the one page state, runs the page's handlers, rebuilds
// once per event-loop turn after any number of changes and publishes to QML the
// fields that the rebuild changed.

#include <QObject>
#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>

#include "state/state.h"

namespace qm {

class ThemeSwitcher;

class HomePage : public QObject {
  Q_OBJECT
  // Every scalar field by its name: HomePage.fields.allatk, HomePage.fields.weapon.
  Q_PROPERTY(QQmlPropertyMap* fields READ fields CONSTANT)
  Q_PROPERTY(int rebuildCount READ rebuildCount NOTIFY rebuilt)

 public:
  explicit HomePage(ThemeSwitcher& themes, QObject* parent = nullptr);

  const MyHomePageState& state() const { return state_; }
  QQmlPropertyMap* fields() { return &fields_; }
  int rebuildCount() const { return rebuildCount_; }
  ThemeSwitcher& themes() { return themes_; }

  // Runs the action on the state now and schedules one rebuild.
  template <class Action>
  void setState(Action&& action) {
    action(state_);
    scheduleRebuild();
  }

  // Stores a dialog's result and rebuilds; a dialog closed without a result (an
  // undefined or null argument) changes nothing.
  Q_INVOKABLE void setLabel(const QVariant& text);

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

  // Tools column scale sliders: the value with its fraction cut off.
  Q_INVOKABLE void onstatscaleslider(double value);
  Q_INVOKABLE void ondmgscaleslider(double value);

  // Runs a pending rebuild at once (tests and start-up); nothing when none is pending.
  void flush();

 signals:
  // Once per rebuild, after the changed fields were published.
  void rebuilt();

 private:
  void scheduleRebuild();
  void rebuildNow();
  void publish(bool all);

  ThemeSwitcher& themes_;
  MyHomePageState state_;
  MyHomePageState published_;
  QQmlPropertyMap fields_;
  bool rebuildPending_ = false;
  int rebuildCount_ = 0;
};

}  // namespace qm
