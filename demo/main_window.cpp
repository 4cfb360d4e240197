/*
 * Runs the demo window: the components come from a stored description, are tied to the handlers by
 * name, and pass clicks, drags, keys and dropped files on to two turning pictures and a
 * background. Construction has a fixed order: handlers registered, description read, fields bound
 * while it loads, drops accepted last. Code that turns a picture just calls SetAngle; the rotation
 * handlers then refresh the read-out, the dial and the accessible values. Which picture is enabled
 * decides what the needle shows and where keys and drops on the picture area go.
 */
#include "demo/main_window.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/rotation.h"
#include "control/swivex.h"
#include "demo/angle_text.h"
#include "demo/file_drop.h"
#include "demo/file_error.h"
#include "demo/needle.h"
#include "demo/window_accessibility.h"
#include "platform/application/format_settings.h"
#include "platform/components/component_errors.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/button.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/picture_dialog.h"
#include "platform/widgets/register_widgets.h"
#include "platform/widgets/shapes.h"
#include "platform/widgets/timer.h"

namespace swivex {
namespace {

// The name a picture is known by: its file's, without the folder.
std::string FileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

std::string BuiltInDescription() {
    // The ":/" path names a Qt resource, so the program needs no description file beside it.
    QFile file(QStringLiteral(":/demo/main_form.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// A field whose component the description lacks (or holds as another class) would be a
// null pointer in every handler: refused at once, by name.
template <class T>
void Bind(const TComponent& owner, T*& field, const char* name) {
    // Casting a null result gives null again, so the one test below catches both a missing name
    // and a wrong class.
    field = dynamic_cast<T*>(owner.FindComponent(name));
    if (!field) {
        throw EReadError(std::string("The window's description has no component ") + name +
                         " of the class the window needs");
    }
}

} // namespace

// Has to run before a TForm1 is made, since reading the description needs these classes; main
// calls it first.
void RegisterDemoClasses() {
    RegisterWidgetClasses();
    RegisterSwivexClass();
    RegisterPictureAccessibility();
}

TForm1::TForm1(TComponent* owner, std::string_view description) : TForm(owner) {
    RegisterHandlers();
    // Kept in a local because ReadDescription gets a view into it, which must stay valid for the
    // whole call.
    const std::string builtIn = description.empty() ? BuiltInDescription() : std::string();
    try {
        ReadDescription(description.empty() ? std::string_view(builtIn) : description);
    } catch (...) {
        // As the destructor does: the components go while the handlers' fields name them.
        DestroyComponents();
        throw;
    }
    // Uses Panel1 and Panel2, which are null until the description has been read and the fields
    // bound.
    AcceptDroppedFiles();
}

TForm1::~TForm1() {
    // The components go while the handlers' fields still name them.
    dragSource_ = nullptr;
    // Done here and not left to the base class: by the time its destructor runs, the TForm1 part
    // that the handlers work on is gone.
    DestroyComponents();
}

// Fills the table through which the description's handler names find their methods. A new handler
// needs an entry here under the exact name the description uses. The entries hold a plain pointer
// to this form, so they must not be called once it is destroyed.
void TForm1::RegisterHandlers() {
    THandlerTable& h = Handlers();
    auto notify = [this](void (TForm1::*method)(TObject*)) {
        return TNotifyEvent([this, method](TObject* sender) { (this->*method)(sender); });
    };
    auto mouse = [this](void (TForm1::*method)(TObject*, TMouseButton, TShiftState, int32_t, int32_t)) {
        return TMouseEvent([this, method](TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
            (this->*method)(s, b, sh, x, y);
        });
    };
    auto move = [this](void (TForm1::*method)(TObject*, TShiftState, int32_t, int32_t)) {
        return TMouseMoveEvent(
            [this, method](TObject* s, TShiftState sh, int32_t x, int32_t y) { (this->*method)(s, sh, x, y); });
    };
    h.Add("FormCreate", notify(&TForm1::FormCreate));
    h.Add("CheckBox1Click", notify(&TForm1::CheckBox1Click));
    h.Add("CheckBox2Click", notify(&TForm1::CheckBox2Click));
    h.Add("CheckBox3Click", notify(&TForm1::CheckBox3Click));
    h.Add("CheckBox4Click", notify(&TForm1::CheckBox4Click));
    h.Add("CheckBox5Click", notify(&TForm1::CheckBox5Click));
    h.Add("CheckBox6Click", notify(&TForm1::CheckBox6Click));
    h.Add("CheckBox7Click", notify(&TForm1::CheckBox7Click));
    h.Add("CheckBox8Click", notify(&TForm1::CheckBox8Click));
    h.Add("CheckBox9Click", notify(&TForm1::CheckBox9Click));
    h.Add("CheckBox10Click", notify(&TForm1::CheckBox10Click));
    h.Add("Button1Click", notify(&TForm1::Button1Click));
    h.Add("Button2Click", notify(&TForm1::Button2Click));
    h.Add("Button3Click", notify(&TForm1::Button3Click));
    h.Add("Timer1Timer", notify(&TForm1::Timer1Timer));
    h.Add("Swivex1MouseDown", mouse(&TForm1::Swivex1MouseDown));
    h.Add("Swivex1MouseMove", move(&TForm1::Swivex1MouseMove));
    h.Add("Swivex1MouseUp", mouse(&TForm1::Swivex1MouseUp));
    h.Add("Swivex2MouseDown", mouse(&TForm1::Swivex2MouseDown));
    h.Add("Swivex2MouseMove", move(&TForm1::Swivex2MouseMove));
    h.Add("Swivex2MouseUp", mouse(&TForm1::Swivex2MouseUp));
    h.Add("Swivex1Rotation", notify(&TForm1::Swivex1Rotation));
    h.Add("Swivex2Rotation", notify(&TForm1::Swivex2Rotation));
    h.Add("PaintBox1Paint", notify(&TForm1::PaintBox1Paint));
}

void TForm1::Loaded() {
    // With the two calls swapped, a rotation reported during loading would reach ShowAngle while
    // Label1 is still null.
    BindFields();
    TForm::Loaded();
}

// Stops at the first component that does not fit; the exception names it, and the fields after it
// stay null.
void TForm1::BindFields() {
    Bind(*this, Timer1, "Timer1");
    Bind(*this, Panel1, "Panel1");
    Bind(*this, CheckBox1, "CheckBox1");
    Bind(*this, CheckBox2, "CheckBox2");
    Bind(*this, CheckBox3, "CheckBox3");
    Bind(*this, CheckBox4, "CheckBox4");
    Bind(*this, CheckBox5, "CheckBox5");
    Bind(*this, CheckBox6, "CheckBox6");
    Bind(*this, Bevel1, "Bevel1");
    Bind(*this, Button1, "Button1");
    Bind(*this, Panel2, "Panel2");
    Bind(*this, OpenPictureDialog1, "OpenPictureDialog1");
    Bind(*this, Bevel2, "Bevel2");
    Bind(*this, Swivex1, "Swivex1");
    Bind(*this, Panel3, "Panel3");
    Bind(*this, Shape1, "Shape1");
    Bind(*this, PaintBox1, "PaintBox1");
    Bind(*this, Label1, "Label1");
    Bind(*this, Bevel3, "Bevel3");
    Bind(*this, Button2, "Button2");
    Bind(*this, Swivex2, "Swivex2");
    Bind(*this, CheckBox7, "CheckBox7");
    Bind(*this, Image1, "Image1");
    Bind(*this, Button3, "Button3");
    Bind(*this, CheckBox8, "CheckBox8");
    Bind(*this, CheckBox9, "CheckBox9");
    Bind(*this, Label2, "Label2");
    Bind(*this, CheckBox10, "CheckBox10");
}

// Takes the boxes' starting state from the components, so the description's settings for the first
// picture and the timer decide. CheckBox7, CheckBox8 and CheckBox9 are not set here and keep the
// state they were loaded with.
void TForm1::FormCreate(TObject*) {
    Panel2->SetDoubleBuffered(true);
    Panel3->SetDoubleBuffered(true);
    CheckBox1->SetChecked(Swivex1->Transparent());
    CheckBox2->SetChecked(Swivex1->UniqueSize());
    CheckBox3->SetChecked(Swivex1->Proportional());
    CheckBox4->SetChecked(Swivex1->Stretch());
    CheckBox5->SetChecked(Swivex1->Center());
    CheckBox6->SetChecked(Timer1->Enabled());
    CheckBox10->SetChecked(Swivex1->Smooth());
    ShowAngle(Swivex1->Angle());
    DescribeForReaders();
    // Said after the paint that met it: the message box must not open inside a paint.
    const TNotifyEvent smoothFailed = [](TObject*) {
        // The delayed call captures nothing of the form, so it can still run after the window has
        // gone.
        QTimer::singleShot(0, [] { HandleException(EPlatformError(TSwivex::kSmoothFailedMessage)); });
    };
    Swivex1->OnSmoothFailed = smoothFailed;
    Swivex2->OnSmoothFailed = smoothFailed;
}

// Sets up what assistive technology is told and the keys of the picture area. The names given to
// the three pictures hold until a file is opened, which puts its own name in their place.
void TForm1::DescribeForReaders() {
    // The built-in pictures by the files they were made from.
    SetAccessibleName(*Image1, "background.jpg");
    SetAccessibleName(*Swivex2, "balloon.jpg");
    SetAccessibleName(*Swivex1, "rocket.bmp");
    SetAccessibleName(*Shape1, "Dial face");
    Panel1->Widget()->setAccessibleName(QStringLiteral("Options"));
    Panel2->Widget()->setAccessibleName(QStringLiteral("Pictures"));
    Panel2->Widget()->setAccessibleDescription(
        QStringLiteral("Arrow keys turn the enabled picture by one degree, with Shift by ten"));
    Panel3->Widget()->setAccessibleName(QStringLiteral("Rotation dial"));
    // The facts are worked out at each request, so the value follows the needle without being
    // stored anywhere.
    PaintBox1->Accessibility.describe = [this](const TControl&) {
        AccessibleFacts facts;
        facts.role = QAccessible::Slider;
        facts.name = QStringLiteral("Rotation dial");
        facts.description = QStringLiteral("Shows the enabled picture's angle; turns the first picture");
        facts.value = static_cast<double>(NeedleDegrees(NeedleAngle()));
        facts.maximum = 360;
        facts.step = 1;
        return facts;
    };
    // A reader's new value is the dial dragged from the needle to it.
    PaintBox1->Accessibility.setValue = [this](TControl&, double degrees) {
        // Two angles meet here: the drag starts from the needle, which shows the second picture
        // while that one is enabled, and the result goes to the first.
        Swivex1->SetAngle(DialDragAngle(NeedleDegrees(NeedleAngle()), degrees, Swivex1->Angle()));
    };
    Panel2->Surface()->SetKeys([this](int key, Qt::KeyboardModifiers modifiers) {
        const int degrees = PictureAreaKeyDegrees(key, modifiers);
        // Zero stands for a key that turns nothing; returning false reports it as not taken.
        if (degrees == 0) return false;
        TSwivex* picture = Swivex1->Enabled() ? Swivex1 : Swivex2;
        // The sum is passed on as it is, not normalised: ten degrees on from 355 hands over 365.
        CallHandled([&] { picture->SetAngle(picture->Angle() + degrees); });
        return true;
    });
}

// Boxes 1 to 5 each write one setting of the first picture, the same ones FormCreate read from it.
void TForm1::CheckBox1Click(TObject*) { Swivex1->SetTransparent(CheckBox1->Checked()); }
void TForm1::CheckBox2Click(TObject*) { Swivex1->SetUniqueSize(CheckBox2->Checked()); }
void TForm1::CheckBox3Click(TObject*) { Swivex1->SetProportional(CheckBox3->Checked()); }
void TForm1::CheckBox4Click(TObject*) { Swivex1->SetStretch(CheckBox4->Checked()); }
void TForm1::CheckBox5Click(TObject*) { Swivex1->SetCenter(CheckBox5->Checked()); }
void TForm1::CheckBox6Click(TObject*) { Timer1->SetEnabled(CheckBox6->Checked()); }

void TForm1::CheckBox7Click(TObject*) {
    // One flag drives both pictures in opposite ways, which keeps exactly one enabled.
    // NeedleAngle, the keys and the drops rely on that, so neither call should be made without the
    // other.
    Swivex1->SetEnabled(CheckBox7->Checked());
    Swivex2->SetEnabled(!CheckBox7->Checked());
    // The dial's value is the enabled picture's angle now (its needle follows at its next paint).
    NotifyAccessibleValueChanged(*PaintBox1);
}

void TForm1::CheckBox8Click(TObject*) {
    if (CheckBox8->Checked()) {
        Swivex1->BringToFront();
    } else {
        Swivex2->BringToFront();
    }
}

void TForm1::CheckBox9Click(TObject*) { Swivex2->SetTransparent(CheckBox9->Checked()); }

void TForm1::CheckBox10Click(TObject*) {
    // FormCreate reads this box from the first picture alone; a click brings the second picture
    // and the background to the same setting.
    const bool smooth = CheckBox10->Checked();
    Swivex1->SetSmooth(smooth);
    Swivex2->SetSmooth(smooth);
    Image1->SetSmooth(smooth);
}

void TForm1::Button1Click(TObject*) {
    // A cancelled dialog ends the handler here with nothing changed.
    if (!OpenPictureDialog1->Execute()) return;
    OpenFirstPicture(OpenPictureDialog1->FileName());
}

void TForm1::Button2Click(TObject*) {
    if (!OpenPictureDialog1->Execute()) return;
    OpenBackground(OpenPictureDialog1->FileName());
}

void TForm1::Button3Click(TObject*) {
    if (!OpenPictureDialog1->Execute()) return;
    OpenSecondPicture(OpenPictureDialog1->FileName());
}

void TForm1::OpenFirstPicture(const std::string& fileName) {
    // Loading comes first because it is the step expected to fail: an exception skips the new
    // name, the dialog's folder and the return to angle 0.
    NamingFile(fileName, [&] { Swivex1->Picture().LoadFromFile(fileName); });
    SetAccessibleName(*Swivex1, FileNameOf(fileName));
    RememberFolderOf(fileName);
    Swivex1->SetAngle(0);
}

void TForm1::OpenSecondPicture(const std::string& fileName) {
    NamingFile(fileName, [&] { Swivex2->Picture().LoadFromFile(fileName); });
    SetAccessibleName(*Swivex2, FileNameOf(fileName));
    RememberFolderOf(fileName);
}

void TForm1::OpenBackground(const std::string& fileName) {
    NamingFile(fileName, [&] { Image1->Picture().LoadFromFile(fileName); });
    SetAccessibleName(*Image1, FileNameOf(fileName));
    RememberFolderOf(fileName);
}

void TForm1::OpenFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.size() > 0) {
        // Each file has its own CallHandled; a single one around all three would let the first
        // error skip the rest.
        CallHandled([&] { OpenFirstPicture(fileNames[0]); });
    }
    if (fileNames.size() > 1) {
        CallHandled([&] { OpenSecondPicture(fileNames[1]); });
    }
    // Names after the third are ignored here; ParseCommandLine already reports them as an error.
    if (fileNames.size() > 2) {
        CallHandled([&] { OpenBackground(fileNames[2]); });
    }
}

void TForm1::RememberFolderOf(const std::string& fileName) {
    // The absolute path matters for names from the command line: "pics/a.png" given in /tmp makes
    // the folder "/tmp/pics", whatever the working directory is later.
    OpenPictureDialog1->SetInitialDir(QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString());
}

void TForm1::AcceptDroppedFiles() {
    AcceptFileDrops(*Panel2, [this](const std::string& fileName) {
        // Asked when the file is opened, not when the drop is set up, so the choice follows
        // CheckBox7.
        if (Swivex1->Enabled()) {
            OpenFirstPicture(fileName);
        } else {
            OpenSecondPicture(fileName);
        }
    });
    AcceptFileDrops(*Panel1, [this](const std::string& fileName) { OpenFirstPicture(fileName); });
}

// Each tick turns the first picture by one degree, whichever picture is enabled. Normalising keeps
// the angle from growing for as long as the timer runs.
void TForm1::Timer1Timer(TObject*) { Swivex1->SetAngle(NormalizeAngle(Swivex1->Angle() + 1)); }

void TForm1::DragMouseDown(TSwivex* picture, TObject* sender, TMouseButton button, TShiftState shift, int32_t x,
                           int32_t y) {
    // Any new press ends the drag before it. A button other than the left, or the second press of
    // a double click, therefore leaves no drag on.
    dragSource_ = nullptr;
    if (button == mbLeft && !(shift & ssDouble)) dragSource_ = static_cast<TControl*>(sender);
    // When no drag was begun dragSource_ is null and differs from the control that sent the press.
    // The sender must not be null, as it would then match.
    if (sender != dragSource_) return;
    // The angle at the press is stored with the pointer's place, so later moves are worked out
    // from the start of the drag and not from the previous move.
    drag_.Start(dragSource_->Width(), dragSource_->Height(), x, y, picture->Angle());
}

void TForm1::DragMouseMove(TSwivex* picture, TObject* sender, int32_t x, int32_t y) {
    // Moves without a drag, or from a control other than the one pressed, stop here.
    if (sender != dragSource_) return;
    // The size is read anew at each move, as it may have changed since the press.
    picture->SetAngle(drag_.AngleAt(dragSource_->Width(), dragSource_->Height(), x, y));
}

// The handler fixes which picture turns, and the sender supplies the size and the coordinates.
// Another control wired to this handler can therefore turn the first picture too.
void TForm1::Swivex1MouseDown(TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
    DragMouseDown(Swivex1, s, b, sh, x, y);
}
void TForm1::Swivex1MouseMove(TObject* s, TShiftState, int32_t x, int32_t y) { DragMouseMove(Swivex1, s, x, y); }
// The button is not looked at: releasing any of them ends the drag.
void TForm1::Swivex1MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) { dragSource_ = nullptr; }
void TForm1::Swivex2MouseDown(TObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
    DragMouseDown(Swivex2, s, b, sh, x, y);
}
void TForm1::Swivex2MouseMove(TObject* s, TShiftState, int32_t x, int32_t y) { DragMouseMove(Swivex2, s, x, y); }
void TForm1::Swivex2MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t) { dragSource_ = nullptr; }

void TForm1::ShowAngle(long double angleDegrees) {
    // The angle is shown as it is held, not brought into one turn: 365 reads "365.0°" with a point
    // as separator.
    Label1->SetCaption(FormatAngleReadout(angleDegrees, DecimalSeparator()));
}

void TForm1::Swivex1Rotation(TObject*) {
    ShowAngle(Swivex1->Angle());
    // Invalidate just marks the dial; Update then paints at once, so the needle keeps up with a
    // fast drag. The caption and the mark come before Update so that this one repaint can show
    // both.
    PaintBox1->Invalidate();
    Update();
    NotifyAccessibleValueChanged(*Swivex1);
    NotifyAccessibleValueChanged(*PaintBox1);
}

// The read-out takes the angle of the picture that has just turned, while the dial asks
// NeedleAngle for the enabled one.
void TForm1::Swivex2Rotation(TObject*) {
    ShowAngle(Swivex2->Angle());
    PaintBox1->Invalidate();
    Update();
    NotifyAccessibleValueChanged(*Swivex2);
    NotifyAccessibleValueChanged(*PaintBox1);
}

// Painting, the accessible value and a reader's input all use this one choice, so they agree on
// the picture. Were both enabled, the second would win.
long double TForm1::NeedleAngle() const {
    // The window keeps exactly one picture enabled; were neither, the dial shows the first.
    return Swivex2->Enabled() ? Swivex2->Angle() : Swivex1->Angle();
}

void TForm1::PaintBox1Paint(TObject*) {
    const long double angle = NeedleAngle();
    // Worked out from the control's present size at each paint, so a resized dial needs no other
    // update.
    const NeedleGeometry needle = ComputeNeedle(PaintBox1->Width(), PaintBox1->Height(), angle);
    TCanvas& canvas = PaintBox1->Canvas();
    canvas.MoveTo(needle.centre.X, needle.centre.Y);
    canvas.LineTo(needle.end.X, needle.end.Y);
    // The hub is drawn last so that it lies over the needle's inner end.
    canvas.Ellipse(needle.hub);
}

} // namespace swivex
