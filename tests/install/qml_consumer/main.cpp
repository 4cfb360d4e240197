// Loads a scene that imports Swivex, shows the picture file given as the argument in a
// SwivexItem and checks that the item is Ready and its picture reaches the window.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: swivex_qml_consumer PICTURE\n");
        return 2;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQmlApplicationEngine engine;
    const QString scene = QStringLiteral("import QtQuick\nimport Swivex\n"
                                         "Window { width: 120; height: 120; visible: true; color: \"white\"\n"
                                         "  SwivexItem { objectName: \"item\"; anchors.fill: parent; asynchronous: false\n"
                                         "    angle: 30; source: \"%1\" } }")
                              .arg(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])).toString());
    engine.loadData(scene.toUtf8(), QUrl(QStringLiteral("file:///consumer.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the scene did not load: is Swivex on QML_IMPORT_PATH?\n");
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    QObject* item = window ? window->findChild<QObject*>(QStringLiteral("item")) : nullptr;
    if (!item) {
        std::fprintf(stderr, "the scene has no SwivexItem\n");
        return 1;
    }
    // The window takes its size, and the item its anchors, once the window is exposed.
    QElapsedTimer waited;
    waited.start();
    while (!window->isExposed() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const int status = item->property("status").toInt();
    const QImage shown = window->grabWindow();
    int painted = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            painted += (shown.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
        }
    }
    std::printf("SwivexItem status %d, %dx%d shows %d picture pixels (%s)\n", status, shown.width(),
                shown.height(), painted, qPrintable(item->property("errorString").toString()));
    return status == 1 && painted > 0 ? 0 : 1;
}
