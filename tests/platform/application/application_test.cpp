// The application object: its default error handler, replaceable by tests, and the
// number format read again on a change of locale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>

#include "platform/application/application.h"
#include "platform/application/format_settings.h"
#include "platform/errors.h"
#include "platform/widgets/handled_call.h"

namespace swivex {
namespace {

// The tests run a live application object and watch three effects: the message box for an error,
// the replacement of that handler, and the decimal separator after a locale event. Each test
// builds its own TApplication and calls Initialize before using it. ShowAndRead carries what the
// box showed out of the modal call as a ShownBox.
struct ShownBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Reads the message box that exec() shows, then presses its button.
ShownBox ShowAndRead(TApplication& app, const std::exception& error) {
    ShownBox shown;
    // Queued before HandleException, because that call blocks while the box is open; the zero
    // timer then fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            shown.buttons << (box->standardButton(b) == QMessageBox::Ok ? QStringLiteral("Ok") : QStringLiteral("other"));
        }
        // Closes the box, which ends its event loop and lets HandleException return.
        box->buttons().front()->click();
    });
    app.HandleException(error);
    return shown;
}

TEST(Application, DefaultHandlerShowsAnErrorBoxWithTheTitle) {
    int argc = 0;
    TApplication app(argc, nullptr);
    app.Initialize();
    app.SetTitle("TSwivex Demo");
    // The first message ends in a letter and gains a full stop in the box; the second ends in a
    // bracket and is shown unchanged.
    const struct {
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(EInvalidGraphic("Bitmap image is not valid")), "Bitmap image is not valid."},
        {std::make_exception_ptr(EInvalidGraphicFormat("Unknown picture file extension (.txt)")),
         "Unknown picture file extension (.txt)"},
    };
    for (const auto& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            const ShownBox shown = ShowAndRead(app, e);
            EXPECT_EQ(shown.title, QStringLiteral("TSwivex Demo"));
            EXPECT_EQ(shown.text.toStdString(), c.text);
            EXPECT_EQ(shown.icon, QMessageBox::Critical);
            EXPECT_EQ(shown.buttons, QStringList{"Ok"});
        }
    }
}

TEST(Application, ControlHandlersReachTheReplaceableHandler) {
    int argc = 0;
    TApplication app(argc, nullptr);
    app.Initialize();
    std::vector<std::string> caught;
    app.OnException = [&](const std::exception& e) { caught.push_back(e.what()); };
    // The exception does not leave CallHandled but goes to OnException, so the test carries on to
    // the list.
    CallHandled([] { throw EFOpenError("Cannot open file \"/nowhere.bmp\". No such file or directory"); });
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0], "Cannot open file \"/nowhere.bmp\". No such file or directory");
}

TEST(Application, ReadsTheDecimalSeparatorAgainWhenTheLocaleChanges) {
    int argc = 0;
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    TApplication app(argc, nullptr);
    app.Initialize();
    EXPECT_EQ(DecimalSeparator(), ".");
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(DecimalSeparator(), "."); // not announced yet
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers at once, so the new separator can be checked without running an event
    // loop.
    QApplication::sendEvent(qApp, &change);
    EXPECT_EQ(DecimalSeparator(), ",");
    ::unsetenv("LC_ALL");
    // Reads the format again with LC_ALL gone, so the German comma does not linger.
    QApplication::sendEvent(qApp, &change);
}

} // namespace
} // namespace swivex
