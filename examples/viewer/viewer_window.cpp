/*
 * Builds the main window round one SwivexWidget and connects menus, buttons, slider and check
 * boxes to it. The widget holds the angle and the display flags; the controls set them there and
 * follow its change signals, so a change from elsewhere shows in them as well. Opening and saving
 * both ask refuseWhileSaving first, so neither starts while a save runs in the background.
 * fileInHand_ is set just round the calls that may emit errorOccurred, which lets showError name
 * the file concerned.
 */
#include "viewer_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

#include "animation_controls.h"
#include "background_save.h"
#include "picture_file.h"
#include "widget/swivex_widget.h"

namespace {

const QString kAppName = QStringLiteral("Swivex Viewer");

// A check box that shows one of the widget's boolean properties, also as it changes from
// elsewhere (the zoom), and sets it.
QCheckBox* FlagBox(const QString& text, const QString& tip, SwivexWidget* swivex, const char* property,
                   void (SwivexWidget::*changed)(bool)) {
    // The first state is read before the connections are made, so building the box writes nothing
    // back. Afterwards the two connections do not chase each other, because a check box emits
    // toggled only when its state changes. The property name must match one the widget declares:
    // setProperty with an unknown name would just add a dynamic property and leave the picture
    // alone.
    auto* box = new QCheckBox(text);
    box->setToolTip(tip);
    box->setChecked(swivex->property(property).toBool());
    QObject::connect(box, &QCheckBox::toggled, swivex,
                     [swivex, property](bool on) { swivex->setProperty(property, on); });
    QObject::connect(swivex, changed, box, &QCheckBox::setChecked);
    return box;
}

// "Pictures (*.jpg *.jpeg ...)" with every kind the widget reads, then all files.
QString PictureFilter() {
    QStringList masks;
    for (const QString& suffix : SwivexWidget::pictureFileSuffixes()) {
        masks << QStringLiteral("*.") + suffix;
    }
    return QStringLiteral("Pictures (%1);;All files (*)").arg(masks.join(u' '));
}

// A click triggers the action, so button, menu entry and shortcut take the same path. The tool tip
// and the name are copied once, so the action must have its texts before this is called.
QPushButton* Button(const QString& text, QAction* action) {
    auto* button = new QPushButton(text);
    button->setToolTip(action->toolTip());
    // A reader says what the action does, not the arrow glyph that shows it.
    button->setAccessibleName(action->iconText());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

} // namespace

QString ViewerTitle(const QString& file) {
    // For "/photos/lake.jpg" the title is "lake.jpg — Swivex Viewer"; with no file it is the
    // program's name alone.
    return file.isEmpty() ? kAppName : QFileInfo(file).fileName() + QStringLiteral(" \u2014 ") + kAppName;
}

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(ViewerTitle({}));
    // Made without a parent; it gets one when its layout becomes part of the central widget
    // further down.
    swivex_ = new SwivexWidget;
    swivex_->setInteractive(true);
    swivex_->setMinimumSize(200, 200);
    // Fitted and centred: a large photo shrinks into view, a small one sits in the middle.
    swivex_->setProportional(true);
    swivex_->setCenter(true);
    // Qt asks the filter installed last first, so the straighten tool's, added later, sees events
    // before this one. It lets the wheel through, so the wheel turns the picture with the tool on
    // as well.
    swivex_->installEventFilter(this);
    connect(swivex_, &SwivexWidget::errorOccurred, this, &ViewerWindow::showError);
    saving_ = new BackgroundSave;
    statusBar()->addPermanentWidget(saving_);
    connect(saving_, &BackgroundSave::finished, this, [this](bool, const QString& path, const QString& error) {
        // Only an end that brings a reason is worth a message.
        if (!error.isEmpty()) {
            showMessage(error + u'\n' + path);
        }
    });

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    // The desktop's own shortcuts, as its other programs have them.
    QAction* open = fileMenu->addAction(QStringLiteral("&Open..."), this, &ViewerWindow::chooseAndOpen);
    open->setShortcuts(QKeySequence::Open);
    open->setToolTip(QStringLiteral("Open a picture file"));
    QAction* save = fileMenu->addAction(QStringLiteral("Save &As..."), this, &ViewerWindow::chooseAndSave);
    // The viewer saves only as a new file, so Save's keys save as too.
    save->setShortcuts(QKeySequence::keyBindings(QKeySequence::SaveAs) + QKeySequence::keyBindings(QKeySequence::Save));
    save->setToolTip(QStringLiteral("Save the turned picture at full size as PNG or JPEG"));
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("&Quit"), this, &QWidget::close)->setShortcuts(QKeySequence::Quit);
    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    // Zooming has just two states: this one clears the proportional flag and Zoom Out sets it. The
    // Proportional box follows through proportionalChanged.
    QAction* zoomIn = viewMenu->addAction(QStringLiteral("Zoom &In"), this, [this] { swivex_->setProportional(false); });
    zoomIn->setShortcuts(QKeySequence::ZoomIn);
    zoomIn->setToolTip(QStringLiteral("Show the picture at its own size"));
    QAction* zoomOut = viewMenu->addAction(QStringLiteral("Zoom &Out"), this, [this] { swivex_->setProportional(true); });
    zoomOut->setShortcuts(QKeySequence::ZoomOut);
    zoomOut->setToolTip(QStringLiteral("Fit the picture into the window"));

    QMenu* turnMenu = menuBar()->addMenu(QStringLiteral("&Turn"));
    // On a US keyboard the plus sign is Shift with the equals key, so that key alone is accepted
    // too.
    addTurnAction(turnMenu, QStringLiteral("&Counter-clockwise"),
                  {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                  kStepDegrees);
    addTurnAction(turnMenu, QStringLiteral("C&lockwise"),
                  {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)}, -kStepDegrees);
    // The two quarter-turn actions are kept because the buttons beside the picture trigger them as
    // well.
    QAction* quarterLeft =
        addTurnAction(turnMenu, QStringLiteral("Quarter turn &left"), {QKeySequence(Qt::CTRL | Qt::Key_L)}, 90);
    QAction* quarterRight =
        addTurnAction(turnMenu, QStringLiteral("Quarter turn &right"), {QKeySequence(Qt::CTRL | Qt::Key_R)}, -90);
    turnMenu->addSeparator();
    turnMenu->addAction(QStringLiteral("&Upright"), this, &ViewerWindow::resetTurn)->setShortcut(Qt::Key_Home);
    // Needs the widget and both menus to exist already. Its entries in the Turn menu follow
    // Upright because it is called here.
    addStraightenCommands(editMenu, turnMenu);

    auto* slider = new QSlider(Qt::Horizontal); // one whole turn, from upright to upright
    slider->setRange(0, 360);
    slider->setToolTip(QStringLiteral("The angle within one turn, counter-clockwise"));
    slider->setAccessibleName(QStringLiteral("Angle"));
    auto* spin = new QDoubleSpinBox;
    spin->setToolTip(QStringLiteral("The angle in degrees, counter-clockwise, kept past a whole turn"));
    spin->setAccessibleName(QStringLiteral("Angle in degrees"));
    // A hundred turns either way. An angle beyond that is shown as the limit, while the widget
    // keeps its own value, since the signals are blocked when the box is updated.
    spin->setRange(-36000, 36000);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral("\u00B0"));
    // The slider sends whole degrees from 0 to 360, so moving it drops any full turns made before.
    connect(slider, &QSlider::valueChanged, swivex_, [this](int degrees) { swivex_->setAngle(degrees); });
    connect(spin, &QDoubleSpinBox::valueChanged, swivex_, &SwivexWidget::setAngle);
    // Every change of the angle, by slider, spin box, mouse or keys, shows in both.
    connect(swivex_, &SwivexWidget::angleChanged, this, [slider, spin](double degrees) {
        // Without the blockers the rounded values would come back as new angles: at 12.44 the
        // slider would set 12 and the spin box 12.4.
        const QSignalBlocker quietSlider(slider), quietSpin(spin);
        const double turned = std::fmod(degrees, 360.0);
        // fmod keeps the sign of the angle, so -30 stays -30 and becomes 330 here, while 725.4
        // becomes 5.4 and shows as 5. Rounding can reach 360, as from 359.7, which is why the
        // slider's range includes it.
        slider->setValue(static_cast<int>(std::lround(turned < 0 ? turned + 360 : turned)));
        spin->setValue(degrees);
    });

    auto* quarters = new QHBoxLayout;
    quarters->addWidget(Button(QStringLiteral("\u21BA 90\u00B0"), quarterLeft));
    quarters->addWidget(Button(QStringLiteral("\u21BB 90\u00B0"), quarterRight));

    auto* controls = new QVBoxLayout;
    controls->addWidget(Button(QStringLiteral("Open picture..."), open));
    controls->addWidget(Button(QStringLiteral("Save as..."), save));
    controls->addLayout(quarters);
    controls->addWidget(slider);
    controls->addWidget(spin);
    controls->addWidget(new AnimationControls(swivex_));
    controls->addWidget(FlagBox(QStringLiteral("Stretch"), QStringLiteral("Scale the picture to the whole view"),
                                swivex_, "stretch", &SwivexWidget::stretchChanged));
    controls->addWidget(FlagBox(QStringLiteral("Proportional"),
                                QStringLiteral("Shrink a large picture into the view, keeping its shape"), swivex_,
                                "proportional", &SwivexWidget::proportionalChanged));
    controls->addWidget(FlagBox(QStringLiteral("Center"), QStringLiteral("Centre the picture in the view"), swivex_,
                                "center", &SwivexWidget::centerChanged));
    controls->addWidget(FlagBox(QStringLiteral("Unique size"),
                                QStringLiteral("Keep one scale while turning, so the picture does not pulse"),
                                swivex_, "uniqueSize", &SwivexWidget::uniqueSizeChanged));
    controls->addWidget(FlagBox(QStringLiteral("Transparent"),
                                QStringLiteral("Let the picture's transparent colour show what lies behind"),
                                swivex_, "transparent", &SwivexWidget::transparentChanged));
    controls->addWidget(FlagBox(QStringLiteral("Smooth"),
                                QStringLiteral("Average the pixels under each screen pixel instead of the nearest"),
                                swivex_, "smooth", &SwivexWidget::smoothChanged));
    controls->addWidget(FlagBox(QStringLiteral("Crop corners"),
                                QStringLiteral("Show only the largest upright rectangle inside the turned picture"),
                                swivex_, "cropCorners", &SwivexWidget::cropCornersChanged));
    // Takes up the spare height, so the controls stay together at the top.
    controls->addStretch();

    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addLayout(controls);
    // Only the picture has a stretch factor, so the width gained by enlarging the window goes to
    // it.
    layout->addWidget(swivex_, 1);
    setCentralWidget(central);
    resize(800, 560);
}

// degrees is added to the present angle at each trigger, positive being counter-clockwise. The
// action is returned so that a button can share it.
QAction* ViewerWindow::addTurnAction(QMenu* menu, const QString& text, const QList<QKeySequence>& keys,
                                     double degrees) {
    QAction* action = menu->addAction(text, this, [this, degrees] { turnBy(degrees); });
    action->setShortcuts(keys);
    return action;
}

bool ViewerWindow::openFile(const QString& path) {
    if (refuseWhileSaving()) {
        return false;
    }
    // errorOccurred is handled within the load, so the name has to be set before it and cleared
    // after it, whether it worked or not.
    fileInHand_ = path;
    const bool opened = swivex_->loadPicture(path);
    fileInHand_.clear();
    if (opened) {
        // file_ and the title change only after a successful load; after a failure they still name
        // the picture opened before.
        file_ = path;
        swivex_->setAngle(0);
        setWindowTitle(ViewerTitle(path));
    }
    return opened;
}

// Checks go from cheap to costly: a running save, the name's extension, a missing picture, and
// only then the turn at full size. True says that the save was started, not that the file is
// written.
bool ViewerWindow::startSave(const QString& path) {
    if (refuseWhileSaving()) {
        return false;
    }
    const QByteArray format = SaveFormatOf(path);
    if (format.isEmpty()) {
        showMessage(SaveFormatHint() + u'\n' + path);
        return false;
    }
    if (swivex_->picture().isNull()) {
        showMessage(QStringLiteral("There is no picture to save\n") + path);
        return false;
    }
    fileInHand_ = path;
    const QImage turned = swivex_->turnedPicture(); // errorOccurred names the file on failure
    fileInHand_.clear();
    // A null picture has already been reported through showError, so nothing is started and no
    // second message is shown.
    return !turned.isNull() && saving_->start(turned, path, format, file_);
}

// For a caller that needs the outcome: waits for the save it started. When none could be started,
// the wait is skipped.
bool ViewerWindow::saveTurnedPicture(const QString& path) { return startSave(path) && saving_->waitForDone(); }

// True means that a save is still running and the user has been told in the status bar; the caller
// then just gives up.
bool ViewerWindow::refuseWhileSaving() {
    if (!saving_->running()) {
        return false;
    }
    statusBar()->showMessage(
        QStringLiteral("Still saving %1: wait for it, or cancel it").arg(QFileInfo(saving_->path()).fileName()), 5000);
    return true;
}

void ViewerWindow::chooseAndOpen() {
    // Asked before the dialog, so that nobody picks a file in vain. openFile asks again, as it can
    // also be called without this dialog.
    if (refuseWhileSaving()) {
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open picture"),
                                                      QFileInfo(file_).absolutePath(), PictureFilter());
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty()) {
        openFile(path);
    }
}

void ViewerWindow::chooseAndSave() {
    if (refuseWhileSaving()) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save the turned picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    dialog.setNameFilters({QStringLiteral("PNG picture (*.png)"), QStringLiteral("JPEG picture (*.jpg *.jpeg)")});
    // A name typed without an extension becomes a PNG; otherwise startSave would refuse it for
    // want of a format.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (!file_.isEmpty()) {
        const QFileInfo shown(file_);
        dialog.setDirectory(shown.absolutePath());
        // Only the last extension is dropped: "trip.day1.jpg" suggests "trip.day1-turned.png". The
        // suggestion is therefore never the name of the opened file itself.
        dialog.selectFile(shown.completeBaseName() + QStringLiteral("-turned.png"));
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        startSave(dialog.selectedFiles().constFirst());
    }
}

// Starts from the exact angle and not from the spin box, which shows one decimal, so repeated
// steps do not gather its rounding.
void ViewerWindow::turnBy(double degrees) { swivex_->setExactAngle(swivex_->exactAngle() + degrees); }

void ViewerWindow::resetTurn() { swivex_->setAngle(0); }

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == swivex_ && event->type() == QEvent::Wheel) {
        // 120 eighths of a degree make one notch of an ordinary wheel.
        wheelEighths_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Fine wheels and touchpads send parts of a notch, which add up here. After three events
        // of 50 the sum is 150: one notch is turned and 30 stays for the next event. Division
        // rounds towards zero, so -150 gives one notch back and leaves -30.
        const int notches = wheelEighths_ / 120;
        wheelEighths_ -= notches * 120;
        if (notches != 0) {
            turnBy(notches * kStepDegrees);
        }
        // Taken even when no notch is full yet, so the widget does not act on the same wheel
        // movement.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Connected to errorOccurred. Outside a load or a save no file is in hand, and the message is
// shown as it came.
void ViewerWindow::showError(const QString& message) {
    showMessage(fileInHand_.isEmpty() ? message : message + u'\n' + fileInHand_);
}

void ViewerWindow::showMessage(const QString& message) {
    // A sink, when one is set, takes the place of the message box, which is modal and would hold
    // up the caller until someone closes it.
    if (messageSink_) {
        messageSink_(message);
    } else {
        QMessageBox::critical(this, kAppName, message);
    }
}
