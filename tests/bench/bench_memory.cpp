// The page's memory after use: the real page goes through the same round of use again and
// again for some minutes (a character switch from the drawer, both side pages pushed and
// popped, every picker, sub-stat editor, drop-down, Panel Analysis and file dialog opened
// and closed, sliders dragged, the option tiles opened and closed, the pointer swept over
// the panels, the language switched), and the memory is taken after every round. A leak
// shows as memory that goes on growing round after round; the toolkit's caches (glyphs,
// compiled QML and shaders, pictures) and what the page makes on first use grow over the
// first rounds, which meet everything once, and then stay.
//
// Beside the resident memory each row gives the heap in use and the heap freed but kept
// by the C library (mallinfo2): resident memory that grows with the freed part while the
// part in use stays is fragmentation, not a leak. Rows go to standard error as the rounds
// finish, so a long run can be watched.
//
// Arguments: minutes of use, the window's width and height, and how each figure is taken:
// 0 as a user would see it, after a pause of a few seconds; 1 settled, once the window has
// released its graphics caches, the QML engine has collected its garbage and the heap has
// been trimmed (what stays then is what the process holds). On an X display, as a user:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb quillmere_bench
//     --benchmark_filter=BM_MemoryAfterUse/minutes:10/width:1920/height:1080/settle:0
// BM_MemoryWithDigitFieldFocused takes its figures as a user sees them after rounds that
// end in a focused digit field, whose cursor blinks through every pause.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/benchpage.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/localization.h"
#include "state/tables.h"
#include "support/itemsearch.h"

namespace {

using benchpage::RunningPage;

// Runs the event loop until `done` holds, or the timeout passes; whether it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMilliseconds = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMilliseconds) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void key(QQuickWindow* window, int code) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, code, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  }
}

void hover(QQuickWindow* window, QPointF scene) {
  QMouseEvent event(QEvent::MouseMove, scene, scene, window->mapToGlobal(scene), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(window, &event);
}

// A press at one end of an item and a drag to its other end, as a pointer does a slider.
void drag(QQuickItem* item, bool rightwards) {
  static ulong timestamp = 0;
  QQuickWindow* window = item->window();
  const qreal y = item->height() / 2;
  const qreal from = rightwards ? 4 : item->width() - 4;
  const qreal to = rightwards ? item->width() - 4 : 4;
  auto send = [&](QEvent::Type type, qreal x, Qt::MouseButtons buttons) {
    const QPointF scene = item->mapToScene(QPointF(x, y));
    QMouseEvent event(type, scene, scene, window->mapToGlobal(scene),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp += 100);
    QCoreApplication::sendEvent(window, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 8; ++step)
    send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Every popup but a tool tip that shows (dialogs, pickers, drop-down lists, the drawer),
// under the items they belong to: a popup is a child object of the item that made it, and
// the items a repeater or a list made are in the tree of items only.
void addShownPopups(QObject* object, QSet<QObject*>& shown) {
  // Tool tips come and go with the pointer: they are no part of the round.
  if (object->inherits("QQuickPopup") && !object->inherits("QQuickToolTip") &&
      object->property("visible").toBool())
    shown.insert(object);
  for (QObject* child : object->children())
    if (!qobject_cast<QQuickItem*>(child)) addShownPopups(child, shown);
  if (auto* item = qobject_cast<QQuickItem*>(object))
    for (QQuickItem* child : item->childItems()) addShownPopups(child, shown);
}

QSet<QObject*> shownPopups(QQuickWindow* window) {
  QSet<QObject*> shown;
  addShownPopups(window, shown);  // the file dialogs' drawn forms are the window's
  addShownPopups(window->contentItem(), shown);
  return shown;
}

// What one round of use does, and why it stopped if it did.
class Use {
 public:
  explicit Use(RunningPage& page) : page_(page), window_(page.window) {}

  QString error;

  QQuickItem* item(const QString& name) {
    QQuickItem* found = apptest::findItem(window_->contentItem(), name);
    if (!found && error.isEmpty()) error = QStringLiteral("no item ") + name;
    return found;
  }

  // Brings an item into view, as a user scrolls to it: in each view it lies in (the body,
  // a column that scrolls on its own), innermost first.
  void reveal(QQuickItem* target) {
    if (!target) return;
    for (QQuickItem* view = target->parentItem(); view; view = view->parentItem()) {
      if (!view->inherits("QQuickFlickable")) continue;
      const QRectF shown = target->mapRectToItem(view, QRectF(QPointF(), target->size()));
      if (shown.top() >= 0 && shown.bottom() <= view->height()) continue;
      const qreal contentY = view->property("contentY").toReal();
      const qreal end = std::max<qreal>(0, view->property("contentHeight").toReal() +
                                               view->property("bottomMargin").toReal() - view->height());
      view->setProperty("contentY",
                        std::clamp<qreal>(contentY + shown.center().y() - view->height() / 2, 0, end));
    }
  }

  // A click on the item that opens a popup, the wait for it to open, what `inside` does in
  // it, then Escape and the wait for it to close.
  void throughPopup(const QString& opener, const std::function<void(QObject*)>& inside = {}) {
    QQuickItem* target = item(opener);
    if (!target) return;
    reveal(target);
    const QSet<QObject*> before = shownPopups(window_);
    benchpage::click(target);
    QSet<QObject*> shown;
    waitUntil([&] { return !(shown = shownPopups(window_) - before).isEmpty(); }, 10000);
    if (shown.size() != 1) {
      if (error.isEmpty()) error = opener + QStringLiteral(" opened no popup");
      return;
    }
    QPointer<QObject> popup = *shown.begin();
    if (!waitUntil([&] { return !popup || popup->property("opened").toBool(); })) {
      error = opener + QStringLiteral("'s popup (%1) did not open").arg(popup->metaObject()->className());
      return;
    }
    if (inside) inside(popup);
    key(window_, Qt::Key_Escape);
    if (!waitUntil([&] { return !popup || !popup->property("visible").toBool(); }))
      error = opener + QStringLiteral("'s popup did not close on Escape");
  }

  // A click into the manual ATK field, as a user starts to type there: the field then has
  // the focus and its cursor blinks, a frame a blink, through the pause that follows.
  void focusDigitField() {
    QQuickItem* tile = item(QStringLiteral("manualAdjustsTile"));
    if (!tile) return;
    if (!tile->property("expanded").toBool()) {
      QQuickItem* header = apptest::findItem(tile, QStringLiteral("tileHeader"));
      reveal(header);
      if (header) benchpage::click(header);
      // The tile's rows are placed before the next frame.
      benchpage::waitForFrame(window_, 1000);
    }
    QQuickItem* field = item(QStringLiteral("digitField_onmanualatkinput"));
    reveal(field);
    benchpage::waitForFrame(window_, 1000);
    if (field) benchpage::click(field);
    if (field && !field->hasActiveFocus() && error.isEmpty())
      error = QStringLiteral("the digit field took no focus");
  }

  void round(int i) {
    qm::HomePage& home = page_.shell->home();
    const auto& characters = qm::tables::characterindex();
    const std::string& next = std::next(characters.begin(), (i + 1) % characters.size())->second;
    QQuickItem* stack = item(QStringLiteral("pageStack"));
    QObject* drawer = window_->findChild<QObject*>(QStringLiteral("pageDrawer"));
    if (!stack || !drawer) return;

    // The drawer: the next character; then both side pages pushed and popped.
    throughPopup(QStringLiteral("drawerButton"), [&](QObject*) {
      if (QQuickItem* tile = item(QString::fromStdString(next) + QStringLiteral("Tile")))
        benchpage::click(tile);
    });
    home.flush();
    waitUntil([&] { return !drawer->property("visible").toBool(); });
    for (const char* sidePage : {"ontoolboxtile", "onvideopagetile"}) {
      QMetaObject::invokeMethod(item(QStringLiteral("homePage")), sidePage);
      if (!waitUntil(
              [&] { return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool(); }))
        error = QStringLiteral("no side page pushed");
      key(window_, Qt::Key_Escape);
      if (!waitUntil(
              [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); }))
        error = QStringLiteral("the side page was not popped");
    }

    // Every picker, editor, drop-down and dialog opened and closed with Escape; each sub-stat
    // editor with a step up and back in it.
    throughPopup(QStringLiteral("weaponCard"));
    throughPopup(QStringLiteral("setCardA"));
    throughPopup(QStringLiteral("setCardB"));
    for (int piece = 1; piece <= 5; ++piece) {
      throughPopup(QStringLiteral("subStats%1").arg(piece), [&](QObject* editor) {
        auto* content = editor->property("contentItem").value<QQuickItem*>();
        if (QQuickItem* right =
                content ? apptest::findItem(content, QStringLiteral("subStatRight")) : nullptr) {
          benchpage::click(right);
          if (QQuickItem* left = apptest::findItem(content, QStringLiteral("subStatLeft")))
            benchpage::click(left);
        }
      });
      // The flower's and the plume's main stats are fixed: they have no drop-down.
      if (piece >= 3) throughPopup(QStringLiteral("mainStat%1").arg(piece));
    }
    throughPopup(QStringLiteral("enemyType"));
    throughPopup(QStringLiteral("panelAnalysisButton"));
    throughPopup(QStringLiteral("importDataButton"));
    throughPopup(QStringLiteral("exportDataButton"));

    // Sliders dragged end to end and back; the option tiles opened and closed.
    for (const char* name :
         {"levelRow", "constellationRow", "weaponLvRow", "statScaleSlider", "dmgScaleSlider"}) {
      QQuickItem* row = item(QString::fromLatin1(name));
      if (!row) continue;
      reveal(row);
      QQuickItem* slider = nullptr;
      for (QQuickItem* child : row->findChildren<QQuickItem*>())
        if (child->inherits("QQuickSlider") && child->isVisible()) slider = child;
      if (!slider) slider = row->inherits("QQuickSlider") ? row : nullptr;
      if (!slider) continue;
      drag(slider, true);
      drag(slider, false);
    }
    for (QQuickItem* header : apptest::shownItems(window_->contentItem(), QStringLiteral("tileHeader"))) {
      reveal(header);
      benchpage::click(header);
      benchpage::click(header);
    }

    // The pointer over the whole page, top to bottom: texts make their selecting editors.
    if (QQuickItem* body = item(QStringLiteral("pageBody"))) {
      const qreal end = std::max<qreal>(0, body->property("contentHeight").toReal() - body->height());
      for (qreal y = 0;; y = std::min(end, y + body->height())) {
        body->setProperty("contentY", y);
        for (qreal sy = 0; sy < window_->height(); sy += 24)
          for (qreal sx = 0; sx < window_->width(); sx += 48) hover(window_, QPointF(sx, sy));
        if (y >= end) break;
      }
      body->setProperty("contentY", 0);
    }

    // Another language and back.
    page_.shell->localization().setLocale(i % 2 ? QStringLiteral("ja_JP") : QStringLiteral("zh_Hans"));
    benchpage::waitForFrame(window_, 1000);
    page_.shell->localization().setLocale(QStringLiteral("en"));
    home.flush();
    benchpage::waitForFrame(window_, 1000);
  }

 private:
  RunningPage& page_;
  QQuickWindow* window_;
};

// A user's pause between bursts of use, as the figures are taken: the program may hand
// memory back when the window has been still (2 s), as a user sees after a moment.
constexpr int kPauseMilliseconds = 3000;

struct Memory {
  double residentMB = 0;
  double heapUsedMB = 0;  // what the program's allocations hold
  double heapFreeMB = 0;  // freed, kept by the C library for later allocations
};

Memory memoryNow() {
  Memory memory;
#ifdef __GLIBC__
  const struct mallinfo2 heap = mallinfo2();
  memory.heapUsedMB = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  memory.heapFreeMB = static_cast<double>(heap.fordblks) / (1024.0 * 1024.0);
#endif
  memory.residentMB = benchpage::residentMegabytes();
  return memory;
}

// What the process holds once what can be given back has been: the window's scene graph
// caches, the QML engine's garbage, objects waiting for deletion, the heap's free pages.
Memory settledMemory(RunningPage& page) {
  page.window->releaseResources();
  page.engine->collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  benchpage::waitForFrame(page.window, 200);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return memoryNow();
}

// Rounds of use for `minutes` at the window's size, a figure after each; `lastStep`, when
// given, is what the user does last in each round, just before the pause.
void memoryAfterRounds(benchmark::State& state, qint64 minutes, int width, int height, bool settle,
                       void (Use::*lastStep)() = nullptr) {
  if (benchpage::processUsed()) {
    state.SkipWithError("needs a process of its own: run it alone");
    return;
  }
  const qint64 useFor = minutes * 60 * 1000;
  RunningPage page = benchpage::startPage();
  if (!benchpage::shown(state, page)) return;
  // The size set outright: without a window manager (xvfb-run) maximising does nothing.
  page.window->showNormal();
  page.window->resize(width, height);
  // Escape reaches the window's shortcuts only while it is the active window.
  page.window->requestActivate();
  if (!waitUntil([&] { return page.window->isActive(); })) {
    state.SkipWithError("the window did not become active");
    return;
  }
  // Idle: the page as it stands some seconds after its first frame, at its size.
  const auto pause = [] { waitUntil([] { return false; }, kPauseMilliseconds); };
  pause();
  const auto measure = [&] { return settle ? settledMemory(page) : (pause(), memoryNow()); };
  const Memory idle = measure();
  const auto print = [](int round, const Memory& m, double seconds) {
    std::fprintf(stderr, "%5d  %11.1f  %12.1f  %12.1f  %7.1f\n", round, m.residentMB, m.heapUsedMB,
                 m.heapFreeMB, seconds);
  };
  std::fprintf(stderr, "window %dx%d, %s\nround  resident_MB  heap_used_MB  heap_free_MB  seconds\n",
               page.window->width(), page.window->height(),
               settle ? "settled before each figure" : "as it runs");
  print(0, idle, 0);
  Use use(page);
  std::vector<Memory> after;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    for (int i = 0; clock.elapsed() < useFor && use.error.isEmpty(); ++i) {
      use.round(i);
      if (lastStep) (use.*lastStep)();
      after.push_back(measure());
      print(i + 1, after.back(), clock.elapsed() / 1000.0);
    }
  }
  if (!use.error.isEmpty()) {
    state.SkipWithError(qPrintable(use.error));
    return;
  }
  // The growth per round over the second half of the run, once every character, page and
  // dialog has been met: about zero where the memory has levelled off.
  const std::size_t half = after.size() / 2;
  const auto perRound = [&](double Memory::*figure) {
    return after.size() - half > 1 ? 1024.0 * (after.back().*figure - after[half].*figure) /
                                         static_cast<double>(after.size() - 1 - half)
                                   : 0.0;
  };
  state.counters["idle_MB"] = idle.residentMB;
  state.counters["after_use_MB"] = after.back().residentMB;
  state.counters["heap_used_idle_MB"] = idle.heapUsedMB;
  state.counters["heap_used_after_use_MB"] = after.back().heapUsedMB;
  state.counters["late_growth_KB_per_round"] = perRound(&Memory::residentMB);
  state.counters["late_heap_used_growth_KB_per_round"] = perRound(&Memory::heapUsedMB);
}
void BM_MemoryAfterUse(benchmark::State& state) {
  memoryAfterRounds(state, state.range(0), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                    state.range(3) != 0);
}
BENCHMARK(BM_MemoryAfterUse)
    ->ArgNames({"minutes", "width", "height", "settle"})
    ->Args({10, 1000, 700, 0})
    ->Args({10, 1920, 1080, 0})
    ->Args({10, 1000, 700, 1})
    ->Args({10, 1920, 1080, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same rounds, each ending with a click into a digit field, whose cursor then blinks
// through the pause before the figure: the window draws a frame a blink and is never
// still, so memory freed in the round goes back only if a pause in the user's input is
// enough for it. Figures as a user sees them.
void BM_MemoryWithDigitFieldFocused(benchmark::State& state) {
  memoryAfterRounds(state, state.range(0), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                    false, &Use::focusDigitField);
}
BENCHMARK(BM_MemoryWithDigitFieldFocused)
    ->ArgNames({"minutes", "width", "height"})
    ->Args({5, 1000, 700})
    ->Args({5, 1920, 1080})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
