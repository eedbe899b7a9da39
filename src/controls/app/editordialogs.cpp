/*
 * Backs the QML singleton for the sub-stat editors and the weapon and set pickers over one
 * HomePage. create finds the AppShell attached to the engine and builds the object on its home
 * page. Reads turn the core's rows and options, computed from the current page state, into lists
 * of string-keyed maps. Actions run the core's functions inside HomePage::setStateIf and return
 * its result.
 */
#include "editordialogs.h"

#include <QQmlEngine>
#include <QVariantMap>

#include "controls/pickers.h"
#include "controls/substateditor.h"
#include "shell/appshell.h"
#include "shell/homepage.h"

namespace qm {
namespace {

// Decodes exactly the view's length, so the text need not end in a null.
QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariantList optionList(std::span<const PickerOption> options, const TextByText& images) {
  QVariantList out;
  for (const PickerOption& o : options) {
    // A key with no image in the table gives an empty "image" string.
    const std::string* image = images.find(std::string(o.key));
    out << QVariantMap{{QStringLiteral("name"), qs(o.name)},
                       {QStringLiteral("key"), qs(o.key)},
                       {QStringLiteral("image"), image ? QString::fromStdString(*image) : QString()}};
  }
  return out;
}

}  // namespace

EditorDialogs::EditorDialogs(HomePage& home, QObject* parent) : QObject(parent), home_(home) {}

EditorDialogs* EditorDialogs::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto* dialogs = new EditorDialogs(shell->home(), engine);
  // Kept from the JS garbage collector; the engine, as parent, deletes it with itself.
  QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
  return dialogs;
}

QVariantList EditorDialogs::subStatRows(int piece) const {
  QVariantList out;
  for (const SubStatRow& row : qm::subStatRows()) {
    // Each row's number, tick and position are read afresh from the page state for this piece.
    const SubStatRowView view = subStatRowView(home_.state(), piece, row);
    out << QVariantMap{{QStringLiteral("key"), qs(row.key)},
                       {QStringLiteral("captionKey"), qs(row.captionKey)},
                       {QStringLiteral("separator"), qs(row.separator)},
                       {QStringLiteral("number"), QString::fromStdString(view.number)},
                       {QStringLiteral("ticked"), view.ticked},
                       {QStringLiteral("position"), view.position},
                       {QStringLiteral("max"), row.max}};
  }
  return out;
}

bool EditorDialogs::subStatAction(int piece, const QString& rowKey, const QString& action, double value) {
  const SubStatRow* row = findSubStatRow(rowKey.toStdString());
  const std::optional<SubStatAction> kind = subStatActionByName(action.toStdString());
  // An unknown row or action name returns false before the state is touched.
  if (!row || !kind) return false;
  const bool rebuilds =
      home_.setStateIf([&](MyHomePageState& s) { return applySubStatAction(s, piece, *row, *kind, value); });
  // Emitted whether or not the action rebuilt the page, so open dialogs reread their rows even
  // after a refused tick.
  emit edited();
  return rebuilds;
}

QVariantList EditorDialogs::weaponOptions() const {
  return optionList(weaponPickerOptions(home_.state()), *home_.state().weaponimage);
}

QVariantList EditorDialogs::setOptions() const {
  return optionList(setPickerOptions(), *home_.state().artifactimage);
}

bool EditorDialogs::pickWeapon(const QString& key) {
  return home_.setStateIf([&](MyHomePageState& s) { return qm::pickWeapon(s, key.toStdString()); });
}

bool EditorDialogs::pickSet(const QString& slot, const QString& key) {
  return home_.setStateIf(
      [&](MyHomePageState& s) { return qm::pickSet(s, slot.toStdString(), key.toStdString()); });
}

}  // namespace qm
