// Compiled into every program that links quillmere_app: the QML module is a static
// plugin and has to be imported by the program itself.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuillmerePlugin)
