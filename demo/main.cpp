// The demonstration program: one window showing TSwivex at work.
#include <exception>
#include <memory>

#include "demo/main_window.h"
#include "platform/application/application.h"
#include "platform/application/terminate_signal.h"

int main(int argc, char** argv) {
    using namespace swivex;
    TApplication application(argc, argv);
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
    return application.Run();
}
