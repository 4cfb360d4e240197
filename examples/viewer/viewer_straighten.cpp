// The viewer's straightening: the straighten tool, Level, and Undo and Redo of what they turn.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>

#include <cmath>

#include "straighten_tool.h"
#include "turn_command.h"
#include "viewer_window.h"
#include "widget/swivex_widget.h"

namespace {

// One turn to a new angle. Undone straight after, it gives the angle back exactly; after other
// turns (slider, keys, wheel) it turns back by as much as it turned, keeping them.
class AngleChange : public QUndoCommand {
  public:
    // Reads the starting angle from the widget, so the command must be made before the turn it
    // stands for.
    AngleChange(SwivexWidget* swivex, long double to, const QString& what)
        : QUndoCommand(what), swivex_(swivex), from_(swivex->exactAngle()), to_(to) {}

    // QUndoStack::push calls redo at once, so pushing the command is also what makes the turn the
    // first time.
    void redo() override { Turn(from_, to_); }
    void undo() override { Turn(to_, from_); }

  private:
    void Turn(long double was, long double becomes) {
        const long double now = swivex_->exactAngle();
        // Turned from 10 to 12.5 and undone at once, the angle is set to 10 itself, with no
        // rounding from a sum. If the slider moved it to 50 in between, undo gives 50 + (10 -
        // 12.5) = 47.5.
        swivex_->setExactAngle(now == was ? becomes : now + (becomes - was));
    }

    SwivexWidget* swivex_;
    long double from_;
    long double to_;
};

} // namespace

void ViewerWindow::addStraightenCommands(QMenu* editMenu, QMenu* turnMenu) {
    history_ = new QUndoStack(this);
    // A turn made for one picture means nothing for the next.
    connect(swivex_, &SwivexWidget::pictureChanged, history_, &QUndoStack::clear);
    // The stack keeps these two actions up to date: each is enabled only while there is something
    // to undo or redo, and its text gains the name given to the command, such as "Straighten".
    QAction* undo = history_->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcuts(QKeySequence::Undo);
    undo->setToolTip(QStringLiteral("Undo the last turn made by Level or Straighten"));
    QAction* redo = history_->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcuts(QKeySequence::Redo);
    redo->setToolTip(QStringLiteral("Make the undone turn again"));
    editMenu->addAction(undo);
    editMenu->addAction(redo);

    straighten_ = new StraightenTool(swivex_);
    // The tool hands over its angle instead of turning the widget, so that a drag lands in the
    // same history as Level.
    straighten_->setApply(
        [this](long double degrees) { turnUndoably(degrees, QStringLiteral("Straighten")); });
    connect(straighten_, &StraightenTool::hint, this, [this](const QString& text) {
        // The tool sends an empty hint when it is switched off, and the status bar is cleared with
        // it.
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    });
    QAction* tool = new QAction(QStringLiteral("&Straighten"), this);
    tool->setCheckable(true);
    tool->setShortcut(QKeySequence(Qt::Key_S));
    tool->setToolTip(QStringLiteral(
        "Drag along a line that should be level or upright, and the picture turns so "
        "that it is (S; Esc leaves)"));
    // The two connections keep action and tool in step both ways: the second unchecks the action
    // when Esc switches the tool off. They do not run in a circle, since setActive returns when
    // nothing changes and setChecked then emits no toggled.
    connect(tool, &QAction::toggled, straighten_, &StraightenTool::setActive);
    connect(straighten_, &StraightenTool::activeChanged, tool, &QAction::setChecked);
    QAction* levelAction = new QAction(QStringLiteral("&Level"), this);
    levelAction->setShortcut(QKeySequence(Qt::Key_L));
    levelAction->setToolTip(
        QStringLiteral("Turn the picture so that its horizon is level and its walls upright, by "
                       "the angle its own edges suggest (L)"));
    connect(levelAction, &QAction::triggered, this, &ViewerWindow::level);
    turnMenu->addSeparator();
    turnMenu->addAction(tool);
    turnMenu->addAction(levelAction);

    QToolBar* bar = addToolBar(QStringLiteral("Straighten"));
    // QMainWindow's saveState and restoreState tell tool bars apart by this name.
    bar->setObjectName(QStringLiteral("straightenToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(tool);
    bar->addAction(levelAction);
    bar->addSeparator();
    bar->addAction(undo);
    bar->addAction(redo);
}

void ViewerWindow::turnUndoably(long double degrees, const QString& what) {
    // A turn to the angle already shown would leave a step in Undo that does nothing.
    if (degrees != swivex_->exactAngle()) {
        history_->push(new AngleChange(swivex_, degrees, what));
    }
}

void ViewerWindow::level() {
    const QImage picture = swivex_->picture();
    if (picture.isNull()) {
        statusBar()->showMessage(QStringLiteral("Level: there is no picture"), 5000);
        return;
    }
    // Override cursors are stacked, so this one is taken off again before any of the returns
    // below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<double> lean = LevelAngleOf(picture);
    QGuiApplication::restoreOverrideCursor();
    if (!lean) {
        statusBar()->showMessage(QStringLiteral(
            "Level: no straight edge stands out in this picture; the angle stays as it was"));
        return;
    }
    // The suggestion is for the picture upright; a picture shown a quarter turned keeps it.
    const long double now = swivex_->exactAngle();
    // Takes the angle nearest to the present one among those a whole number of quarter turns from
    // the suggestion. With a lean of 2.5 and 92 shown, (92 - 2.5) / 90 rounds to 1 and the result
    // is 92.5; with 0 shown it is 2.5. Whole turns are kept too: from 722 it goes to 722.5.
    const long double to = *lean + 90 * std::nearbyint((now - *lean) / 90);
    if (to == now) {
        statusBar()->showMessage(
            QStringLiteral("Level: already level (%1)").arg(SignedDegrees(*lean, 2)));
        return;
    }
    // now was read before this turn, so the difference in the message below is still the turn just
    // made.
    turnUndoably(to, QStringLiteral("Level"));
    statusBar()->showMessage(
        QStringLiteral("Level: turned by %1, as the picture's own edges suggest")
            .arg(SignedDegrees(to - now, 2)));
}
