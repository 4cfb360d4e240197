/*
 * Lets a widget take dropped files through an event filter that answers the drag events in the
 * widget's place. Drags and the final drop go through the same search for a local file, so a drag
 * is accepted just when its drop would be. The name found is handed to the callback by a queued
 * call, after the drop event has been answered. The filter is a child of its widget and is deleted
 * with it.
 */
#include "demo/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/widgets/handled_call.h"
#include "platform/widgets/widget_control.h"

namespace swivex {

namespace {

// The first local file a drop carries; empty when it carries none.
QString DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        // Other URLs are skipped, not refused: a web address followed by a local file yields the
        // file.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget* widget, std::function<void(const std::string&)> open)
        : QObject(widget), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DroppedFile(drop->mimeData());
            if (file.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // With the filter as its context object, a call still waiting when the widget is
            // destroyed is dropped. The name is copied because the drop's data does not outlast
            // the event.
            QMetaObject::invokeMethod(
                this, [this, name = file.toStdString()] { CallHandled([&] { open_(name); }); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void(const std::string&)> open_;
};

} // namespace

void AcceptFileDrops(TWidgetControl& control, std::function<void(const std::string& fileName)> open) {
    QWidget* widget = control.Widget();
    if (widget == nullptr) return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(new FileDropFilter(widget, std::move(open)));
}

} // namespace swivex
