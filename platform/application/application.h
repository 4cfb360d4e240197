#pragma once
// The application object: start-up, title, the main window, the message loop and the
// default error handler.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QObject;

namespace swivex {

class TForm;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    // Installs the default error handler for every event handler of our controls and reads
    // the user's number format (again whenever the system announces a change).
    void Initialize();

    // Names the task-bar button and captions every error message box.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // The first form made becomes the main window; the application owns it.
    void AddForm(std::unique_ptr<TForm> form);
    TForm* MainForm() const { return mainForm_.get(); }

    // Shows the main window centred on the screen and runs until it is closed.
    int Run();

    // Shows an error: OnException when assigned, otherwise ShowException.
    void HandleException(const std::exception& error);
    // A message box with the title, an error icon, OK, and the message with its full stop.
    void ShowException(const std::exception& error);

    // Tests replace the message box here.
    std::function<void(const std::exception&)> OnException;

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QObject> localeWatcher_;
    std::string title_;
    std::unique_ptr<TForm> mainForm_;
    std::vector<std::unique_ptr<TForm>> others_;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;

} // namespace swivex
