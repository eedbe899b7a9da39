import QtQuick
import QtQuick.Controls
import QtWebView

// One community site in a web view. Its settings are the web view's own: scripts run,
// nothing plays before the user asks for it, no script is injected and the site can call
// nothing of the program. A site that cannot be loaded (no such host, a refused
// connection) is said in a caption in place of the view, which would otherwise stay blank
// white. Destroyed with its page, which releases the view.
Item {
    id: site

    property url address
    // The last load of the view failed; a later load that succeeds shows the view again.
    property bool failed: false

    WebView {
        objectName: "siteWebView"
        anchors.fill: parent
        visible: !site.failed
        url: site.address
        onLoadingChanged: request => {
            if (request.status === WebView.LoadFailedStatus)
                site.failed = true;
            else if (request.status === WebView.LoadSucceededStatus)
                site.failed = false;
        }
    }

    Label {
        objectName: "siteLoadFailed"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: site.failed
        text: qsTr("The site could not be loaded")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 18
    }
}
