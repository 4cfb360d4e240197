/*
 * Ties the life of the Qt application, the forms and the error handler together. A caller
 * constructs the object, calls Initialize, adds at least one form and then calls Run, which blocks
 * in Qt's event loop. Errors passed to the installed handler reach HandleException, which picks
 * between the assigned callback and a message box.
 */
#include "platform/application/application.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include "platform/application/error_text.h"
#include "platform/application/format_settings.h"
#include "platform/widgets/form.h"
#include "platform/widgets/handled_call.h"

namespace swivex {

TApplication* Application = nullptr;

namespace {

// Reads the number format again whenever the system announces a change of locale.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object sees the events of every object, so the check on
        // `watched` keeps one change from causing a reread per receiver.
        if (event->type() == QEvent::LocaleChange && watched == qApp) RereadFormatSettings();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) {
    // Tests run several application objects inside one Qt application.
    if (QCoreApplication::instance() == nullptr) qt_ = std::make_unique<QApplication>(argc, argv);
    Application = this;
}

TApplication::~TApplication() {
    // The handler installed by Initialize captures `this`, so it has to go before the members do.
    SetExceptionHandler({});
    mainForm_.reset(); // the window and its components go while Qt is still there
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    RereadFormatSettings();
    localeWatcher_ = std::make_unique<LocaleWatcher>();
    qApp->installEventFilter(localeWatcher_.get());
    SetExceptionHandler([this](const std::exception& error) { HandleException(error); });
}

void TApplication::SetTitle(std::string title) {
    title_ = std::move(title);
    QCoreApplication::setApplicationName(QString::fromStdString(title_));
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) {
        mainForm_ = std::move(form);
    } else {
        others_.push_back(std::move(form));
    }
}

int TApplication::Run() {
    // With no form added there is no window to close, so the loop is not entered.
    if (!mainForm_) return 0;
    mainForm_->Show();
    return QApplication::exec();
}

void TApplication::HandleException(const std::exception& error) {
    if (OnException) {
        OnException(error);
    } else {
        ShowException(error);
    }
}

void TApplication::ShowException(const std::exception& error) {
    // While the main form is absent or hidden, the box has no parent.
    QWidget* parent = mainForm_ && mainForm_->Showing() ? mainForm_->Widget() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(ErrorTextWithFullStop(error.what())), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace swivex
