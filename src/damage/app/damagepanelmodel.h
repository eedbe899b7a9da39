#pragma once
// One damage panel of the fourth column as a list model: a row per block, bar or reaction
// line, taken from the core's panel lines after every rebuild. Rows that stay are updated
// in place (so their bars animate); a row that goes and one that comes share an item,
// and only the surplus is inserted or removed. Which tiles are expanded is kept here, by
// tile, so it survives rebuilds and character switches back and forth.

#include <QtQml/qqml.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QString>
#include <vector>

#include "damage/damagepanels.h"
#include "shell/homepage.h"

namespace qm {

class DamagePanelModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Panel panel READ panel WRITE setPanel NOTIFY panelChanged)
  Q_PROPERTY(qm::HomePage* home READ home WRITE setHome NOTIFY homeChanged)
  // False only for the burst panel of a character that has none.
  Q_PROPERTY(bool present READ present NOTIFY presentChanged)

 public:
  enum Panel { Normal, Skill, Burst, Reactions };
  Q_ENUM(Panel)
  enum Kind { Block, HpBar, ShieldBar, ReactionTitle, ReactionValue };
  Q_ENUM(Kind)
  enum Role {
    KindRole = Qt::UserRole + 1,
    TitleRole,
    TitleColorRole,
    NcColorRole,
    ExpColorRole,
    CritColorRole,
    NcRole,
    ExpRole,
    CritRole,
    ValueTextRole,  // a reaction line's value as shown
    BarWidthRole,   // the one bar of a hit-point bar or reaction line
    TileHeaderRole,
    TileFirstRole,  // the first header line of a tile: it carries the expand button
    InTileRole,
    ExpandedRole,
    ShownRole,
  };

  explicit DamagePanelModel(QObject* parent = nullptr);

  Panel panel() const { return panel_; }
  void setPanel(Panel panel);
  HomePage* home() const { return home_; }
  void setHome(HomePage* home);
  bool present() const { return present_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Expands a collapsed tile and collapses an expanded one; the row is any line of it.
  Q_INVOKABLE void toggleTile(int row);

  // Takes the lines of the current state now (also run after every rebuild).
  void refresh();

 signals:
  void panelChanged();
  void homeChanged();
  void presentChanged();

 private:
  void emitTileChanged(const std::string& tile);

  Panel panel_ = Normal;
  QPointer<HomePage> home_;
  bool present_ = true;
  std::vector<PanelLine> lines_;
  QSet<QString> expanded_;
};

}  // namespace qm
