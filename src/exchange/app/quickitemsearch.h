#pragma once
// Finding Qt's own items inside its drawn dialogs, whose parts have no public names.

#include <QQuickItem>

namespace qm {

// The first item under root (root too) that passes the test, depth first.
template <typename Test>
QQuickItem* descendant(QQuickItem* root, const Test& test) {
  if (!root || test(root)) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = descendant(child, test)) return found;
  return nullptr;
}

}  // namespace qm
