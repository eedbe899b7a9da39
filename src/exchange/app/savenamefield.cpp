/*
 * Keeps the save dialog's name field the user's by hooking the dialog's selection and closing, the
 * field's selection and cursor, and the window's focus. start() writes the proposed name and
 * selects all of it. followSelection() then either copies a chosen file's name into the field or
 * writes the typed name back into the dialog. followFocus() catches the list taking the focus by
 * itself from the field and queues refocus(), which puts back the selection that rememberCursor()
 * last recorded.
 */
#include "exchange/app/savenamefield.h"

#include <QFileInfo>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QUrl>

namespace qm {

// A keeper already made is a direct child of the dialog and is returned as it is; a new one is
// parented to the dialog and goes with it.
SaveNameField* SaveNameField::of(QObject* dialog, QQuickItem* field, QQuickItem* list) {
  if (auto* kept = dialog->findChild<SaveNameField*>(QString(), Qt::FindDirectChildrenOnly)) return kept;
  return new SaveNameField(dialog, field, list);
}

SaveNameField::SaveNameField(QObject* dialog, QQuickItem* field, QQuickItem* list)
    : QObject(dialog), dialog_(dialog), field_(field), list_(list) {
  // The types are spelled out: neither is public.
  connect(dialog, SIGNAL(selectedFileChanged(QUrl)), this, SLOT(followSelection()));
  connect(dialog, SIGNAL(closed()), this, SLOT(stop()));
  connect(field, SIGNAL(selectionStartChanged()), this, SLOT(rememberCursor()));
  connect(field, SIGNAL(selectionEndChanged()), this, SLOT(rememberCursor()));
  connect(field, SIGNAL(cursorPositionChanged()), this, SLOT(rememberCursor()));
  // With no window at construction, focus changes are never followed.
  if (QQuickWindow* window = field->window())
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &SaveNameField::followFocus);
}

void SaveNameField::start() {
  // Written once, the text leaves Qt's binding to the selection for good.
  setText(dialog_->property("fileName").toString());
  // Set only once the text is written: until then followSelection() ignores every change.
  open_ = true;
  field_->forceActiveFocus();
  QMetaObject::invokeMethod(field_, "selectAll");
}

QString SaveNameField::text() const {
  return field_->property("text").toString();
}

void SaveNameField::setText(const QString& text) {
  QQmlProperty(field_, "text").write(text);
}

void SaveNameField::followSelection() {
  if (following_ || !open_) return;
  // Writing fileName below can signal the selection again; the guard keeps that from re-entering.
  const QScopedValueRollback guard(following_, true);
  const QUrl selected = dialog_->property("selectedFile").toUrl();
  // The dialog names a typed file by its bare path.
  const QFileInfo file(selected.isLocalFile() ? selected.toLocalFile() : selected.path());
  // A selected file "b.txt" puts "b.txt" in the field; a folder falls through and leaves the typed
  // name alone.
  if (!selected.isEmpty() && file.isFile()) {
    if (file.fileName() != text()) setText(file.fileName());
    return;
  }
  // A folder, or nothing: the dialog's selection stays the field's file in the folder shown,
  // so that "Save" saves it.
  const QString typed = text();
  if (!typed.isEmpty() && dialog_->property("fileName").toString() != typed)
    dialog_->setProperty("fileName", typed);
}

void SaveNameField::followFocus() {
  QQuickItem* now = field_->window() ? field_->window()->activeFocusItem() : nullptr;
  // Read before focused_ is replaced: only a move straight from the field into the list, for no
  // key or pointer reason, sends the focus back, after this change has finished.
  const bool fromField = focused_ == field_;
  focused_ = now;
  if (fromField && now && list_->isAncestorOf(now) &&
      now->property("focusReason").toInt() == Qt::OtherFocusReason)
    QMetaObject::invokeMethod(this, &SaveNameField::refocus, Qt::QueuedConnection);
}

void SaveNameField::rememberCursor() {
  // Changes made while the field lacks focus, such as Qt rewriting the text, are not the user's
  // and are not recorded.
  if (!field_->hasActiveFocus()) return;
  selectionStart_ = field_->property("selectionStart").toInt();
  selectionEnd_ = field_->property("selectionEnd").toInt();
  cursor_ = field_->property("cursorPosition").toInt();
}

void SaveNameField::refocus() {
  // Copied first: focusing the field moves its cursor, and rememberCursor() would overwrite the
  // members.
  const int start = selectionStart_, end = selectionEnd_, cursor = cursor_;
  field_->forceActiveFocus();
  // select() takes the anchor first: start 2, end 5, cursor 2 gives select(5, 2), so the cursor
  // stays at 2.
  if (start == end)
    field_->setProperty("cursorPosition", cursor);
  else
    QMetaObject::invokeMethod(field_, "select", Q_ARG(int, cursor == start ? end : start),
                              Q_ARG(int, cursor));
}

}  // namespace qm
