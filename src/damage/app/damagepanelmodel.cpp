/*
 * Feeds one damage panel to QML as a flat list model. refresh asks the core for the panel's lines
 * of the home page's current state, translating captions on the way, and merges them into lines_
 * row by row. setHome ties refresh to the home page's rebuilt signal, and both setPanel and
 * setHome refresh at once. data derives the tile roles from each line's tile, its key and the
 * expanded_ set. toggleTile flips that set and refresh never clears it.
 */
#include "damage/app/damagepanelmodel.h"

#include <QColor>
#include <QCoreApplication>
#include <cstring>

namespace qm {
namespace {

// Maps the QML panel enum onto the core's; any value other than Skill, Burst or Reactions falls
// back to Normal.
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
  // Uses an empty context, and copies the key into a std::string because a string_view need not
  // end in a null.
  return QCoreApplication::translate("", std::string(key).c_str()).toStdString();
}

// Bit for bit, so a NaN that stays NaN is no change.
bool sameNumbers(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(double) * 3) == 0;
}

bool sameLine(const PanelLine& a, const PanelLine& b) {
  // Every field counts, so any change in text, colour, number or width reports the row; since the
  // numbers compare by bytes, 0.0 against -0.0 also counts as a change.
  return a.kind == b.kind && a.key == b.key && a.tile == b.tile && a.tileHeader == b.tileHeader &&
         a.title == b.title && a.titleColor == b.titleColor && a.colors == b.colors &&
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
  // Drops every connection from the old home to this model before wiring the new one, so a former
  // home's rebuilds no longer reach it.
  if (home_) disconnect(home_, nullptr, this, nullptr);
  home_ = home;
  if (home_) connect(home_, &HomePage::rebuilt, this, &DamagePanelModel::refresh);
  // With a null home, refresh empties the list and marks the panel present.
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
  // Expansion is looked up by tile name, so all lines of one tile agree, and a tile keeps its
  // state through any rebuild that brings its name back.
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
      // A tile's first header is the line whose key equals the tile name.
      return inTile && line.tile == line.key;
    case InTileRole:
      return inTile;
    case ExpandedRole:
      return expanded;
    case ShownRole:
      // Lines outside any tile and tile headers are always shown; the other lines of a tile only
      // while it is expanded.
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
  // Out-of-range rows and lines outside any tile do nothing.
  if (row < 0 || row >= rowCount()) return;
  const std::string& tile = lines_[static_cast<std::size_t>(row)].tile;
  if (tile.empty()) return;
  const QString key = QString::fromStdString(tile);
  // remove returns false when the tile was collapsed, so the same call collapses an expanded tile
  // and expands a collapsed one.
  if (!expanded_.remove(key)) expanded_.insert(key);
  emitTileChanged(tile);
}

void DamagePanelModel::emitTileChanged(const std::string& tile) {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].tile != tile) continue;
    const QModelIndex at = index(static_cast<int>(i));
    // Only the two roles that depend on expansion are reported, and only for the lines of this
    // tile.
    emit dataChanged(at, at, {ExpandedRole, ShownRole});
  }
}

void DamagePanelModel::refresh() {
  std::vector<PanelLine> next;
  // Without a home the panel counts as present and has no lines.
  bool present = true;
  if (home_) {
    const MyHomePageState& s = home_->state();
    next = damagePanelLines(s, corePanel(panel_), translated);
    // Only the burst panel can be absent, and only when the current character has no burst panel.
    present = panel_ != Burst || hasBurstPanel(s.currentcharacter);
  }

  // Lines whose key is on both sides stay where they are: the order of the tables is the
  // same before and after. Between two of them, a line that goes and a line that comes take
  // the same row, so its item is kept (and its bars slide) even when every key changed, as
  // in a character switch; only the surplus on either side is removed or inserted.
  auto hasKey = [](const std::vector<PanelLine>& lines, const std::string& key) {
    for (const PanelLine& line : lines)
      if (line.key == key) return true;
    return false;
  };
  // stays is indexed by old row number and stayed by new row number; oldRow keeps stays in step
  // while rows are removed and inserted.
  std::vector<bool> stays(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) stays[i] = hasKey(next, lines_[i].key);
  std::vector<bool> stayed(next.size());
  for (std::size_t j = 0; j < next.size(); ++j) stayed[j] = hasKey(lines_, next[j].key);

  auto replaceAt = [&](std::size_t row, PanelLine&& line) {
    // An identical line is left as it is, so an unchanged row reports nothing.
    if (sameLine(lines_[row], line)) return;
    lines_[row] = std::move(line);
    emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)));
  };
  std::size_t row = 0;     // in lines_, as edited so far
  std::size_t oldRow = 0;  // where lines_[row] stood before (for `stays`)
  std::size_t j = 0;       // in next
  auto remove = [&](std::size_t n) {
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(row);
    // Rows are always removed at the cursor row; oldRow moves past them because they no longer
    // have a place in lines_.
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row + n - 1));
    lines_.erase(first, first + static_cast<std::ptrdiff_t>(n));
    endRemoveRows();
    oldRow += n;
  };
  auto insert = [&](std::size_t n) {
    // The inserted lines are moved out of next, which is not read again after the merge.
    const auto from = std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(j));
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + n - 1));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(row), from, from + static_cast<std::ptrdiff_t>(n));
    endInsertRows();
    row += n;
    j += n;
  };
  // Example with old keys A X B and new keys A Y Z B. A is replaced in place. Then goes is 1 (X)
  // and comes is 2 (Y, Z): X's row takes Y, and Z is inserted after it. Finally B meets B.
  while (row < lines_.size() || j < next.size()) {
    std::size_t goes = 0;
    while (row + goes < lines_.size() && !stays[oldRow + goes]) ++goes;
    std::size_t comes = 0;
    while (j + comes < next.size() && !stayed[j + comes]) ++comes;
    const std::size_t reused = std::min(goes, comes);
    for (std::size_t k = 0; k < reused; ++k, ++oldRow) replaceAt(row++, std::move(next[j++]));
    if (goes > reused) remove(goes - reused);
    if (comes > reused) insert(comes - reused);
    // The line on both sides; should the tables ever reorder, whatever stands here.
    if (row < lines_.size() && j < next.size()) {
      replaceAt(row++, std::move(next[j++]));
      ++oldRow;
    } else if (row < lines_.size()) {
      // When next runs out first, every row left is removed; when lines_ runs out first, the rest
      // of next is appended.
      remove(lines_.size() - row);
    } else if (j < next.size()) {
      insert(next.size() - j);
    }
  }

  // present is updated after the rows are merged, and its signal fires only when it changes.
  if (present != present_) {
    present_ = present;
    emit presentChanged();
  }
}

}  // namespace qm
