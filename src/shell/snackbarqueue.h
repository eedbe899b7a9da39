#pragma once
// The page's snack bars: one notice shown at a time, later ones waiting in the order they
// came. A notice stays until it is dismissed with its "×", or for a day; a short notice
// has no "×" and goes by itself after a few seconds. SnackBarHost.qml draws the one shown
// in its colour: its lead through the caption lookup, then its detail as it stands. A
// notice without a detail is all lead.

#include <QtQml/qqml.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace qm {

class SnackBarQueue : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SnackBars)
  QML_SINGLETON
  // The notice shown now, lead and detail; empty when none is.
  Q_PROPERTY(QString current READ current NOTIFY currentChanged)
  // The translated part and the technical detail after it (a message, a status code, the
  // name of a setting), which no translation changes.
  Q_PROPERTY(QString lead READ lead NOTIFY currentChanged)
  Q_PROPERTY(QString detail READ detail NOTIFY currentChanged)
  Q_PROPERTY(QColor color READ color NOTIFY currentChanged)
  // Whether the notice shown now has the "×" that hides it.
  Q_PROPERTY(bool dismissible READ dismissible NOTIFY currentChanged)
  Q_PROPERTY(int waiting READ waiting NOTIFY currentChanged)

 public:
  // Names one notice for remove(); 0 names none.
  using NoticeId = quint64;

  static constexpr std::chrono::milliseconds kDuration = std::chrono::hours(24);
  static constexpr std::chrono::milliseconds kShortDuration = std::chrono::seconds(4);
  inline static const QColor kRed = QColor(0xF4, 0x43, 0x36);
  inline static const QColor kBlue = QColor(0x21, 0x96, 0xF3);
  // The plain dark grey of a notice that names no colour.
  inline static const QColor kPlain = QColor(0x32, 0x32, 0x32);

  // Not default-constructible on purpose: QML would then make a second queue of its own
  // instead of asking create() for the engine's one.
  explicit SnackBarQueue(std::chrono::milliseconds duration,
                         std::chrono::milliseconds shortDuration = kShortDuration, QObject* parent = nullptr);

  // The engine's one queue, made on first use and deleted with the engine.
  static SnackBarQueue* of(QQmlEngine* engine);
  static SnackBarQueue* create(QQmlEngine* engine, QJSEngine*);

  QString current() const { return shown_ ? shown_->text : QString(); }
  QString lead() const { return shown_ ? shown_->text.left(shown_->leadLength) : QString(); }
  QString detail() const { return shown_ ? shown_->text.mid(shown_->leadLength) : QString(); }
  QColor color() const { return shown_ ? shown_->color : kRed; }
  bool dismissible() const { return shown_ ? shown_->dismissible : true; }
  int waiting() const { return static_cast<int>(waiting_.size()); }
  std::chrono::milliseconds duration() const { return duration_; }

  // A notice with "×", for a day. An empty text shows nothing and gives 0.
  NoticeId show(const QString& text, const QColor& background = kRed);
  // The same with a lead that is looked up and a detail that is shown as it stands.
  NoticeId showWithDetail(const QString& lead, const QString& detail, const QColor& background = kRed);
  // A notice in the plain colours, without "×", for the short time.
  NoticeId showShort(const QString& text);
  // Takes that notice away, whether it is shown now or still waiting; a notice that has
  // already gone is left alone, and so is every other notice.
  void remove(NoticeId id);
  // Hides the notice shown now; the next one waiting takes its place.
  Q_INVOKABLE void dismiss();

 signals:
  void currentChanged();

 private:
  struct Notice {
    NoticeId id = 0;
    QString text;
    qsizetype leadLength = 0;
    QColor color;
    bool dismissible = true;
    std::chrono::milliseconds duration{};
  };

  NoticeId enqueue(Notice notice);
  void showNext();

  std::chrono::milliseconds duration_;
  std::chrono::milliseconds shortDuration_;
  std::optional<Notice> shown_;
  QList<Notice> waiting_;
  NoticeId lastId_ = 0;
  QTimer timer_;
};

}  // namespace qm
