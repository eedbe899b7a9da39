#pragma once
// The Options box's tiles for QML: one list model per tile, read afresh from the page
// state after every rebuild. Rows are updated in place and only the rows that changed are
// reported, so the chips, fields and sliders on the page stay the same items and keep
// their keyboard focus; when the controls change (a character or weapon switch) a row is
// kept wherever the new control is of the same family, and only the others come or go.

#include <QtQml/qqml.h>

#include <QAbstractListModel>
#include <QObject>
#include <vector>

#include "controls/optiontiles.h"

class QQmlEngine;
class QJSEngine;

namespace qm {

class HomePage;

class OptionTileModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    KindRole = Qt::UserRole + 1,
    HandlerRole,
    FieldRole,
    CaptionRole,  // [{text, translate}], joined by the page after looking up each piece
    TooltipRole,
    SelectedRole,
    LoRole,
    HiRole,
    DivisionsRole,
    ValueRole,
    MaxLengthRole,
    WidthRole,
    TextRole,
    SelectedColourRole,  // a colour, or nothing for the toolkit's own
    IdleColourRole,
    CentredRole,
    BoxRole,
  };

  explicit OptionTileModel(OptionTile tile, QObject* parent = nullptr)
      : QAbstractListModel(parent), tile_(tile) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void refresh(const MyHomePageState& s);

 private:
  OptionTile tile_;
  std::vector<OptionControl> rows_;
};

class OptionTiles : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qm::OptionTileModel* character READ character CONSTANT)
  Q_PROPERTY(qm::OptionTileModel* weapon READ weapon CONSTANT)
  Q_PROPERTY(qm::OptionTileModel* artifact READ artifact CONSTANT)
  Q_PROPERTY(qm::OptionTileModel* usualBuffs READ usualBuffs CONSTANT)
  Q_PROPERTY(qm::OptionTileModel* manualAdjusts READ manualAdjusts CONSTANT)

 public:
  explicit OptionTiles(HomePage& home, QObject* parent = nullptr);
  static OptionTiles* create(QQmlEngine* engine, QJSEngine*);

  OptionTileModel* character() { return &models_[0]; }
  OptionTileModel* weapon() { return &models_[1]; }
  OptionTileModel* artifact() { return &models_[2]; }
  OptionTileModel* usualBuffs() { return &models_[3]; }
  OptionTileModel* manualAdjusts() { return &models_[4]; }

 private:
  void refresh();

  HomePage& home_;
  OptionTileModel models_[kOptionTileCount] = {
      OptionTileModel(OptionTile::Character), OptionTileModel(OptionTile::Weapon),
      OptionTileModel(OptionTile::Artifact), OptionTileModel(OptionTile::UsualBuffs),
      OptionTileModel(OptionTile::ManualAdjusts)};
};

}  // namespace qm
