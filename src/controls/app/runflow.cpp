#include "controls/app/runflow.h"

#include <algorithm>
#include <vector>

namespace qm {

RunFlow::RunFlow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, false);
}

void RunFlow::setSpacing(qreal spacing) {
  if (spacing_ == spacing) return;
  spacing_ = spacing;
  emit spacingChanged();
  polish();
}

void RunFlow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) {
    QQuickItem* child = data.item;
    for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
      connect(child, signal, this, &QQuickItem::polish);
    polish();
  } else if (change == ItemChildRemovedChange) {
    disconnect(data.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void RunFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void RunFlow::updatePolish() {
  const qreal available = width();
  std::vector<QQuickItem*> line;
  qreal lineWidth = 0, lineHeight = 0;
  qreal bottom = 0;      // of the lines placed so far
  bool placed = false;   // any line placed yet
  bool gapOwed = false;  // a run ended since the last line

  auto flush = [&] {
    if (line.empty()) return;
    const qreal top = (placed ? bottom + spacing_ : 0) + (gapOwed && placed ? spacing_ : 0);
    qreal x =
        line.front()->property("centred").toBool() ? std::max<qreal>(0, (available - lineWidth) / 2) : 0;
    for (QQuickItem* item : line) {
      item->setPosition({x, top + (lineHeight - item->height()) / 2});
      x += item->width() + spacing_;
    }
    bottom = top + lineHeight;
    placed = true;
    gapOwed = false;
    line.clear();
    lineWidth = lineHeight = 0;
  };

  for (QQuickItem* child : childItems()) {
    if (!child->isVisible()) continue;
    if (child->property("lineEnd").toBool()) {
      flush();
      gapOwed = placed;
      continue;
    }
    const qreal w = child->width();
    if (!line.empty() && lineWidth + spacing_ + w > available) flush();
    lineWidth += (line.empty() ? 0 : spacing_) + w;
    lineHeight = std::max(lineHeight, child->height());
    line.push_back(child);
  }
  flush();
  setImplicitHeight(bottom + (gapOwed ? spacing_ : 0));
}

}  // namespace qm
