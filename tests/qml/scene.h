#pragma once
// A QML scene with one SwivexItem, loaded from the built module on the software renderer.

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace swivex::test {

inline QString FixtureUrl(const char* relative) {
    return QUrl::fromLocalFile(QStringLiteral(SWIVEX_SOURCE_DIR "/") + QString::fromUtf8(relative)).toString();
}

// A white window of the given size holding `item` (QML text: "SwivexItem { ... }"), with
// objectName "item" expected on it.
class Scene {
public:
    Scene(int width, int height, const QString& item) {
        static const bool software = [] { // once, before the first window
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return true;
        }();
        (void)software;
        engine_.addImportPath(QStringLiteral(SWIVEX_QML_IMPORT_DIR));
        const QString text = QStringLiteral("import QtQuick\nimport Swivex\n"
                                            "Window { width: %1; height: %2; visible: true; color: \"white\"\n%3\n}\n")
                                 .arg(width)
                                 .arg(height)
                                 .arg(item);
        QObject::connect(&engine_, &QQmlApplicationEngine::warnings, [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& w : warnings) {
                warnings_ += w.toString() + QLatin1Char('\n');
            }
        });
        engine_.loadData(text.toUtf8(), QUrl(QStringLiteral("file:///scene.qml")));
        if (!engine_.rootObjects().isEmpty()) {
            window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().first());
        }
        // The window takes its size, and the item its anchors, only once it is shown.
        if (window_ && QTest::qWaitForWindowExposed(window_)) {
            item_ = window_->findChild<QQuickItem*>(QStringLiteral("item"));
        }
    }

    bool Ok() const { return item_ != nullptr; }
    QString Warnings() const { return warnings_; }
    QQuickWindow& Window() { return *window_; }
    QQuickItem& Item() { return *item_; }
    QVariant Get(const char* name) const { return item_->property(name); }
    void Set(const char* name, const QVariant& value) { item_->setProperty(name, value); }
    int Status() const { return Get("status").toInt(); }

    // The scene's pixels as the software renderer draws them now: a copy of its own, since
    // the grabbed image may share the window's buffer, which the next frame overwrites.
    QImage Grab() { return window_->grabWindow().convertToFormat(QImage::Format_RGB32).copy(); }

    // Runs the event loop until the item's status leaves Loading (2), for at most 30 s.
    bool WaitWhileLoading() {
        for (int i = 0; i < 3000 && Status() == 2; ++i) {
            QTest::qWait(10);
        }
        return Status() != 2;
    }

private:
    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
    QQuickItem* item_ = nullptr;
    QString warnings_;
};

} // namespace swivex::test
