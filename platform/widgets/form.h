#pragma once
// TForm: a top-level window that hosts controls, made from a stored description.

#include <string>
#include <string_view>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/widgets/surface_control.h"

namespace swivex {

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

// The top-left corner that centres a window's whole frame (title bar and borders included)
// in area, for a client area of clientSize inside the given frame margins; move() places
// the frame's corner, so half the frame's size is taken off the centre.
QPoint CentredFramePosition(const QRect& area, const QSize& clientSize, const QMargins& frame);
// Whether the window system lets a program place its windows (not so under Wayland).
bool ProgramPlacesWindows();

class TForm : public TSurfaceControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const TClassInfo& ClassInfo() const override;

    // The window's title.
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    // The client area; a form's Width and Height are its client size here, since the
    // window system owns the frame.
    void SetClientWidth(int32_t width) { SetBounds(Left(), Top(), width, Height()); }
    void SetClientHeight(int32_t height) { SetBounds(Left(), Top(), Width(), height); }
    int32_t PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int32_t v) { pixelsPerInch_ = v; }
    int32_t TextHeight() const { return textHeight_; }
    void SetTextHeight(int32_t v) { textHeight_ = v; }

    // Fired once the form and its stored description are complete.
    TPublishedEvent<TNotifyEvent> OnCreate;

    // Reads the stored description (UTF-8 text) into this form and its components, binding
    // handlers from Handlers(), then fires OnCreate.
    void ReadDescription(std::string_view text);

    // Shows the window (placed as Position says the first time).
    void Show();
    // Carries out every pending repaint of the window and its panels now.
    void Update();
    // Closes the window.
    void Close();
    // Whether the window exists on screen.
    bool Showing() const;

    void Loaded() override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

protected:
    // Runs OnCreate.
    virtual void DoCreate();

private:
    void ApplyTabOrder();
    void FollowWindowSize();

    std::string caption_;
    TPosition position_ = poDesigned;
    int32_t pixelsPerInch_ = 96;
    int32_t textHeight_ = 13;
    bool placed_ = false;
    bool followingWindow_ = false;
};

const TClassInfo& TFormClassInfo();

} // namespace swivex
