#pragma once
// The panel analysis as the dialog shows it: the current character's panel from the core,
// with every caption translated and every gain formatted, republished after each rebuild
// and on a change of language or theme. QML lays it out and computes nothing.

#include <QtQml/qqml.h>

#include <QColor>
#include <QObject>
#include <QVariantMap>

class QQmlEngine;
class QJSEngine;

namespace qm {

class HomePage;
class Localization;
class ThemeSwitcher;

class AnalysisView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // kind: "gains", "message" or "none" (a key outside the eleven: the title alone);
  // icon: the character's icon picture path; width, height: the panel's box;
  // target: the translated target; message: the translated message;
  // rows: [{large, largeGain, roll, rollGain}], roll and rollGain empty where the row has no
  // roll step.
  Q_PROPERTY(QVariantMap panel READ panel NOTIFY panelChanged)
  // The theme's dark primary colour, that of the roll steps.
  Q_PROPERTY(QColor rollColor READ rollColor NOTIFY panelChanged)

 public:
  AnalysisView(HomePage& home, Localization& localization, ThemeSwitcher& themes, QObject* parent = nullptr);

  static AnalysisView* create(QQmlEngine* engine, QJSEngine*);

  QVariantMap panel() const { return panel_; }
  QColor rollColor() const;

 signals:
  void panelChanged();

 private:
  void refresh();

  HomePage& home_;
  Localization& localization_;
  ThemeSwitcher& themes_;
  QVariantMap panel_;
};

}  // namespace qm
