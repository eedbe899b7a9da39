/*
 * Exposes a stat box as nested list models. StatPanelModel lists the sections that fillStatPanel
 * writes for the chosen panel, and each section hands QML one StatEntriesModel and one
 * StatBarsModel owned here. Setting home or panel rebuilds everything through a model reset. A
 * rebuild of the home page calls refresh instead, which fills next_ and copies only the changes
 * into the existing sections and sub-models. A sub-model still resets whenever its row count
 * changes.
 */
#include "statpanelmodel.h"

#include <QColor>
#include <QJSEngine>

#include "shell/homepage.h"

namespace qm {

namespace {

QString text(std::string_view s) {
  // Builds from pointer and length, because a string_view need not end in a null.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// --- StatEntriesModel

int StatEntriesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StatEntriesModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const LegendEntry& e = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case CaptionKey:
      return text(e.key);
    case CaptionKey2:
      return text(e.key2);
    case CaptionTail:
      return text(e.tail);
    case ValueText:
      return text(e.value);
    case EntryColor:
      return QColor::fromRgba(e.color);
    case Shown:
      return e.shown;
  }
  return {};
}

QHash<int, QByteArray> StatEntriesModel::roleNames() const {
  return {{CaptionKey, "captionKey"}, {CaptionKey2, "captionKey2"}, {CaptionTail, "captionTail"},
          {ValueText, "valueText"},   {EntryColor, "entryColor"},   {Shown, "shown"}};
}

void StatEntriesModel::update(const std::vector<LegendEntry>& entries) {
  // A different number of entries resets the whole list; rows are compared one by one only when
  // the counts match.
  if (rows_.size() != entries.size()) {
    beginResetModel();
    rows_ = entries;
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    LegendEntry& old = rows_[i];
    const LegendEntry& now = entries[i];
    // A role is listed only when its field changed, so QML rebinds just those.
    QList<int> roles;
    if (old.key != now.key) roles << CaptionKey;
    if (old.key2 != now.key2) roles << CaptionKey2;
    if (old.tail != now.tail) roles << CaptionTail;
    if (old.value != now.value) roles << ValueText;
    if (old.color != now.color) roles << EntryColor;
    if (old.shown != now.shown) roles << Shown;
    old = now;
    if (roles.isEmpty()) continue;
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at, roles);
  }
}

// --- StatBarsModel

int StatBarsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StatBarsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const BarSlot& b = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case BarColor:
      return QColor::fromRgba(b.color);
    case BarWidth:
      return b.width;
    case Shown:
      return b.shown;
  }
  return {};
}

QHash<int, QByteArray> StatBarsModel::roleNames() const {
  return {{BarColor, "barColor"}, {BarWidth, "barWidth"}, {Shown, "shown"}};
}

void StatBarsModel::update(const std::vector<BarSlot>& bars) {
  // Same rule as the entries: a changed bar count resets the list. Otherwise each changed role is
  // reported per row, so a bar whose width changes keeps its delegate.
  if (rows_.size() != bars.size()) {
    beginResetModel();
    rows_ = bars;
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    BarSlot& old = rows_[i];
    const BarSlot& now = bars[i];
    QList<int> roles;
    if (old.color != now.color) roles << BarColor;
    if (old.width != now.width) roles << BarWidth;
    if (old.shown != now.shown) roles << Shown;
    old = now;
    if (roles.isEmpty()) continue;
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at, roles);
  }
}

// --- StatPanelModel

StatPanelModel::StatPanelModel(QObject* parent) : QAbstractListModel(parent) {}
StatPanelModel::~StatPanelModel() = default;

QObject* StatPanelModel::home() const {
  return home_.data();
}

void StatPanelModel::setHome(QObject* home) {
  // Anything that is not a HomePage, null included, is stored as no home.
  HomePage* page = qobject_cast<HomePage*>(home);
  if (page == home_) return;
  // Only the connection kept in rebuilt_ is dropped; disconnecting a default-constructed
  // connection does nothing.
  disconnect(rebuilt_);
  home_ = page;
  if (home_) rebuilt_ = connect(home_, &HomePage::rebuilt, this, &StatPanelModel::refresh);
  reset();
  emit homeChanged();
}

void StatPanelModel::setPanel(const QString& name) {
  if (name == panel_) return;
  panel_ = name;
  // An unknown name leaves id_ empty, and the box then has no sections until a known name is set.
  id_ = statPanelNamed(name.toStdString());
  if (!id_) qWarning("StatPanelModel: no stat panel \"%s\"", qPrintable(name));
  reset();
  emit panelChanged();
}

QString StatPanelModel::title() const {
  return text(rows_.title);
}

void StatPanelModel::reset() {
  beginResetModel();
  // The old sections and list objects are discarded between beginResetModel and endResetModel.
  rows_ = {};
  entries_.clear();
  bars_.clear();
  if (home_ && id_) {
    fillStatPanel(home_->state(), *id_, rows_);
    for (const PanelSection& section : rows_.sections) {
      // The box owns its lists; QML only borrows them.
      entries_.push_back(std::make_unique<StatEntriesModel>());
      // With C++ ownership the QML engine does not delete an object handed out by data() when it
      // collects garbage, so the unique_ptrs stay the only owners.
      QJSEngine::setObjectOwnership(entries_.back().get(), QJSEngine::CppOwnership);
      entries_.back()->update(section.entries);
      bars_.push_back(std::make_unique<StatBarsModel>());
      QJSEngine::setObjectOwnership(bars_.back().get(), QJSEngine::CppOwnership);
      bars_.back()->update(section.bars);
    }
  }
  endResetModel();
  // The title is read from rows_, which only reset refills, so titleChanged is emitted here and
  // never from refresh.
  emit titleChanged();
}

void StatPanelModel::refresh() {
  if (!home_ || !id_) return;
  // Old and new sections are paired by index, using the section count that the last reset
  // established.
  fillStatPanel(home_->state(), *id_, next_);
  for (std::size_t i = 0; i < rows_.sections.size(); ++i) {
    PanelSection& old = rows_.sections[i];
    const PanelSection& now = next_.sections[i];
    QList<int> roles;
    // Only these four section fields are compared and copied; key and scrolls keep the values from
    // the last reset.
    if (old.tail != now.tail) roles << CaptionTail;
    if (old.headerShown != now.headerShown) roles << HeaderShown;
    if (old.stripShown != now.stripShown) roles << StripShown;
    if (old.gapAfter != now.gapAfter) roles << GapAfter;
    old.tail = now.tail;
    old.headerShown = now.headerShown;
    old.stripShown = now.stripShown;
    old.gapAfter = now.gapAfter;
    // The sub-models are updated whether or not the section's own roles changed, and each reports
    // its own changed rows.
    entries_[i]->update(now.entries);
    bars_[i]->update(now.bars);
    if (roles.isEmpty()) continue;
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at, roles);
  }
}

int StatPanelModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.sections.size());
}

QVariant StatPanelModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const PanelSection& s = rows_.sections[row];
  switch (role) {
    case CaptionKey:
      return text(s.key);
    case CaptionTail:
      return text(s.tail);
    case HeaderShown:
      return s.headerShown;
    case StripShown:
      return s.stripShown;
    case Scrolls:
      return s.scrolls;
    case GapAfter:
      return s.gapAfter;
    case Entries:
      // The pointer stays valid until the next reset, which also resets this model.
      return QVariant::fromValue<QObject*>(entries_[row].get());
    case Bars:
      return QVariant::fromValue<QObject*>(bars_[row].get());
  }
  return {};
}

QHash<int, QByteArray> StatPanelModel::roleNames() const {
  return {{CaptionKey, "captionKey"},   {CaptionTail, "captionTail"},
          {HeaderShown, "headerShown"}, {StripShown, "stripShown"},
          {Scrolls, "scrolls"},         {GapAfter, "gapAfter"},
          {Entries, "entries"},         {Bars, "bars"}};
}

}  // namespace qm
