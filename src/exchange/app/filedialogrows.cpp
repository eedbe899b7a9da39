#include "exchange/app/filedialogrows.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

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

void FileDialogRows::markFocus(QQuickItem* row) {
  static const QString kMark = QStringLiteral("focusMark");
  if (row->findChild<QQuickItem*>(kMark, Qt::FindDirectChildrenOnly)) return;
  QQmlEngine* engine = qmlEngine(row);
  if (!engine) return;
  if (!mark_)
    mark_ = new QQmlComponent(engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmere/FocusMark.qml")), this);
  // The mark rings its parent, and goes with the row.
  auto* mark = qobject_cast<QQuickItem*>(mark_->beginCreate(engine->rootContext()));
  if (!mark) return;
  mark->setParent(row);
  mark->setParentItem(row);
  mark_->completeCreate();
}

void FileDialogRows::followFocus() {
  QQuickItem* row = focusedRow();
  if (!row) return;
  lastRow_ = row;
  const int reason = row->property("focusReason").toInt();
  // Focused already, the row takes the keyboard's reason as it stands.
  if (markNext_ && (reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason))
    row->setProperty("focusReason", Qt::TabFocusReason);
}

void FileDialogRows::start(bool fromKeyboard) {
  markNext_ = fromKeyboard;
  // The list may have its folder and its focus already.
  followFocus();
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

bool FileDialogRows::focusRow(int index) {
  if (!list_ || index < 0 || index >= list_->property("count").toInt()) return false;
  // Contain: scrolled only as far as the row needs to show whole.
  constexpr int kContain = 4;
  QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, kContain));
  QQuickItem* row = nullptr;
  QMetaObject::invokeMethod(list_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
  // As from Tab: the keyboard's focus, with its mark.
  if (!row) return false;
  row->forceActiveFocus(Qt::TabFocusReason);
  row->setProperty("focusReason", Qt::TabFocusReason);
  return true;
}

bool FileDialogRows::stepFocus(bool forward) {
  if (!list_ || !dialog_) return false;
  QQuickWindow* window = list_->window();
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  if (!focused || !dialog_->property("visible").toBool()) return false;
  QQuickItem* popup = list_;
  while (popup && !popup->inherits("QQuickPopupItem")) popup = popup->parentItem();
  if (!popup || !popup->isAncestorOf(focused)) return false;
  // Qt's dialog does not keep to its own Tab cycle: from its last button the key goes to
  // its first one above the list, past every row whenever the list's current row is another
  // than its first (in the save dialog always). Here Tab keeps to the cycle, and comes into
  // the list on the row it was last on.
  QQuickItem* next = focused->nextItemInFocusChain(forward);
  if (!next || next == focused) return false;
  if (list_->isAncestorOf(next) && !list_->isAncestorOf(focused)) {
    int index = list_->property("currentIndex").toInt();
    if (lastRow_ && lastRow_->parentItem() == rows_) index = lastRow_->property("index").toInt();
    if (focusRow(index < 0 ? 0 : index)) return true;
  }
  next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool FileDialogRows::eventFilter(QObject* watched, QEvent* event) {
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
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
    focusRow(row->property("index").toInt() + (key->key() == Qt::Key_Up ? -1 : 1));
    return true;
  }
  if (!choosesRow(key)) return QObject::eventFilter(watched, event);
  if (!key->isAutoRepeat()) {
    chosenBy_ = key->key();
    if (row->property("fileIsDir").toBool()) markNext_ = true;
    // Qt's own answer to a double click on the row. The type is spelled out: it is not public.
    QMetaObject::invokeMethod(row, "doubleClicked");
  }
  return true;
}

}  // namespace qm
