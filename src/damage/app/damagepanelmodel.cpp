#include "damage/app/damagepanelmodel.h"

#include <QColor>
#include <QCoreApplication>
#include <cstring>

namespace qm {
namespace {

DamagePanel corePanel(DamagePanelModel::Panel panel) {
  switch (panel) {
    case DamagePanelModel::Skill:
      return DamagePanel::Skill;
    case DamagePanelModel::Burst:
      return DamagePanel::Burst;
    case DamagePanelModel::Reactions:
      return DamagePanel::Reactions;
    default:
      return DamagePanel::Normal;
  }
}

// Captions go through the application's translator, which answers from the current
// language file.
std::string translated(std::string_view key) {
  return QCoreApplication::translate("", std::string(key).c_str()).toStdString();
}

// Bit for bit, so a NaN that stays NaN is no change.
bool sameNumbers(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(double) * 3) == 0;
}

bool sameShown(const PanelLine& a, const PanelLine& b) {
  return a.title == b.title && a.titleColor == b.titleColor && a.colors == b.colors &&
         sameNumbers(a.values, b.values) && a.valueTexts == b.valueTexts && a.widths == b.widths;
}

}  // namespace

DamagePanelModel::DamagePanelModel(QObject* parent) : QAbstractListModel(parent) {}

void DamagePanelModel::setPanel(Panel panel) {
  if (panel == panel_) return;
  panel_ = panel;
  refresh();
  emit panelChanged();
}

void DamagePanelModel::setHome(HomePage* home) {
  if (home == home_) return;
  if (home_) disconnect(home_, nullptr, this, nullptr);
  home_ = home;
  if (home_) connect(home_, &HomePage::rebuilt, this, &DamagePanelModel::refresh);
  refresh();
  emit homeChanged();
}

int DamagePanelModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DamagePanelModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const PanelLine& line = lines_[static_cast<std::size_t>(index.row())];
  const bool inTile = !line.tile.empty();
  const bool expanded = inTile && expanded_.contains(QString::fromStdString(line.tile));
  switch (role) {
    case KindRole:
      return static_cast<int>(line.kind);
    case TitleRole:
      return QString::fromStdString(line.title);
    case TitleColorRole:
      return QColor::fromRgba(line.titleColor);
    case NcColorRole:
      return QColor::fromRgba(line.colors[0]);
    case ExpColorRole:
      return QColor::fromRgba(line.colors[1]);
    case CritColorRole:
      return QColor::fromRgba(line.colors[2]);
    case NcRole:
      return line.values[0];
    case ExpRole:
      return line.values[1];
    case CritRole:
      return line.values[2];
    case ValueTextRole:
      return line.valueTexts.empty() ? QString() : QString::fromStdString(line.valueTexts.front());
    case BarWidthRole:
      return line.widths.empty() ? 0.0 : line.widths.front();
    case TileHeaderRole:
      return line.tileHeader;
    case TileFirstRole:
      return inTile && line.tile == line.key;
    case InTileRole:
      return inTile;
    case ExpandedRole:
      return expanded;
    case ShownRole:
      return !inTile || line.tileHeader || expanded;
    default:
      return {};
  }
}

QHash<int, QByteArray> DamagePanelModel::roleNames() const {
  return {
      {KindRole, "kind"},
      {TitleRole, "title"},
      {TitleColorRole, "titleColor"},
      {NcColorRole, "ncColor"},
      {ExpColorRole, "expColor"},
      {CritColorRole, "critColor"},
      {NcRole, "nc"},
      {ExpRole, "exp"},
      {CritRole, "crit"},
      {ValueTextRole, "valueText"},
      {BarWidthRole, "barWidth"},
      {TileHeaderRole, "tileHeader"},
      {TileFirstRole, "tileFirst"},
      {InTileRole, "inTile"},
      {ExpandedRole, "expanded"},
      {ShownRole, "shown"},
  };
}

void DamagePanelModel::toggleTile(int row) {
  if (row < 0 || row >= rowCount()) return;
  const std::string& tile = lines_[static_cast<std::size_t>(row)].tile;
  if (tile.empty()) return;
  const QString key = QString::fromStdString(tile);
  if (!expanded_.remove(key)) expanded_.insert(key);
  emitTileChanged(tile);
}

void DamagePanelModel::emitTileChanged(const std::string& tile) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].tile != tile) continue;
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at, {ExpandedRole, ShownRole});
  }
}

void DamagePanelModel::refresh() {
  std::vector<PanelLine> next;
  bool present = true;
  if (home_) {
    const MyHomePageState& s = home_->state();
    next = damagePanelLines(s, corePanel(panel_), translated);
    present = panel_ != Burst || hasBurstPanel(s.currentcharacter);
  }

  // Lines that went away leave first, one run at a time from the end; the order of the
  // lines that stay is the order of the tables, so what remains lines up with `next`.
  auto inNext = [&](const std::string& key) {
    for (const PanelLine& line : next)
      if (line.key == key) return true;
    return false;
  };
  for (int i = static_cast<int>(lines_.size()) - 1; i >= 0;) {
    if (inNext(lines_[static_cast<std::size_t>(i)].key)) {
      --i;
      continue;
    }
    int first = i;
    while (first > 0 && !inNext(lines_[static_cast<std::size_t>(first - 1)].key)) --first;
    beginRemoveRows({}, first, i);
    lines_.erase(lines_.begin() + first, lines_.begin() + i + 1);
    endRemoveRows();
    i = first - 1;
  }

  for (std::size_t i = 0; i < next.size(); ++i) {
    const int row = static_cast<int>(i);
    if (i < lines_.size() && lines_[i].key == next[i].key) {
      if (!sameShown(lines_[i], next[i])) {
        lines_[i] = std::move(next[i]);
        emit dataChanged(index(row), index(row));
      }
      continue;
    }
    beginInsertRows({}, row, row);
    lines_.insert(lines_.begin() + row, std::move(next[i]));
    endInsertRows();
  }

  if (present != present_) {
    present_ = present;
    emit presentChanged();
  }
}

}  // namespace qm
