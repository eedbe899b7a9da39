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

// Controls the page shows with the same kind of item.
int family(OptionKind kind) {
  switch (kind) {
    case OptionKind::Toggle:
    case OptionKind::Display:
      return 0;
    case OptionKind::Choice:
    case OptionKind::ClearingChoice:
      return 1;
    default:
      return 2 + static_cast<int>(kind);
  }
}

QVariant colour(std::uint32_t argb) {
  return argb == 0 ? QVariant() : QVariant(QColor::fromRgba(argb));
}

// The roles whose values differ between two controls. A kept row reports only these, so
// its item re-evaluates only the bindings that read them.
QList<int> changedRoles(const OptionControl& a, const OptionControl& b) {
  using R = OptionTileModel::Role;
  QList<int> roles;
  const auto note = [&roles](bool differs, R role) {
    if (differs) roles << role;
  };
  note(a.kind != b.kind, R::KindRole);
  note(a.handler != b.handler, R::HandlerRole);
  note(a.field != b.field, R::FieldRole);
  note(a.caption != b.caption, R::CaptionRole);
  note(a.tooltip != b.tooltip, R::TooltipRole);
  note(a.selected != b.selected, R::SelectedRole);
  note(a.lo != b.lo, R::LoRole);
  note(a.hi != b.hi, R::HiRole);
  note(a.divisions != b.divisions, R::DivisionsRole);
  note(a.value != b.value, R::ValueRole);
  note(a.maxLength != b.maxLength, R::MaxLengthRole);
  note(a.width != b.width, R::WidthRole);
  note(a.text != b.text, R::TextRole);
  note(a.selectedColour != b.selectedColour, R::SelectedColourRole);
  note(a.idleColour != b.idleColour, R::IdleColourRole);
  note(a.centred != b.centred, R::CentredRole);
  note(a.box != b.box, R::BoxRole);
  return roles;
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
    case BoxRole:
      return c.box;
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
          {CentredRole, "centred"},
          {BoxRole, "boxWidth"}};
}

QQuickWindow* OptionTileModel::farOutOfSight() const {
  if (!frame_) return nullptr;
  QQuickWindow* window = frame_->window();
  if (!window || !window->isExposed()) return nullptr;
  if (!frame_->isVisible()) return window;
  // What the views around the tile show, each widened by its own height above and below:
  // a rebuild may move the tile by some way before the frame shows it.
  QRectF seen = frame_->mapRectToScene(frame_->boundingRect());
  const auto within = [&seen](QRectF view) { seen &= view.adjusted(0, -view.height(), 0, view.height()); };
  for (const QQuickItem* p = frame_->parentItem(); p; p = p->parentItem())
    if (p->clip()) within(p->mapRectToScene(p->boundingRect()));
  within(QRectF(QPointF(0, 0), window->size()));
  return seen.isEmpty() ? window : nullptr;
}

void OptionTileModel::refresh(const MyHomePageState& s) {
  behind_ = false;
  std::vector<OptionControl> next = optionTile(s, tile_);
  std::vector<int> before(rows_.size()), after(next.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) before[i] = family(rows_[i].kind);
  for (std::size_t j = 0; j < next.size(); ++j) after[j] = family(next[j].kind);
  const std::size_t n = before.size(), m = after.size();

  // The page makes one kind of item per family of controls (one for toggle and display
  // chips, one for choice chips, one for sliders, ...). Rows are matched in order so that
  // as many as possible keep an item of their family, which then only takes the new values
  // (a character or weapon switch re-uses the chips and sliders before it); the other
  // rows come or go. cost[i][j]: the fewest rows removed and inserted to turn the old rows
  // from i on into the new rows from j on.
  std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = n + 1; i-- > 0;)
    for (std::size_t j = m + 1; j-- > 0;) {
      if (i == n || j == m) {
        cost[i][j] = static_cast<int>((n - i) + (m - j));
        continue;
      }
      cost[i][j] = std::min(cost[i + 1][j], cost[i][j + 1]) + 1;
      if (before[i] == after[j]) cost[i][j] = std::min(cost[i][j], cost[i + 1][j + 1]);
    }

  // The steps in order, then applied with each run of removals or insertions as one.
  enum Step { Keep, Remove, Insert };
  std::vector<Step> steps;
  for (std::size_t i = 0, j = 0; i < n || j < m;) {
    if (i < n && j < m && before[i] == after[j] && cost[i][j] == cost[i + 1][j + 1]) {
      steps.push_back(Keep);
      ++i, ++j;
    } else if (i < n && (j == m || cost[i][j] == cost[i + 1][j] + 1)) {
      steps.push_back(Remove);
      ++i;
    } else {
      steps.push_back(Insert);
      ++j;
    }
  }
  int row = 0;  // where the step's row stands now
  std::size_t j = 0;
  for (std::size_t k = 0; k < steps.size();) {
    std::size_t run = 1;
    while (k + run < steps.size() && steps[k + run] == steps[k] && steps[k] != Keep) ++run;
    const int last = row + static_cast<int>(run) - 1;
    if (steps[k] == Keep) {
      OptionControl& kept = rows_[static_cast<std::size_t>(row)];
      if (const QList<int> roles = changedRoles(kept, next[j]); !roles.isEmpty()) {
        kept = std::move(next[j]);
        emit dataChanged(index(row), index(row), roles);
      }
      ++row, ++j;
    } else if (steps[k] == Remove) {
      beginRemoveRows({}, row, last);
      rows_.erase(rows_.begin() + row, rows_.begin() + last + 1);
      endRemoveRows();
    } else {
      const auto from = std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(j));
      beginInsertRows({}, row, last);
      rows_.insert(rows_.begin() + row, from, from + static_cast<std::ptrdiff_t>(run));
      endInsertRows();
      row += static_cast<int>(run);
      j += run;
    }
    k += run;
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
  for (OptionTileModel& m : models_) {
    QQuickWindow* window = m.farOutOfSight();
    if (!window) {
      m.refresh(home_.state());
      continue;
    }
    m.behind_ = true;
    if (catchUpAfter_) continue;
    catchUpAfter_ = window;
    // Once the frame that shows this rebuild has taken the page's changes (with a render
    // thread, while that thread draws it).
    connect(window, &QQuickWindow::afterSynchronizing, this, &OptionTiles::catchUp,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
  }
}

void OptionTiles::catchUp() {
  catchUpAfter_ = nullptr;
  // A rebuild on its way refreshes every tile again.
  if (home_.rebuildPending()) return;
  for (OptionTileModel& m : models_)
    if (m.behind_) m.refresh(home_.state());
}

}  // namespace qm
