// swivex-qml-viewer [PICTURE]: the QML viewer; the picture given on the command line is
// shown first, the Open button picks another, and Save writes the turned picture as shown.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqml.h>

#include "picture_saver.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PictureSaver saver;
    qmlRegisterSingletonInstance("SwivexViewer", 1, 0, "Saver", &saver);
    QQmlApplicationEngine engine;
#ifdef SWIVEX_QML_IMPORT_DIR
    engine.addImportPath(QStringLiteral(SWIVEX_QML_IMPORT_DIR)); // the module as built
#endif
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1) {
        engine.setInitialProperties(
            {{QStringLiteral("source"), QUrl::fromLocalFile(QDir::current().absoluteFilePath(arguments.at(1)))}});
    }
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
