// Any text: ReadComponent builds the components it describes or throws the platform's error,
// and what was read is written and read again without an error.
#include <cstdlib>
#include <string>
#include <string_view>

#include <QApplication>

#include "control/swivex.h"
#include "platform/errors.h"
#include "platform/components/stored_description.h"
#include "platform/widgets/register_widgets.h"

// fontconfig keeps its pattern caches until the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv); // forms and controls are widgets
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    swivex::RegisterWidgetClasses();
    swivex::RegisterSwivexClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        const auto root = swivex::ReadComponent(text);
        written = swivex::WriteComponent(*root);
    } catch (const swivex::EPlatformError&) {
        return 0;
    }
    try {
        swivex::ReadComponent(written);
    } catch (const swivex::EPlatformError&) {
        std::abort(); // the writer's own text must read back
    }
    return 0;
}
