/*
 * Runs a top-level window: reads its description, keeps the form's size and the window's size in
 * step, places the window on first showing, and orders keyboard focus. ReadDescription fills the
 * form before OnCreate is fired, so handlers find the components there. Size changes travel both
 * ways, from SetBounds to the window and from the window's resize callback back to SetBounds, with
 * followingWindow_ marking the second direction. Show applies constraints and position before the
 * window becomes visible.
 */
#include "platform/widgets/form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/components/stored_description.h"
#include "platform/widgets/font_properties.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/published.h"

namespace swivex {

TForm::TForm(TComponent* owner) : TSurfaceControl(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    // Font owners start out following a parent; turning that off gives the form its own font,
    // which its child controls can follow and which is stored with it.
    SetParentFont(false);
    // Closing then only hides the window; the widget stays alive, so the form can be shown again.
    Surface()->setAttribute(Qt::WA_DeleteOnClose, false);
    Surface()->SetResized([this](QSize) { FollowWindowSize(); });
}

TForm::~TForm() = default;

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    if (Widget()) Widget()->setWindowTitle(QString::fromStdString(caption_));
}

void TForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The base TWinControl version is called directly, stepping over TSurfaceControl, so a size
    // that came from the window is not handed back to it in the middle of a resize.
    if (followingWindow_) {
        TWinControl::SetBounds(left, top, width, height); // the window has the size already
        return;
    }
    TSurfaceControl::SetBounds(left, top, width, height);
}

void TForm::FollowWindowSize() {
    // A resize the form itself asked for arrives here with the sizes already equal and ends at
    // this test.
    if (!Widget() || (Widget()->width() == Width() && Widget()->height() == Height())) return;
    followingWindow_ = true;
    // A standard exception from code run by the new size is caught inside CallHandled, so the flag
    // is still cleared on the next line and later SetBounds calls reach the window again.
    CallHandled([&] { SetBounds(Left(), Top(), Widget()->width(), Widget()->height()); });
    followingWindow_ = false;
}

void TForm::ReadDescription(std::string_view text) {
    ReadRootComponent(text, *this);
    DoCreate();
}

void TForm::Loaded() {
    TSurfaceControl::Loaded();
    // Children are laid out and put in tab order here, once they have been read, since the
    // constructor runs before any of them exist.
    Realign();
    ApplyTabOrder();
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

bool TForm::Showing() const { return Widget() && Widget()->isVisible(); }

bool ProgramPlacesWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// With an area of 1920 by 1080 at the origin, a client of 400 by 300 and margins of 4 left, right
// and bottom and 30 on top, the outer size is 408 by 334. QRect puts the centre at (959, 539), so
// the result is (755, 372).
QPoint CentredFramePosition(const QRect& area, const QSize& clientSize, const QMargins& frame) {
    const QSize outer(clientSize.width() + frame.left() + frame.right(),
                      clientSize.height() + frame.top() + frame.bottom());
    return area.center() - QPoint(outer.width() / 2, outer.height() / 2);
}

void TForm::Show() {
    if (!Widget()) return;
    SyncWidget();
    // The user resizes the window within the form's constraints (0: no limit).
    const TSizeConstraints& limits = Constraints();
    Widget()->setMinimumSize(limits.MinWidth, limits.MinHeight);
    // Zero means no limit in the constraints but would be a real maximum to Qt, so it is replaced
    // by Qt's own largest size. The minimum needs no such step, as zero already limits nothing.
    Widget()->setMaximumSize(limits.MaxWidth > 0 ? limits.MaxWidth : QWIDGETSIZE_MAX,
                             limits.MaxHeight > 0 ? limits.MaxHeight : QWIDGETSIZE_MAX);
    // A Wayland compositor places windows itself and never tells a client where: there the
    // window goes where the compositor puts it, and nothing is asked of it.
    if (!placed_ && !ProgramPlacesWindows()) placed_ = true;
    // Only the first Show places the window; a later one leaves it where the user moved it.
    if (!placed_) {
        placed_ = true;
        QScreen* screen = QGuiApplication::primaryScreen();
        // All four centring positions centre on the primary screen's available area. Every other
        // position, and a missing screen, uses the stored Left and Top.
        if (screen && (position_ == poScreenCenter || position_ == poDesktopCenter ||
                       position_ == poMainFormCenter || position_ == poOwnerFormCenter)) {
            Widget()->winId(); // the window exists, and with it its frame margins
            const QMargins frame =
                Widget()->windowHandle() ? Widget()->windowHandle()->frameMargins() : QMargins();
            const QSize client(Width(), Height());
            Widget()->move(CentredFramePosition(screen->availableGeometry(), client, frame));
        } else {
            Widget()->move(Left(), Top());
        }
    }
    Widget()->show();
}

void TForm::Close() {
    if (Widget()) Widget()->close();
}

// Walks the whole tree of window controls, painting a container's surface before its children's.
// Controls without a surface are still entered, since a panel may sit inside them.
void TForm::Update() {
    if (!Showing()) return;
    // A lambda can't name itself, so it receives itself as the first argument to recurse.
    auto visit = [](auto& self, const TWinControl& container) -> void {
        if (auto* host = dynamic_cast<const TSurfaceControl*>(&container); host && host->Surface()) {
            host->Surface()->UpdateNow();
        }
        for (int i = 0; i < container.ControlCount(); ++i) {
            if (auto* child = dynamic_cast<const TWinControl*>(container.Controls(i))) self(self, *child);
        }
    };
    visit(visit, *this);
}

// Qt's focus chain follows each container's TabOrder, depth first.
void TForm::ApplyTabOrder() {
    std::vector<QWidget*> chain;
    auto visit = [&chain](auto& self, const TWinControl& container) -> void {
        std::vector<TWidgetControl*> children;
        for (int i = 0; i < container.ControlCount(); ++i) {
            if (auto* w = dynamic_cast<TWidgetControl*>(container.Controls(i))) children.push_back(w);
        }
        // Stable, so children with equal TabOrder values keep the order in which their container
        // lists them.
        std::stable_sort(children.begin(), children.end(),
                         [](const TWidgetControl* a, const TWidgetControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TWidgetControl* child : children) {
            // A container that takes no focus is left out of the chain but still searched: a panel
            // with TabOrder 0 holding A and B, beside a button C with TabOrder 1, gives A, B, C.
            if (child->TakesFocus() && child->Widget()) chain.push_back(child->Widget());
            self(self, *child);
        }
    };
    visit(visit, *this);
    // Qt links widgets in pairs, each after the one before, so the pairs must be set from front to
    // back. With fewer than two widgets nothing is set.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

namespace {
constexpr const char* kPositionNames[] = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                          "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                          "poOwnerFormCenter"};
}

const TClassInfo& TFormClassInfo() {
    // Built once, on the first call, and shared by all forms; the parent's info is obtained during
    // that call, so no start-up order between files matters.
    static const TClassInfo info = [] {
        using C = TForm;
        TClassInfo i;
        i.name = "TForm";
        i.parent = &TWidgetControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TForm(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"AutoSize", "Color", "Constraints", "Enabled", "ParentShowHint",
                                        "PopupMenu", "ShowHint", "Visible", "OnCanResize", "OnClick",
                                        "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
        // A form starts clBtnFace, where the row above leaves out clWindow: without a default,
        // its colour is always written, as form descriptions have it, and any colour reads back.
        RedeclareDefault(p, ColorProperty<TControl>("Color", &TControl::Color, &TControl::SetColor, std::nullopt));
        p.push_back(StringProperty<C>("Caption", &C::Caption, &C::SetCaption, "TCaption"));
        // Reads Height, as a form's height is its client height; the setter goes through
        // SetBounds, so the window follows while the description is read.
        p.push_back(IntegerProperty<C>("ClientHeight", &C::Height, &C::SetClientHeight,
                                       std::nullopt, "Integer", 0, kMaxStoredExtent));
        p.push_back(IntegerProperty<C>("ClientWidth", &C::Width, &C::SetClientWidth, std::nullopt,
                                       "Integer", 0, kMaxStoredExtent));
        AddFontProperties<C>(p);
        p.push_back(EnumProperty<C, TPosition>("Position", "TPosition", kPositionNames, &C::Position,
                                               &C::SetPosition, poDesigned));
        p.push_back(IntegerProperty<C>("PixelsPerInch", &C::PixelsPerInch, &C::SetPixelsPerInch, std::nullopt));
        p.push_back(IntegerProperty<C>("TextHeight", &C::TextHeight, &C::SetTextHeight, std::nullopt));
        p.push_back(EventProperty<C, TNotifyEvent>("OnCreate", "TNotifyEvent", &C::OnCreate));
        return i;
    }();
    return info;
}

const TClassInfo& TForm::ClassInfo() const { return TFormClassInfo(); }

} // namespace swivex
