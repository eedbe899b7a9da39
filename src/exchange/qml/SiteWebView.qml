import QtQuick
import QtWebView

// One community site in a web view. Its settings are the web view's own: scripts run,
// nothing plays before the user asks for it, no script is injected and the site can call
// nothing of the program. Destroyed with its page, which releases the view.
WebView {
    property url address

    objectName: "siteWebView"
    url: address
}
