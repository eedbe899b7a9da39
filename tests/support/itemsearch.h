#pragma once
// Finding an item of the running page by its objectName; shared by the Qt tests and the
// benchmark program, so it needs nothing from Qt Test.

#include <QQuickItem>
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

}  // namespace apptest
