#include "controls/app/runflow.h"

#include <algorithm>
#include <functional>
#include <utility>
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
  // What a line is made of: one item, or a box of a given width (wider if what it holds
  // needs it) holding the rest of its run, centred, with a gap after the last of them.
  struct Unit {
    std::vector<QQuickItem*> items;
    qreal width = 0, height = 0;
    bool boxed = false;
    qreal inner = 0;  // a box's items with their gaps
  };
  const qreal available = width();
  std::vector<Unit> line;
  qreal lineWidth = 0, lineHeight = 0;
  qreal bottom = 0;     // of the lines placed so far
  bool placed = false;  // any line placed yet
  int gapsOwed = 0;     // runs ended since the last line

  auto flush = [&] {
    if (line.empty()) return;
    const qreal top = placed ? bottom + spacing_ * (1 + gapsOwed) : 0;
    qreal x = line.front().items.front()->property("centred").toBool()
                  ? std::max<qreal>(0, (available - lineWidth) / 2)
                  : 0;
    for (const Unit& unit : line) {
      qreal at = unit.boxed ? x + std::max<qreal>(0, (unit.width - unit.inner) / 2) : x;
      for (QQuickItem* item : unit.items) {
        item->setPosition({at, top + (lineHeight - item->height()) / 2});
        at += item->width() + spacing_;
      }
      x += unit.width + spacing_;
    }
    bottom = top + lineHeight;
    placed = true;
    gapsOwed = 0;
    line.clear();
    lineWidth = lineHeight = 0;
  };
  std::function<void(Unit)> add = [&](Unit unit) {
    if (unit.items.empty()) return;
    // A box grows to hold what it holds and keeps within the line; one that no line can
    // hold gives its items to the lines one by one.
    if (unit.boxed) {
      for (QQuickItem* item : unit.items) unit.inner += item->width() + spacing_;
      if (unit.inner - spacing_ > available) {
        for (QQuickItem* item : unit.items)
          add({.items = {item}, .width = item->width(), .height = item->height(), .boxed = false, .inner = 0});
        return;
      }
      unit.width = std::max(std::min(unit.width, available), unit.inner);
    }
    if (!line.empty() && lineWidth + spacing_ + unit.width > available) flush();
    lineWidth += (line.empty() ? 0 : spacing_) + unit.width;
    lineHeight = std::max(lineHeight, unit.height);
    line.push_back(std::move(unit));
  };

  Unit box;
  for (QQuickItem* child : childItems()) {
    if (!child->isVisible()) continue;
    if (child->property("lineEnd").toBool()) {
      add(std::exchange(box, {}));
      flush();
      gapsOwed += placed ? 1 : 0;
      continue;
    }
    if (const qreal boxWidth = child->property("boxWidth").toReal(); boxWidth > 0) {
      add(std::exchange(box, {}));
      box = {.items = {}, .width = boxWidth, .height = 0, .boxed = true, .inner = 0};
    }
    if (box.boxed) {
      box.items.push_back(child);
      box.height = std::max(box.height, child->height());
    } else {
      add({.items = {child}, .width = child->width(), .height = child->height(), .boxed = false, .inner = 0});
    }
  }
  add(std::move(box));
  flush();
  setImplicitHeight(bottom + spacing_ * gapsOwed);
}

}  // namespace qm
