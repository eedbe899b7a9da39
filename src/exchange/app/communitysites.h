#pragma once
// The community sites of the toolbox page: their titles, addresses and pictures from the
// deployment settings, and how the page shows them: embedded in web views, or (where
// no web view is used) as a picture with a button that opens the site in the browser.

#include <QtQml/qqml.h>

#include <QObject>
#include <QUrl>
#include <QVariantList>

#include "shell/deploymentsettings.h"

class QQmlEngine;
class QJSEngine;

namespace qm {

class AppShell;
class SnackBarQueue;

class CommunitySites : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // True: each tab embeds its site in a web view. False: a picture and a button.
  Q_PROPERTY(bool embedded READ embedded CONSTANT)
  // The two sites in tab order, each {title, homeAddress, pictureAddress, homeProblem,
  // homeSetting}; the two addresses are empty when they may not be loaded, and then
  // homeProblem says why (untranslated) and homeSetting names the setting.
  Q_PROPERTY(QVariantList sites READ sites CONSTANT)

 public:
  CommunitySites(AppShell& shell, SnackBarQueue& snackBars, QObject* parent = nullptr);
  static CommunitySites* create(QQmlEngine* engine, QJSEngine*);

  // As the shell chose for this run (see shell/webviews.h).
  bool embedded() const;
  QVariantList sites() const;

  // A tab was shown for the first time: a console line names each setting of its site
  // that the tab cannot use (the home address where the tab embeds the site and shows
  // the problem in its place; the picture address where it shows a picture). No notice:
  // the user has asked for nothing yet.
  Q_INVOKABLE void tabShown(int index);
  // The site button: opens the site's home address in the browser, or names the setting
  // that lacks it in one notice.
  Q_INVOKABLE void open(int index);

 private:
  // The home address's problem shown as a notice; true when there was one.
  bool noticeHomeAddressProblem(int index);
  // The settings of the tab's site; empty ones past the settings' end.
  CommunitySite site(int index) const;

  static constexpr char kWhere[] = "Torvane toolbox";

  AppShell& shell_;
  SnackBarQueue& snackBars_;
};

}  // namespace qm
