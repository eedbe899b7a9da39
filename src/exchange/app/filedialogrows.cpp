#include "exchange/app/filedialogrows.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "exchange/app/quickitemsearch.h"

namespace qm {

namespace {

bool choosesRow(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
}

// The signal that a row's file name changed: the row's type is not public.
QMetaMethod fileNameChanged(const QQuickItem* row) {
  const QMetaObject* type = row->metaObject();
  return type->property(type->indexOfProperty("fileName")).notifySignal();
}

QString localFolder(const QVariant& url) {
  const QUrl folder = url.toUrl();
  return folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
}

bool usable(const QQuickItem* item) {
  return item && item->isVisible() && item->isEnabled();
}

// The items in reading order: line by line from the top, each line from the left.
void sortByLines(QList<QQuickItem*>& items) {
  const auto rect = [](QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](QQuickItem* a, QQuickItem* b) { return rect(a).top() < rect(b).top(); });
  // An item whose middle lies above the lowest edge of the line so far is on that line.
  qsizetype lineStart = 0;
  qreal lineBottom = 0;
  for (qsizetype i = 0; i <= items.size(); ++i) {
    if (i < items.size() && i > lineStart && rect(items[i]).center().y() < lineBottom) {
      lineBottom = std::max(lineBottom, rect(items[i]).bottom());
      continue;
    }
    std::stable_sort(items.begin() + lineStart, items.begin() + i,
                     [&](QQuickItem* a, QQuickItem* b) { return rect(a).left() < rect(b).left(); });
    lineStart = i;
    if (i < items.size()) lineBottom = rect(items[i]).bottom();
  }
}

bool isFolderBar(const QQuickItem* item) {
  return item->inherits("QQuickFolderBreadcrumbBar");
}

// The items of the folder bar, a Container, in the order its list lays them out from the left:
// a button per folder of the path, from the root's, with separators between. Where the list has
// scrolled them is no order: it places the items it does not show only as they come into view.
QList<QQuickItem*> barItems(QQuickItem* bar) {
  QList<QQuickItem*> items;
  const int count = bar->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
    items << item;
  }
  return items;
}

// Scrolls the folder bar's list as little as it can to show the button whole. The list places
// the button and its neighbours first: those out of view stay where they were last laid out.
// It snaps to an item's left edge whenever its estimate of its own width changes, which would
// push a button that ends at its right edge partly out again; so the button is shown from the
// first such edge after which it still fits, or from its own.
void showCrumb(QQuickItem* bar, QQuickItem* crumb) {
  auto* list = bar->property("contentItem").value<QQuickItem*>();
  const QList<QQuickItem*> items = barItems(bar);
  qsizetype at = items.indexOf(crumb);
  if (!list || at < 0) return;
  constexpr int kContain = 4;
  QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, int(at)), Q_ARG(int, kContain));
  const qreal from = list->property("contentX").toReal();
  const qreal fits = crumb->x() + crumb->width() - list->width();
  qreal to = from;
  if (crumb->x() < from) {
    to = crumb->x();
  } else if (fits > from) {
    while (at > 0 && items[at - 1] && items[at - 1]->x() >= fits) --at;
    // Past its last item the list would show nothing.
    const qreal end =
        list->property("originX").toReal() + list->property("contentWidth").toReal() - list->width();
    to = std::max(fits, std::min(items[at]->x(), end));
  }
  if (to != from) list->setProperty("contentX", to);
}

// FolderListModel's status while it lists a folder, and once it has.
constexpr int kModelReady = 1;
constexpr int kModelLoading = 2;

}  // namespace

FileDialogRows* FileDialogRows::of(QObject* dialog, QQuickItem* list) {
  auto* kept = dialog->findChild<FileDialogRows*>(QString(), Qt::FindDirectChildrenOnly);
  if (kept && kept->list_ == list) return kept;
  // The dialog has another list than the one kept, which may be gone: what was kept
  // belongs to that one.
  delete kept;
  return new FileDialogRows(dialog, list);
}

FileDialogRows::FileDialogRows(QObject* dialog, QQuickItem* list)
    : QObject(dialog),
      dialog_(dialog),
      list_(list),
      rows_(list->property("contentItem").value<QQuickItem*>()) {
  // The list makes its rows as they scroll into view and anew for each folder.
  if (rows_) connect(rows_, &QQuickItem::childrenChanged, this, &FileDialogRows::nameRows);
  connect(dialog, SIGNAL(closed()), this, SLOT(stop()));
  connect(dialog, SIGNAL(currentFolderChanged(QUrl)), this, SLOT(followFolder()));
  if (QObject* model = listModel()) {
    connect(model, SIGNAL(statusChanged()), this, SLOT(followListing()));
    listed_ = model->property("status").toInt() == kModelReady;
    loading_ = model->property("status").toInt() == kModelLoading;
  }
  if (auto* items = qobject_cast<QAbstractItemModel*>(listModel())) {
    const auto rowsGo = [this] { beforeRelisting(true); };
    connect(items, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsGo);
    connect(items, &QAbstractItemModel::modelAboutToBeReset, this, rowsGo);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &FileDialogRows::afterRelisting);
    connect(items, &QAbstractItemModel::rowsInserted, this, &FileDialogRows::afterRelisting);
    connect(items, &QAbstractItemModel::modelReset, this, &FileDialogRows::afterRelisting);
    // A rename that keeps the count changes the rows' files in place.
    connect(items, &QAbstractItemModel::dataChanged, this, [this] {
      beforeRelisting(false);
      afterRelisting();
    });
  }
  connect(list, SIGNAL(contentYChanged()), this, SLOT(followScroll()));
  nameRows();
  // The window sees a key before any item does, the application's own handling of Return
  // on buttons included.
  if (QQuickWindow* window = list->window()) {
    window->installEventFilter(this);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FileDialogRows::followFocus);
  }
}

void FileDialogRows::nameRows() {
  if (!rows_) return;
  static const QMetaMethod nameChanged =
      staticMetaObject.method(staticMetaObject.indexOfSlot("nameChangedRow()"));
  for (QQuickItem* row : rows_->childItems()) {
    if (!row->inherits("QQuickFileDialogDelegate")) continue;
    // This runs for every row the list adds or drops as it scrolls: a row met before is
    // named and marked already, and its one connection keeps its name.
    if (!connect(row, fileNameChanged(row), this, nameChanged, Qt::UniqueConnection)) continue;
    nameRow(row);
    markFocus(row);
  }
}

void FileDialogRows::nameChangedRow() {
  if (auto* row = qobject_cast<QQuickItem*>(sender())) nameRow(row);
}

void FileDialogRows::nameRow(QQuickItem* row) {
  // The row's own type sets no name, and the attached name is reached through the imports
  // of the file that made the row.
  QQmlProperty name(row, QStringLiteral("Accessible.name"), qmlContext(row));
  const QString fileName = row->property("fileName").toString();
  if (name.read().toString() != fileName) name.write(fileName);
}

void FileDialogRows::markFocus(QQuickItem* item) {
  static const QString kMark = QStringLiteral("focusMark");
  if (!item || item->findChild<QQuickItem*>(kMark, Qt::FindDirectChildrenOnly)) return;
  QQmlEngine* engine = qmlEngine(item);
  if (!engine) return;
  if (!mark_)
    mark_ = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmere/FocusMark.qml")), this);
  // The mark rings its parent, and goes with it.
  auto* mark = qobject_cast<QQuickItem*>(mark_->beginCreate(engine->rootContext()));
  if (!mark) return;
  mark->setParent(item);
  mark->setParentItem(item);
  mark_->completeCreate();
}

void FileDialogRows::followFocus() {
  QQuickItem* row = focusedRow();
  // Focused already, the row takes the keyboard's reason as it stands.
  if (const int reason = row ? row->property("focusReason").toInt() : Qt::NoFocusReason;
      markNext_ && (reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason))
    row->setProperty("focusReason", Qt::TabFocusReason);
  // The list moves the focus as it drops and makes its rows; where it goes is settled after.
  if (relisting_) return;
  // Until the folder is listed anew, where the list moves the focus by itself as it makes
  // its rows is not the keyboard's.
  if (refreshing_ && !placing_ && !pointing_) return;
  if (!row) {
    // Another control of the dialog: the keyboard has left the list. The list itself, or
    // nothing, once Qt dropped the row that had the focus: it has not.
    QQuickWindow* window = list_ ? list_->window() : nullptr;
    QQuickItem* now = window ? window->activeFocusItem() : nullptr;
    QQuickItem* popup = frame();
    if (now && now != list_ && popup && popup->isAncestorOf(now)) inList_ = false;
    return;
  }
  lastIndex_ = row->property("index").toInt();
  rowReason_ = static_cast<Qt::FocusReason>(row->property("focusReason").toInt());
  rowFile_ = row->property("file").toUrl().toLocalFile();
  inList_ = true;
}

void FileDialogRows::start(bool fromKeyboard) {
  if (!list_) return;
  markNext_ = fromKeyboard;
  folder_ = localFolder(dialog_->property("currentFolder"));
  lastIndex_ = -1;
  rowFile_.clear();
  inList_ = false;
  landOn_.clear();
  landing_ = true;
  listAnew();
  // The save dialog opens on its name field (SaveNameField).
  QQuickItem* field =
      descendant(frame(), [](QQuickItem* i) { return i->objectName() == "fileNameTextField"; });
  moveFocus_ = !usable(field);
  if (!moveFocus_) markFocus(field);
  // The up button says what it does; Qt's own dialog names it so, in Qt's catalogue.
  QQuickItem* bar =
      descendant(frame(), [](QQuickItem* i) { return i->inherits("QQuickFolderBreadcrumbBar"); });
  if (auto* up = bar ? bar->property("upButton").value<QQuickItem*>() : nullptr) {
    QQmlProperty name(up, QStringLiteral("Accessible.name"), qmlContext(up));
    name.write(QCoreApplication::translate("QFileDialog", "Parent Directory"));
  }
  // The list may have its folder and its focus already.
  followFocus();
  QMetaObject::invokeMethod(this, &FileDialogRows::land, Qt::QueuedConnection);
}

void FileDialogRows::followFolder() {
  const QString left = std::exchange(folder_, localFolder(dialog_->property("currentFolder")));
  // Entered by the pointer, the folder's row is unmarked; by a key (Return on a row, Alt+Up,
  // Space on a button), marked.
  markNext_ = !pointing_;
  lastIndex_ = -1;
  const QString up = QDir(folder_).relativeFilePath(left);
  landOn_ =
      folder_.isEmpty() || left.isEmpty() || up.startsWith(QStringLiteral("..")) || up == QStringLiteral(".")
          ? QString()
          : QDir(folder_).filePath(up.section(QLatin1Char('/'), 0, 0));
  landing_ = true;
  // Qt takes the focus into the list on every move, from the name field too.
  moveFocus_ = true;
  listed_ = false;
  loading_ = listModel() && listModel()->property("status").toInt() == kModelLoading;
  QMetaObject::invokeMethod(this, &FileDialogRows::land, Qt::QueuedConnection);
}

void FileDialogRows::listAnew() {
  QObject* model = listModel();
  if (!model) return;
  // What the model's thread said about an earlier listing is heard first: from here on only
  // a Loading and a Ready of the listing asked here land the focus.
  QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
  // The model reads a folder only when it is given another address: given its own with or
  // without a last slash, it reads it anew and watches it again. Its binding to the dialog's
  // folder stays, as a write from C++ leaves it. The rows go as the new ones come: through
  // no folder, the list would drop them at once and warn of a row it was still making when
  // the folder changed as it opened. The root has but one spelling.
  const QUrl folder = model->property("folder").toUrl();
  const QString path = folder.path(QUrl::FullyDecoded);
  if (path.isEmpty() || path == QStringLiteral("/")) {
    model->setProperty("folder", QUrl());
    model->setProperty("folder", folder);
  } else {
    QUrl again = folder;
    again.setPath(path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path + QLatin1Char('/'),
                  QUrl::DecodedMode);
    model->setProperty("folder", again);
  }
  refreshing_ = true;
  listed_ = false;
  loading_ = false;
}

void FileDialogRows::afterListingAnew() {
  // Landing, the focus goes to the first row once the listing is Ready.
  if (landing_ || !list_ || !dialog_ || !dialog_->property("visible").toBool()) return;
  // The keyboard moved on the rows listed before: it stays on its file in the new ones.
  relisting_ = true;
  relistedFolder_ = folder_;
  topRow_ = -1;
  currentFile_.clear();
  QMetaObject::invokeMethod(this, &FileDialogRows::keepPlace, Qt::QueuedConnection);
}

void FileDialogRows::followListing() {
  QObject* model = listModel();
  if (!model) return;
  const int status = model->property("status").toInt();
  if (status == kModelLoading) {
    loading_ = true;
  } else if (status == kModelReady && loading_) {
    loading_ = false;
    listed_ = true;
    if (std::exchange(refreshing_, false)) afterListingAnew();
    // After Qt's own answer to the rows, which takes the focus into the list.
    QMetaObject::invokeMethod(this, &FileDialogRows::land, Qt::QueuedConnection);
  }
}

QObject* FileDialogRows::listModel() const {
  return list_ ? list_->property("model").value<QObject*>() : nullptr;
}

int FileDialogRows::indexOfFile(const QString& path) const {
  int at = -1;
  if (QObject* model = listModel(); model && !path.isEmpty())
    QMetaObject::invokeMethod(model, "indexOf", Q_RETURN_ARG(int, at),
                              Q_ARG(QUrl, QUrl::fromLocalFile(path)));
  return at;
}

QQuickItem* FileDialogRows::rowAt(int index) const {
  QQuickItem* row = nullptr;
  if (list_ && index >= 0)
    QMetaObject::invokeMethod(list_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
  return row;
}

void FileDialogRows::focusMarked(QQuickItem* item, Qt::FocusReason reason) {
  if (!item) return;
  markFocus(item);
  item->forceActiveFocus(reason);
}

void FileDialogRows::land() {
  QObject* model = listModel();
  if (!landing_ || !listed_ || !model || !dialog_->property("visible").toBool() ||
      localFolder(model->property("folder")) != folder_)
    return;
  // A Ready that was on its way as the folder changed is the last folder's.
  if (list_->property("count").toInt() > 0) {
    QVariant first;
    QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariant, first), Q_ARG(int, 0),
                              Q_ARG(QString, QStringLiteral("filePath")));
    if (QFileInfo(first.toString()).absolutePath() != folder_) return;
  }
  landing_ = false;
  const int count = list_->property("count").toInt();
  const Qt::FocusReason reason = markNext_ ? Qt::TabFocusReason : Qt::OtherFocusReason;
  if (count == 0) {
    lastIndex_ = -1;
    if (moveFocus_) focusMarked(emptyFolderStop(), reason);
    return;
  }
  const int left = indexOfFile(landOn_);
  // The folder left becomes the list's current row, which Qt's selection follows. Any other
  // folder starts on its first row, whatever row of which folder the list had current.
  if (left >= 0 && left != list_->property("currentIndex").toInt()) list_->setProperty("currentIndex", left);
  lastIndex_ = std::max(left, 0);
  if (moveFocus_) focusRow(lastIndex_, reason);
}

void FileDialogRows::beforeRelisting(bool rowsGo) {
  // A folder entered lands on its own.
  if (relisting_ || landing_ || !list_ || !dialog_ || !dialog_->property("visible").toBool() ||
      localFolder(dialog_->property("currentFolder")) != folder_)
    return;
  relisting_ = true;
  relistedFolder_ = folder_;
  const qreal top = list_->property("contentY").toReal();
  topRow_ = -1;
  QMetaObject::invokeMethod(list_, "indexAt", Q_RETURN_ARG(int, topRow_), Q_ARG(qreal, 1), Q_ARG(qreal, top));
  const QQuickItem* row = rowAt(topRow_);
  topOffset_ = row ? top - row->y() : 0;
  currentFile_.clear();
  if (QQuickItem* current = list_->property("currentItem").value<QQuickItem*>())
    currentFile_ = current->property("file").toUrl().toLocalFile();
  if (!rowsGo) return;
  // Qt 6.4's list lays the new rows out from the place of the first row it dropped: scrolled
  // down, it shows the folder's first rows there (and, for a current row among those dropped,
  // that row alone, never moving again). From the top, every row gets its true place.
  const QScopedValueRollback placing(placing_, true);
  QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
}

void FileDialogRows::afterRelisting() {
  // Once the model has made all its rows again, after Qt's own answer to them.
  if (relisting_) QMetaObject::invokeMethod(this, &FileDialogRows::keepPlace, Qt::QueuedConnection);
}

void FileDialogRows::keepPlace() {
  if (!relisting_) return;
  // Until the end: what the list does to the focus meanwhile is not the user's.
  const auto settled = qScopeGuard([this] {
    relisting_ = false;
    followFocus();
  });
  if (landing_ || !list_ || !dialog_ || !dialog_->property("visible").toBool() || folder_ != relistedFolder_)
    return;
  const int count = list_->property("count").toInt();
  // The file that had the focus, or the one that took its place.
  int focused = indexOfFile(rowFile_);
  if (focused < 0 && count > 0) focused = std::clamp(lastIndex_, 0, count - 1);
  // The list made its first row current; the one that was, again, where it is still Qt's
  // selection (making a row current selects it, and in the save dialog a file selected names it).
  const int current = indexOfFile(currentFile_);
  if (current >= 0 && dialog_->property("selectedFile").toUrl().toLocalFile() == currentFile_)
    list_->setProperty("currentIndex", current);
  if (count > 0 && topRow_ >= 0) {
    // The rows that showed show again, where they were.
    const QScopedValueRollback placing(placing_, true);
    constexpr int kBeginning = 0;
    const int top = std::min(topRow_, count - 1);
    QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, top), Q_ARG(int, kBeginning));
    const QQuickItem* row = rowAt(top);
    if (row && topOffset_ > 0 && !list_->property("atYEnd").toBool())
      list_->setProperty("contentY", row->y() + topOffset_);
  }
  if (!inList_) return;
  if (count > 0) {
    focusRow(focused, rowReason_);
    return;
  }
  // The folder went or cannot be read: as an empty one.
  lastIndex_ = -1;
  inList_ = false;
  focusMarked(emptyFolderStop(), Qt::TabFocusReason);
}

void FileDialogRows::followScroll() {
  if (placing_ || relisting_ || landing_ || scrollFollowed_ || !inList_) return;
  // Once the list has laid its rows out for the new place.
  scrollFollowed_ = true;
  QMetaObject::invokeMethod(this, &FileDialogRows::keepRowInView, Qt::QueuedConnection);
}

void FileDialogRows::keepRowInView() {
  scrollFollowed_ = false;
  if (!list_ || !rows_ || !inList_ || relisting_ || landing_ || !dialog_ ||
      !dialog_->property("visible").toBool())
    return;
  QQuickItem* focused = focusedRow();
  const int at = focused ? focused->property("index").toInt() : lastIndex_;
  const qreal top = list_->property("contentY").toReal();
  const qreal bottom = top + list_->height();
  const auto whole = [&](const QQuickItem* row) {
    return row->y() >= top && row->y() + row->height() <= bottom;
  };
  if (focused && whole(focused)) return;
  // The row that shows whole nearest to the one the keyboard was on.
  int nearest = -1;
  for (QQuickItem* row : rows_->childItems()) {
    const int index = row->property("index").toInt();
    if (!row->inherits("QQuickFileDialogDelegate") || !row->isVisible() || index < 0 || !whole(row)) continue;
    if (nearest < 0 || std::abs(index - at) < std::abs(nearest - at)) nearest = index;
  }
  if (nearest >= 0) focusRow(nearest, rowReason_);
}

QQuickItem* FileDialogRows::focusedRow() const {
  if (!list_ || !dialog_) return nullptr;
  QQuickWindow* window = list_->window();
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  if (!focused || !dialog_->property("visible").toBool() || !list_->isAncestorOf(focused)) return nullptr;
  for (QQuickItem* at = focused; at && at != list_; at = at->parentItem())
    if (at->inherits("QQuickFileDialogDelegate")) return at;
  return nullptr;
}

bool FileDialogRows::focusRow(int index, Qt::FocusReason reason) {
  if (!list_ || index < 0 || index >= list_->property("count").toInt()) return false;
  const QScopedValueRollback placing(placing_, true);
  // Contain: scrolled only as far as the row needs to show whole.
  constexpr int kContain = 4;
  QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
  QQuickItem* row = rowAt(index);
  if (!row) return false;
  // From the keyboard, with its mark; else as the list gives it.
  row->forceActiveFocus(reason);
  row->setProperty("focusReason", reason);
  return true;
}

bool FileDialogRows::moveInList(QQuickItem* row, int key) {
  const int at = row->property("index").toInt();
  // A page: as many rows as show whole.
  const int page = std::max(1, row->height() > 0 ? int(list_->height() / row->height()) : 1);
  const int last = list_->property("count").toInt() - 1;
  int to = at;
  switch (key) {
    case Qt::Key_Up:
      to = at - 1;
      break;
    case Qt::Key_Down:
      to = at + 1;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = last;
      break;
    case Qt::Key_PageUp:
      to = std::max(0, at - page);
      break;
    case Qt::Key_PageDown:
      to = std::min(last, at + page);
      break;
    default:
      return false;
  }
  // The user has moved on: the list's loading takes the focus nowhere.
  landing_ = false;
  focusRow(to);
  return true;
}

QQuickItem* FileDialogRows::frame() const {
  QQuickItem* frame = list_;
  while (frame && !frame->inherits("QQuickPopupItem")) frame = frame->parentItem();
  return frame;
}

QList<QQuickItem*> FileDialogRows::tabStops() const {
  QList<QQuickItem*> stops;
  // The folder bar's buttons take the place of its list in the reading order, in the list's
  // own order.
  QQuickItem* crumbList = nullptr;
  QList<QQuickItem*> crumbs;
  QList<QQuickItem*> pending{frame()};
  while (!pending.isEmpty()) {
    QQuickItem* item = pending.takeFirst();
    if (!item || !item->isVisible()) continue;
    if (item == list_ || (item->activeFocusOnTab() && item->isEnabled())) {
      stops << item;
      continue;
    }
    if (isFolderBar(item)) {
      crumbList = item->property("contentItem").value<QQuickItem*>();
      if (crumbList && crumbList->isVisible()) {
        for (QQuickItem* crumb : barItems(item))
          if (crumb && crumb->activeFocusOnTab() && usable(crumb)) crumbs << crumb;
        if (!crumbs.isEmpty()) stops << crumbList;
      }
      for (QQuickItem* child : item->childItems())
        if (child != crumbList) pending << child;
      continue;
    }
    pending << item->childItems();
  }
  sortByLines(stops);
  if (const qsizetype at = stops.indexOf(crumbList); at >= 0)
    stops = stops.mid(0, at) + crumbs + stops.mid(at + 1);
  return stops;
}

QQuickItem* FileDialogRows::emptyFolderStop() const {
  // Save: the name, to save there. Open: nothing to open, so up again, or else Cancel.
  const auto named = [](const char* name) {
    return [name](QQuickItem* i) { return i->objectName() == name; };
  };
  QQuickItem* field = descendant(frame(), named("fileNameTextField"));
  if (usable(field)) return field;
  QQuickItem* bar =
      descendant(frame(), [](QQuickItem* i) { return i->inherits("QQuickFolderBreadcrumbBar"); });
  auto* up = bar ? bar->property("upButton").value<QQuickItem*>() : nullptr;
  if (usable(up)) return up;
  const QList<QQuickItem*> stops = tabStops();
  return stops.isEmpty() || stops.constLast() == list_ ? nullptr : stops.constLast();
}

bool FileDialogRows::stepFocus(bool forward) {
  if (!list_ || !dialog_) return false;
  QQuickWindow* window = list_->window();
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  QQuickItem* popup = frame();
  if (!focused || !dialog_->property("visible").toBool() || !popup ||
      (focused != popup && !popup->isAncestorOf(focused)))
    return false;
  const QList<QQuickItem*> stops = tabStops();
  const qsizetype count = stops.size();
  qsizetype at = -1;
  for (qsizetype i = 0; i < count && at < 0; ++i)
    if (stops[i] == focused || stops[i]->isAncestorOf(focused)) at = i;
  // Nothing of the dialog's own focused: the first stop, or the last one.
  if (at < 0) at = forward ? count - 1 : 0;
  const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  landing_ = false;
  const QScopedValueRollback placing(placing_, true);
  for (qsizetype step = 1; step <= count; ++step) {
    QQuickItem* next = stops[((at + (forward ? step : -step)) % count + count) % count];
    if (next == list_) {
      // The list is one stop, entered on the row last used.
      const int current = list_->property("currentIndex").toInt();
      if (focusRow(lastIndex_ >= 0 && lastIndex_ < list_->property("count").toInt() ? lastIndex_
                                                                                    : std::max(0, current),
                   reason))
        return true;
      continue;
    }
    // A button of the folder bar may lie out of its list's view.
    if (QQuickItem* bar = descendant(frame(), isFolderBar)) showCrumb(bar, next);
    focusMarked(next, reason);
    return true;
  }
  return false;
}

bool FileDialogRows::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The list settles what a relisting left before the user's next move.
  if (relisting_ && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin))
    keepPlace();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
      type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin || type == QEvent::TouchEnd) {
    // Handled at once, the event may change the folder; the next turn of the loop is past it.
    if (!pointing_)
      QMetaObject::invokeMethod(
          this, [this] { pointing_ = false; }, Qt::QueuedConnection);
    pointing_ = true;
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyRelease) {
    if (key->key() != chosenBy_ || key->isAutoRepeat()) return false;
    chosenBy_ = 0;
    return true;
  }
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return stepFocus(key->key() == Qt::Key_Tab);
  QQuickItem* row = focusedRow();
  if (!row || (key->modifiers() & ~Qt::KeypadModifier)) return QObject::eventFilter(watched, event);
  if (moveInList(row, key->key())) return true;
  if (!choosesRow(key)) return QObject::eventFilter(watched, event);
  if (!key->isAutoRepeat()) {
    chosenBy_ = key->key();
    const QUrl file = row->property("file").toUrl();
    if (file.isLocalFile() && !QFileInfo::exists(file.toLocalFile()))
      emit goneFileChosen(file);
    else
      // Qt's own answer to a double click on the row. The type is spelled out: it is not public.
      QMetaObject::invokeMethod(row, "doubleClicked");
  }
  return true;
}

}  // namespace qm
