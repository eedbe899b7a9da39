#pragma once
// One stat box of the third column for QML: a list of sections (header line, strip and the
// space after it), each with a list of legend entries and a list of bars. Every list has a
// fixed number of rows; after each rebuild the rows are updated in place and only the rows
// that changed report it, so the page keeps its items and a bar slides to its new width.
//
//   StatPanelModel { home: HomePage; panel: "basic" }

#include <QtQml/qqml.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "damage/statpanelrows.h"

namespace qm {

class HomePage;

// The legend entries of one section.
class StatEntriesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role { CaptionKey = Qt::UserRole + 1, CaptionKey2, CaptionTail, ValueText, EntryColor, Shown };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void update(const std::vector<LegendEntry>& entries);

 private:
  std::vector<LegendEntry> rows_;
};

// The bars of one section, in drawing order.
class StatBarsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role { BarColor = Qt::UserRole + 1, BarWidth, Shown };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void update(const std::vector<BarSlot>& bars);

 private:
  std::vector<BarSlot> rows_;
};

class StatPanelModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // The page's home object; the box follows its rebuilds.
  Q_PROPERTY(QObject* home READ home WRITE setHome NOTIFY homeChanged)
  // "basic", "crit", "damageplus" or "reaction".
  Q_PROPERTY(QString panel READ panel WRITE setPanel NOTIFY panelChanged)
  // The box's title, a translation key.
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)

 public:
  enum Role {
    CaptionKey = Qt::UserRole + 1,
    CaptionTail,
    HeaderShown,
    StripShown,
    Scrolls,
    GapAfter,
    Entries,
    Bars,
  };

  explicit StatPanelModel(QObject* parent = nullptr);
  ~StatPanelModel() override;

  QObject* home() const;
  void setHome(QObject* home);
  QString panel() const { return panel_; }
  void setPanel(const QString& name);
  QString title() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Reads the home page's state again (also run after each rebuild).
  void refresh();

 signals:
  void homeChanged();
  void panelChanged();
  void titleChanged();

 private:
  void reset();

  QPointer<HomePage> home_;
  QString panel_;
  std::optional<StatPanelId> id_;
  StatPanelRows rows_;
  StatPanelRows next_;
  std::vector<std::unique_ptr<StatEntriesModel>> entries_;
  std::vector<std::unique_ptr<StatBarsModel>> bars_;
  QMetaObject::Connection rebuilt_;
};

}  // namespace qm
