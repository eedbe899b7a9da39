#pragma once
// Finding an item of the running page by its objectName; shared by the Qt tests and the
// benchmark program, so it needs nothing from Qt Test.

#include <QQuickItem>
#include <QRectF>
#include <QString>

namespace apptest {

// The first item of that name under root, in tree order (the window's overlay, where
// drawers and dialogs live, is under its content item); null when there is none.
inline QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
  if (root->objectName() == objectName) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = findItem(child, objectName)) return found;
  return nullptr;
}

// Every shown item of that name under root, in tree order.
inline QList<QQuickItem*> shownItems(QQuickItem* root, const QString& objectName) {
  QList<QQuickItem*> found;
  if (root->objectName() == objectName && root->isVisible()) found << root;
  for (QQuickItem* child : root->childItems()) found << shownItems(child, objectName);
  return found;
}

// An item's own rectangle in a view's coordinates, or in the scene's without a view.
inline QRectF rectIn(QQuickItem* item, QQuickItem* view = nullptr) {
  const QRectF own(QPointF(), item->size());
  return view ? item->mapRectToItem(view, own) : item->mapRectToScene(own);
}

// Whether a rectangle in a view's coordinates lies whole within the view's height.
inline bool shownWhole(const QRectF& shown, QQuickItem* view) {
  return shown.top() >= 0 && shown.bottom() <= view->height();
}

}  // namespace apptest
