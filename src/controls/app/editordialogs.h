#pragma once
// What the sub-stat editors and the weapon and set pickers show, and what their controls
// do, for QML: rows and options come read afresh from the page state, every action goes
// through the core's editor and picker functions and then refreshes the page.

#include <QtQml/qqml.h>

#include <QObject>
#include <QString>
#include <QVariantList>

class QQmlEngine;
class QJSEngine;

namespace qm {

class HomePage;

class EditorDialogs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit EditorDialogs(HomePage& home, QObject* parent = nullptr);
  static EditorDialogs* create(QQmlEngine* engine, QJSEngine*);

  // The ten rows of piece 1..5's editor, in the editor's order: key, captionKey,
  // separator, number (the value as stored), ticked, position, max.
  Q_INVOKABLE QVariantList subStatRows(int piece) const;
  // One action of a row: "tick" (value: the box's new state), "left", "right", "slider"
  // (value: the position) or "press". The page rebuilds after each, but a refused tick.
  // Returns whether the page rebuilds; false also for an unknown piece, row or action.
  Q_INVOKABLE bool subStatAction(int piece, const QString& rowKey, const QString& action, double value = 0);

  // The current character's weapon choices (name, key, image), "Custom" last.
  Q_INVOKABLE QVariantList weaponOptions() const;
  // The twenty sets (name, key, image).
  Q_INVOKABLE QVariantList setOptions() const;
  // A pick applies its weapon or set and the picker closes with "user1": one rebuild.
  Q_INVOKABLE bool pickWeapon(const QString& key);
  Q_INVOKABLE bool pickSet(const QString& slot, const QString& key);

 signals:
  // After every action that wrote the state, so open dialogs read their rows again.
  void edited();

 private:
  HomePage& home_;
};

}  // namespace qm
