// swivex-qml-viewer [PICTURE]: the QML viewer; the picture given on the command line is
// shown first, the Open button picks another.
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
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
