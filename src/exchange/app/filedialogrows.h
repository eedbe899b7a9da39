#pragma once
// The rows of the folder list in Qt's drawn file dialog, made usable from the keyboard and
// by a screen reader. Qt 6.4 leaves every row's accessible name empty, and Return or Space
// on a row only marks it (Open stays disabled): only the pointer opens a file. Here every
// row is named by its file's name; Return, Enter or Space on a row does what a double
// click does (a folder opens in the list, a file is chosen as the accept button chooses
// it); the arrow keys, Home, End, Page Up and Page Down move the keyboard's focus within the
// list, marked as on every control of the app. The list is one stop of the dialog's Tab
// cycle, in reading order (Qt's own cycle walks every row and goes from the rows up to the
// folder bar), entered on the row last used. Each folder entered, and the open dialog's
// first (the save dialog opens on its name field), starts on a row: the folder just left
// when going up (Qt picks its row by an order other than the list's), else the first; an
// empty folder on the control a user goes on with there, the name field of the save dialog or
// the up button of the open one. The up button, an icon alone, is named for a screen reader.
// A change in the folder shown (a file made, removed or renamed outside) keeps the rows that
// showed and the keyboard on its file, or on the one that took its place; a folder that went
// or cannot be read lands as an empty one. Scrolled by the pointer, the list keeps the
// keyboard on a row that shows.

#include <QObject>
#include <QPointer>
#include <QUrl>

class QQmlComponent;
class QQuickItem;

namespace qm {

class FileDialogRows : public QObject {
  Q_OBJECT

 public:
  // The keeper of the rows of `dialog`, Qt's drawn file dialog, made on the first call and
  // made anew when `list`, the dialog's folder list, is another than the one it keeps.
  static FileDialogRows* of(QObject* dialog, QQuickItem* list);

  // At each opening: the open dialog starts on a row once its folder has loaded (the save
  // dialog on its name field), marked when it was opened from the keyboard.
  void start(bool fromKeyboard);

 signals:
  // A row chosen from the keyboard whose file has gone from the disk since the list showed
  // it. Qt's dialog refuses such a file with a warning and answers with the one it selected
  // before, so the row's file is handed out here instead, the dialog left open.
  void goneFileChosen(const QUrl& file);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void nameRows();
  // One row, whose file name changed: what a change in the folder costs is the rows shown.
  void nameChangedRow();
  void followFocus();
  void followFolder();
  void followListing();
  // Once the list shows the folder it was given: the focus lands there.
  void land();
  void stop() {
    markNext_ = false;
    inList_ = false;
  }
  // The folder shown listed anew (a file made, removed or renamed outside): the model drops
  // every row and makes them again, and the row with the focus goes with them.
  void beforeRelisting(bool rowsGo);
  void afterRelisting();
  // The folder's listing asked at an opening is Ready.
  void afterListingAnew();
  void keepPlace();
  // The list scrolled by the pointer: the keyboard's row stays one that shows.
  void followScroll();
  void keepRowInView();

 private:
  FileDialogRows(QObject* dialog, QQuickItem* list);
  void nameRow(QQuickItem* row);
  // The row of the list that has the keyboard's focus, or null.
  QQuickItem* focusedRow() const;
  bool focusRow(int index, Qt::FocusReason reason = Qt::TabFocusReason);
  // A key that moves within the list, from `row`: true when it was one.
  bool moveInList(QQuickItem* row, int key);
  // Tab or Backtab in the dialog: true when it moved the focus.
  bool stepFocus(bool forward);
  // The list's FolderListModel.
  QObject* listModel() const;
  // The folder shown read again from the disk. Qt's model lists a folder once and then
  // follows its watcher, which lets go of a folder removed and made again and may miss files
  // made in a burst: each opening shows what is on disk.
  void listAnew();
  // The row of the model that lists the file at `path`, or -1.
  int indexOfFile(const QString& path) const;
  // The row the list has made for the model's row `index`, or null.
  QQuickItem* rowAt(int index) const;
  // The focus on the item, with the app's mark.
  void focusMarked(QQuickItem* item, Qt::FocusReason reason);
  // The dialog's drawn frame, that holds its header, list and footer.
  QQuickItem* frame() const;
  // The stops of the dialog's Tab cycle in reading order, the list one of them, and each
  // button of the folder bar one, in the bar's order from the root's folder.
  QList<QQuickItem*> tabStops() const;
  // Where an empty folder starts: a control of the dialog that works there.
  QQuickItem* emptyFolderStop() const;
  // The app's focus mark on a row or another control of the dialog, as on every control of
  // ours: Qt's shows the keyboard's focus only as a faint tint.
  void markFocus(QQuickItem* item);

  // Qt's own, which it may destroy before this keeper goes.
  QPointer<QObject> dialog_;
  QPointer<QQuickItem> list_;
  QPointer<QQuickItem> rows_;
  QQmlComponent* mark_ = nullptr;
  // The row that last had the keyboard's focus, in the folder shown: Tab comes back to it.
  int lastIndex_ = -1;
  // That row's file, and how it got the focus; whether the keyboard is in the list (on a row,
  // or on the list itself once Qt dropped the row it was on).
  QString rowFile_;
  Qt::FocusReason rowReason_ = Qt::OtherFocusReason;
  bool inList_ = false;
  // From the first change of a relisting to keepPlace(): the list's row at its top edge and
  // how far above the edge it begins, and the folder listed.
  bool relisting_ = false;
  int topRow_ = -1;
  qreal topOffset_ = 0;
  QString relistedFolder_;
  QString currentFile_;
  bool scrollFollowed_ = false;
  // Inside focusRow(): the scroll is the keeper's own.
  bool placing_ = false;
  // The list gives a row the focus by itself as it opens and each time it has loaded a
  // folder, unmarked; once the dialog was opened or a folder entered from the keyboard,
  // until it closes, that focus is the keyboard's.
  bool markNext_ = false;
  // The folder shown, as a local path.
  QString folder_;
  // From an opening or a change of folder until the list has loaded the folder: the focus
  // lands, unless it stays where it is (the save dialog's opening, on its name field), on
  // this entry of the folder when it is there (the folder left, going up).
  bool landing_ = false;
  bool moveFocus_ = false;
  // The model lists each folder on a thread of its own, Loading then Ready; the folder
  // shown is listed from the first Ready after a Loading that followed its change.
  bool loading_ = false;
  bool listed_ = false;
  // From listAnew() until that listing is Ready: the rows shown meanwhile may be an earlier
  // listing's, and the model may make them more than once.
  bool refreshing_ = false;
  QString landOn_;
  // While the window handles a press or release of the pointer: a folder entered then is
  // the pointer's, its row unmarked.
  bool pointing_ = false;
  // The key whose press chose a row: its release is the chooser's too.
  int chosenBy_ = 0;
};

}  // namespace qm
