// A Qt generic plugin for the Wayland smoke test: input into the real program without a
// seat. Loaded with -plugin swivexdrag:DIR, it writes DIR/shown once a window is exposed,
// waits for DIR/drag, then drags across the picture area as a user's mouse would (through
// the window, so Qt routes it as it routes the compositor's input) and writes DIR/dragged.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

class DragDriver : public QObject {
public:
    explicit DragDriver(const QString& dir) : dir_(dir) {
        connect(&poll_, &QTimer::timeout, this, [this] { Step(); });
        poll_.start(50);
    }

private:
    QWindow* ShownWindow() const {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->isExposed() && w->width() > 400) return w;
        }
        return nullptr;
    }
    void Touch(const char* name) const {
        QFile f(QDir(dir_).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
    }
    void Send(QWindow* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    void Step() {
        QWindow* w = ShownWindow();
        if (!w) return;
        if (!shown_) {
            shown_ = true;
            Touch("shown");
            return;
        }
        if (!QFile::exists(QDir(dir_).filePath(QStringLiteral("drag")))) return;
        poll_.stop();
        // The picture area's right middle to its top middle: a quarter turn of the enabled
        // picture (the area lies right of the 97-pixel control column).
        const QPointF from(97 + 600, 326), to(97 + 361, 60);
        Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 10; ++k) {
            Send(w, QEvent::MouseMove, from + (to - from) * (k / 10.0), Qt::NoButton, Qt::LeftButton);
        }
        Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        Touch("dragged");
    }

    QString dir_;
    QTimer poll_;
    bool shown_ = false;
};

} // namespace

class DragPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "drag_plugin.json")
public:
    QObject* create(const QString&, const QString& spec) override { return new DragDriver(spec); }
};

#include "drag_plugin.moc"
