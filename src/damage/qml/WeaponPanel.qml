import QtQuick

// Not filled in yet.
Column {}
