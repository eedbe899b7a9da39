#pragma once
// The Options box's tiles for QML: one list model per tile, read afresh from the page
// state after every rebuild. Rows are updated in place and only the rows that changed are
// reported, so the chips, fields and sliders on the page stay the same items and keep
// their keyboard focus; when the controls change (a character or weapon switch) a row is
// kept wherever the new control is of the same family, and only the others come or go.
// A tile that lies far outside what its window shows takes the new rows in the frame
// after the one that shows the rebuild, so the work of a switch that nobody sees yet does
// not hold up the frame the user waits for.

#include <QtQml/qqml.h>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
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

  // The item that shows this tile's controls on the page.
  Q_INVOKABLE void shownBy(QQuickItem* frame) { frame_ = frame; }
  // The window that shows the tile, while the tile lies more than a view's height outside
  // every view around it, so that taking new rows can wait for the next frame; otherwise
  // null (no item shows the tile, or its window shows nothing now).
  QQuickWindow* farOutOfSight() const;

 private:
  friend class OptionTiles;

  OptionTile tile_;
  std::vector<OptionControl> rows_;
  QPointer<QQuickItem> frame_;
  bool behind_ = false;  // rows not yet taken from the last rebuild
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
  void catchUp();

  HomePage& home_;
  QPointer<QQuickWindow> catchUpAfter_;  // whose next frame the tiles behind wait for
  OptionTileModel models_[kOptionTileCount] = {
      OptionTileModel(OptionTile::Character), OptionTileModel(OptionTile::Weapon),
      OptionTileModel(OptionTile::Artifact), OptionTileModel(OptionTile::UsualBuffs),
      OptionTileModel(OptionTile::ManualAdjusts)};
};

}  // namespace qm
