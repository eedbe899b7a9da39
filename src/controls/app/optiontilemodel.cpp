#include "optiontilemodel.h"

#include <QColor>
#include <QQmlEngine>
#include <QVariantMap>

#include "shell/appshell.h"
#include "shell/homepage.h"

namespace qm {
namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString kindName(OptionKind kind) {
  switch (kind) {
    case OptionKind::Heading:
      return QStringLiteral("heading");
    case OptionKind::Break:
      return QStringLiteral("break");
    case OptionKind::Toggle:
      return QStringLiteral("toggle");
    case OptionKind::Display:
      return QStringLiteral("display");
    case OptionKind::Choice:
      return QStringLiteral("choice");
    case OptionKind::ClearingChoice:
      return QStringLiteral("clearingChoice");
    case OptionKind::Slider:
      return QStringLiteral("slider");
    case OptionKind::DropDown:
      return QStringLiteral("dropDown");
    case OptionKind::DigitField:
      return QStringLiteral("digitField");
  }
  return {};
}

QVariantList pieces(const Caption& caption) {
  QVariantList out;
  for (const CaptionPiece& p : caption)
    out << QVariantMap{{QStringLiteral("text"), qs(p.text)}, {QStringLiteral("translate"), p.translate}};
  return out;
}

QVariant colour(std::uint32_t argb) {
  return argb == 0 ? QVariant() : QVariant(QColor::fromRgba(argb));
}

}  // namespace

int OptionTileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OptionTileModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const OptionControl& c = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      return kindName(c.kind);
    case HandlerRole:
      return qs(c.handler);
    case FieldRole:
      return qs(c.field);
    case CaptionRole:
      return pieces(c.caption);
    case TooltipRole:
      return pieces(c.tooltip);
    case SelectedRole:
      return c.selected;
    case LoRole:
      return c.lo;
    case HiRole:
      return c.hi;
    case DivisionsRole:
      return c.divisions;
    case ValueRole:
      return c.value;
    case MaxLengthRole:
      return c.maxLength;
    case WidthRole:
      return c.width;
    case TextRole:
      return QString::fromStdString(c.text);
    case SelectedColourRole:
      return colour(c.selectedColour);
    case IdleColourRole:
      return colour(c.idleColour);
    case CentredRole:
      return c.centred;
    default:
      return {};
  }
}

QHash<int, QByteArray> OptionTileModel::roleNames() const {
  return {{KindRole, "kind"},
          {HandlerRole, "handler"},
          {FieldRole, "field"},
          {CaptionRole, "caption"},
          {TooltipRole, "tooltip"},
          {SelectedRole, "selected"},
          {LoRole, "lo"},
          {HiRole, "hi"},
          {DivisionsRole, "divisions"},
          {ValueRole, "value"},
          {MaxLengthRole, "maxLength"},
          {WidthRole, "fieldWidth"},
          {TextRole, "text"},
          {SelectedColourRole, "selectedColour"},
          {IdleColourRole, "idleColour"},
          {CentredRole, "centred"}};
}

void OptionTileModel::refresh(const MyHomePageState& s) {
  std::vector<OptionControl> next = optionTile(s, tile_);
  // Row by row: a row that changed is reported alone, whatever changed in it (another
  // character's chip in the place of this one's keeps its item and only takes new values),
  // and only the rows beyond the shorter list are inserted or removed.
  const std::size_t common = std::min(rows_.size(), next.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (rows_[i] == next[i]) continue;
    rows_[i] = std::move(next[i]);
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at);
  }
  if (next.size() > common) {
    beginInsertRows({}, static_cast<int>(common), static_cast<int>(next.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(common)),
                 std::make_move_iterator(next.end()));
    endInsertRows();
  } else if (rows_.size() > common) {
    beginRemoveRows({}, static_cast<int>(common), static_cast<int>(rows_.size()) - 1);
    rows_.resize(common);
    endRemoveRows();
  }
}

OptionTiles::OptionTiles(HomePage& home, QObject* parent) : QObject(parent), home_(home) {
  for (OptionTileModel& m : models_) QJSEngine::setObjectOwnership(&m, QJSEngine::CppOwnership);
  refresh();
  connect(&home_, &HomePage::rebuilt, this, &OptionTiles::refresh);
}

OptionTiles* OptionTiles::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto* tiles = new OptionTiles(shell->home(), engine);
  QJSEngine::setObjectOwnership(tiles, QJSEngine::CppOwnership);
  return tiles;
}

void OptionTiles::refresh() {
  for (OptionTileModel& m : models_) m.refresh(home_.state());
}

}  // namespace qm
