// One auto-rotate step in a 723 x 652 scene on the software renderer: the angle goes up by
// one degree and the frame is drawn (grabWindow renders the scene into an image). SwivexItem
// (exact turn, fitted with stretch, proportional and center) beside the stock Image item
// turned by its rotation property, for a 655 x 649 and a 6000 x 4000 picture, and the empty
// scene's frame as the floor both stand on.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

#include "bench/support/demo_area.h"

namespace {

constexpr int kWidth = swivex::bench::kAreaWidth, kHeight = swivex::bench::kAreaHeight;

// A JPEG of the given size, made once per run; every pixel differs from its neighbours.
QString PictureFile(int width, int height) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture-%1x%2.jpg").arg(width).arg(height));
    if (!QFile::exists(path)) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                row[x] = qRgb(x * 7 + y, (x ^ y) & 0xFF, y * 3 + x);
            }
        }
        image.save(path, "JPEG", 90);
    }
    return path;
}

struct Scene {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QQuickItem* item = nullptr;
};

const char* const kSwivexItem =
    "SwivexItem { objectName: \"item\"; anchors.fill: parent; asynchronous: false\n"
    "  stretch: true; proportional: true; center: true; source: \"%1\" }";
const char* const kImageItem =
    "Image { objectName: \"item\"; anchors.fill: parent; fillMode: Image.PreserveAspectFit\n"
    "  asynchronous: false; source: \"%1\" }";
const char* const kNoItem = "Item { objectName: \"item\" }";

// Scenes are made once and kept: loading a large picture is not part of a step. They go
// before the application object does (ForgetScenes), never at exit after it.
std::map<std::pair<const char*, int>, std::unique_ptr<Scene>>& Scenes() {
    static std::map<std::pair<const char*, int>, std::unique_ptr<Scene>> scenes;
    return scenes;
}

void ForgetScenes() { Scenes().clear(); }

Scene& SceneOf(const char* item, int width, int height) {
    std::unique_ptr<Scene>& scene = Scenes()[{item, width}];
    if (!scene) {
        scene = std::make_unique<Scene>();
        scene->engine.addImportPath(QStringLiteral(SWIVEX_QML_IMPORT_DIR));
        QString itemText = QString::fromUtf8(item);
        if (itemText.contains(QLatin1String("%1"))) {
            itemText = itemText.arg(QUrl::fromLocalFile(PictureFile(width, height)).toString());
        }
        const QString text = QStringLiteral("import QtQuick\nimport Swivex\n"
                                            "Window { width: %1; height: %2; visible: true; color: \"white\"\n%3 }")
                                 .arg(kWidth)
                                 .arg(kHeight)
                                 .arg(itemText);
        scene->engine.loadData(text.toUtf8(), QUrl(QStringLiteral("file:///bench.qml")));
        scene->window = qobject_cast<QQuickWindow*>(scene->engine.rootObjects().value(0));
        if (!scene->window) {
            std::abort();
        }
        scene->item = scene->window->findChild<QQuickItem*>(QStringLiteral("item"));
        // The window takes its size, and the item its anchors, once the window is exposed.
        QElapsedTimer waited;
        waited.start();
        while (!scene->window->isExposed() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (!scene->item || scene->window->width() != kWidth) {
            std::abort();
        }
        scene->window->grabWindow(); // the first frame makes what every later one reuses
    }
    return *scene;
}

void Step(benchmark::State& state, const char* item, const char* angleProperty) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Scene& scene = SceneOf(item, width, height);
    double angle = 0;
    for (auto _ : state) {
        angle += 1;
        scene.item->setProperty(angleProperty, angle);
        const QImage frame = scene.window->grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_SwivexItemStep(benchmark::State& state) { Step(state, kSwivexItem, "angle"); }
void BM_ImageRotationStep(benchmark::State& state) { Step(state, kImageItem, "rotation"); }
void BM_EmptySceneFrame(benchmark::State& state) { Step(state, kNoItem, "rotation"); }

BENCHMARK(BM_SwivexItemStep)->Args({655, 649})->Args({6000, 4000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageRotationStep)->Args({655, 649})->Args({6000, 4000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySceneFrame)->Args({655, 649})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QGuiApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ForgetScenes();
    ::benchmark::Shutdown();
    return 0;
}
