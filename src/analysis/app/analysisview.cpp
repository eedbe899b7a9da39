/*
 * Publishes the current character's panel analysis to QML as one map, with every caption
 * translated and every gain formatted. The QML engine builds it through create, which takes the
 * home page, localization and theme switcher from the engine's AppShell. A rebuild or a change of
 * locale runs refresh, which rebuilds the map and emits panelChanged only when the map differs. A
 * theme change only emits panelChanged, so QML reads rollColor again.
 */
#include "analysis/app/analysisview.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariantList>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/panelanalysis.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/localization.h"
#include "shell/themes.h"
#include "shell/themeswitcher.h"

namespace qm {

namespace {

// Takes the size explicitly because a string_view need not end in a NUL.
QString fromKey(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// The 700 shade of a swatch: what Material calls the dark variant of a primary colour.
QColor darkShade(Swatch swatch) {
  switch (swatch) {
    case Swatch::kRed:
      return QColor(0xD3, 0x2F, 0x2F);
    case Swatch::kPurple:
      return QColor(0x7B, 0x1F, 0xA2);
    case Swatch::kIndigo:
      return QColor(0x30, 0x3F, 0x9F);
    case Swatch::kBlue:
      return QColor(0x19, 0x76, 0xD2);
    case Swatch::kGreen:
      return QColor(0x38, 0x8E, 0x3C);
    case Swatch::kBrown:
      return QColor(0x5D, 0x40, 0x37);
  }
  // A value outside the listed enumerators gets a default-constructed, invalid QColor.
  return {};
}

}  // namespace

AnalysisView::AnalysisView(HomePage& home, Localization& localization, ThemeSwitcher& themes, QObject* parent)
    : QObject(parent), home_(home), localization_(localization), themes_(themes) {
  // Both a rebuild and a locale change alter the map's contents, so both rebuild it.
  connect(&home_, &HomePage::rebuilt, this, &AnalysisView::refresh);
  connect(&localization_, &Localization::localeChanged, this, &AnalysisView::refresh);
  // The map does not depend on the theme; rollColor shares the panelChanged signal, so emitting it
  // is enough to make QML reread the colour.
  connect(&themes_, &ThemeSwitcher::themeChanged, this, &AnalysisView::panelChanged);
  // Fills the map before QML first reads the property.
  refresh();
}

AnalysisView* AnalysisView::create(QQmlEngine* engine, QJSEngine*) {
  AppShell* shell = AppShell::of(engine);
  // qFatal aborts, so there is no null shell past this line.
  if (!shell) qFatal("QML engine used without AppShell::attach()");
  auto* view = new AnalysisView(shell->home(), shell->localization(), shell->themes(), engine);
  // The engine, as QObject parent, deletes the view; CppOwnership keeps the JS garbage collector
  // from deleting it as well.
  QJSEngine::setObjectOwnership(view, QJSEngine::CppOwnership);
  return view;
}

QColor AnalysisView::rollColor() const {
  const std::optional<Theme> theme = themeById(themes_.currentId());
  // An unknown theme id falls back to the primary of a default Theme.
  return darkShade(theme ? theme->primary : Theme{}.primary);
}

void AnalysisView::refresh() {
  const MyHomePageState& s = home_.state();
  const PanelAnalysis a = panelAnalysis(s);
  auto translate = [&](std::string_view key) { return localization_.translate(fromKey(key)); };
  // Translated once, then shared by every gain text of this refresh.
  const std::string dmg = translate(kGainWordKey).toStdString();
  // The stat is translated but the step literal is not, so "ATK" becomes the translated word
  // followed by "+10%".
  auto caption = [&](const GainStep& g) { return translate(g.stat) + fromKey(g.step); };
  auto gain = [&](const GainStep& g) { return QString::fromStdString(gainText(g.gain, dmg)); };

  QVariantMap panel;
  const CharacterRecord* record = s.characterinfo->find(s.currentcharacter);
  panel[QStringLiteral("icon")] = record ? QString::fromStdString(record->iconimage) : QString();
  panel[QStringLiteral("width")] = a.width;
  panel[QStringLiteral("height")] = a.height;
  switch (a.kind) {
    case PanelAnalysis::Kind::kNone:
      panel[QStringLiteral("kind")] = QStringLiteral("none");
      break;
    case PanelAnalysis::Kind::kMessage:
      panel[QStringLiteral("kind")] = QStringLiteral("message");
      panel[QStringLiteral("message")] = translate(a.message);
      break;
    case PanelAnalysis::Kind::kGains: {
      panel[QStringLiteral("kind")] = QStringLiteral("gains");
      const std::string target =
          targetCaption(a, [&](std::string_view key) { return translate(key).toStdString(); });
      panel[QStringLiteral("target")] = QString::fromStdString(target);
      QVariantList rows;
      for (const GainRow& r : a.rows) {
        QVariantMap row;
        row[QStringLiteral("large")] = caption(r.large);
        row[QStringLiteral("largeGain")] = gain(r.large);
        // Rows without a roll step still carry both keys, as empty strings, so QML finds the same
        // keys on every row.
        row[QStringLiteral("roll")] = r.roll ? caption(*r.roll) : QString();
        row[QStringLiteral("rollGain")] = r.roll ? gain(*r.roll) : QString();
        rows.append(row);
      }
      panel[QStringLiteral("rows")] = rows;
      break;
    }
  }
  // A rebuild that leaves the panel as it was emits nothing, so QML bindings are not re-evaluated.
  if (panel == panel_) return;
  panel_ = std::move(panel);
  emit panelChanged();
}

}  // namespace qm
