// The demonstration program: one window showing TSwivex at work.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "demo/command_line.h"
#include "demo/main_window.h"
#include "platform/application/application.h"
#include "platform/application/terminate_signal.h"

int main(int argc, char** argv) {
    using namespace swivex;
    // Help needs no screen: asked for before anything connects to one.
    if (ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)).help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    TApplication application(argc, argv); // takes Qt's own options out of argv
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "swivex-demo: %s\n\n%s", line.error.c_str(), UsageText().c_str());
        return 2;
    }
    application.Initialize();
    application.SetTitle("TSwivex Demo");
    RegisterDemoClasses();
    try {
        application.AddForm(std::make_unique<TForm1>(nullptr));
    } catch (const std::exception& error) {
        // The window cannot be made: say why and end.
        application.ShowException(error);
        return 1;
    }
    OnTerminateSignal([&application] { application.MainForm()->Close(); });
    if (!line.files.empty()) {
        // Once the window shows, so that an error's message box has it as its owner.
        auto* form = static_cast<TForm1*>(application.MainForm());
        QTimer::singleShot(0, [form, files = line.files] { form->OpenFiles(files); });
    }
    return application.Run();
}
