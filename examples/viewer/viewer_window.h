#pragma once
// The viewer's window: a SwivexWidget fitted and centred, the controls beside it, a menu of
// what a picture viewer does (open, save the turned picture, turn by steps and quarters).

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

class BackgroundSave;
class QAction;
class QMenu;
class QUndoStack;
class StraightenTool;
class SwivexWidget;

class ViewerWindow : public QMainWindow {
    Q_OBJECT

public:
    // One notch of the mouse wheel, or one press of + or -.
    static constexpr double kStepDegrees = 5;

    explicit ViewerWindow(QWidget* parent = nullptr);

    SwivexWidget* swivex() const { return swivex_; }
    // The file shown, as it was given; empty before one opens.
    QString file() const { return file_; }

    // Opens the picture at angle 0 and names it in the title. On failure the message names
    // the file, and the picture, the angle and the title stay.
    bool openFile(const QString& path);
    // Writes the turned picture at full size: PNG for .png, JPEG for .jpg and .jpeg, replacing
    // the file only once the whole picture is written, the Exif of the file shown carried
    // over. On failure the message names the file. The picture is taken at once; the writing
    // runs on another thread, shown in the status bar with a Cancel, while the window goes on.
    // False when nothing started: no picture, a kind not written, or a save still running.
    bool startSave(const QString& path);
    // startSave, then waits for the file to be written; true once it is.
    bool saveTurnedPicture(const QString& path);
    BackgroundSave* backgroundSave() const { return saving_; }

    // Turns to `degrees` as one step of Edit > Undo, named `what` ("Level", "Straighten").
    void turnUndoably(long double degrees, const QString& what);
    QUndoStack* history() const { return history_; }
    StraightenTool* straightenTool() const { return straighten_; }

    // Where messages go: a message box, unless replaced (tests collect them).
    using MessageSink = std::function<void(const QString& message)>;
    void setMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }

public Q_SLOTS:
    void chooseAndOpen();
    void chooseAndSave();
    // Counter-clockwise for positive degrees, as the angle runs.
    void turnBy(double degrees);
    void resetTurn();
    // Turns by the angle LevelAngle suggests from the picture (kept within the quarter turn
    // shown), undoably, and says so in the status bar; says so too when it finds none.
    void level();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addTurnAction(QMenu* menu, const QString& text, const QList<QKeySequence>& keys, double degrees);
    void showMessage(const QString& message);
    void showError(const QString& message);
    bool refuseWhileSaving(); // another save or a load would race the one running
    // Undo and Redo, the straighten tool and Level: in the menus and on a tool bar.
    void addStraightenCommands(QMenu* editMenu, QMenu* turnMenu);


    SwivexWidget* swivex_ = nullptr;
    BackgroundSave* saving_ = nullptr;
    QUndoStack* history_ = nullptr; // of the turns made by Level and Straighten
    StraightenTool* straighten_ = nullptr;
    QString file_;
    QString fileInHand_; // the file being opened or saved, named by the errors met meanwhile
    int wheelEighths_ = 0; // a wheel's turn not yet worth a whole notch (touchpads)
    MessageSink messageSink_;
};

// "photo.jpg — Swivex Viewer", or "Swivex Viewer" without a file.
QString ViewerTitle(const QString& file);
