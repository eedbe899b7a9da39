import QtQuick

// Not filled in yet.
Item {}
