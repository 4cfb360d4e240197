/*
 * Keeps a control's children in one list that serves as stacking order, and uses it for layout,
 * hit testing and painting. The back of the list is the top: painting runs forward, ControlAtPos
 * runs backward. A change of size goes from SetBounds to ApplyAnchors for the unaligned children,
 * then through Realign to AlignControls for the aligned ones. The list does not own the controls,
 * so each entry and the child's parent_ must change together.
 */
#include "platform/components/win_control.h"

#include <algorithm>
#include <iterator>

#include "platform/components/graphic_control.h"
#include "platform/graphics/canvas.h"

namespace swivex {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Owned components go while this parent is whole, so they leave its child list
    // themselves; children owned elsewhere are only detached.
    DestroyComponents();
    // These children live on, so they must not keep a pointer to the parent that is going away.
    for (TControl* c : controls_) {
        c->parent_ = nullptr;
    }
    controls_.clear();
}

void TWinControl::Invalidate() {
    InvalidateRect(ClientRect());
}

void TWinControl::InsertControl(TControl* control) {
    // The new child goes on top. Neither a former parent nor a duplicate entry is looked for, so
    // the caller must have detached the control first.
    controls_.push_back(control);
    control->parent_ = this;
}

void TWinControl::RemoveControl(TControl* control) {
    // Controls mostly go last created first: searched from the back.
    auto it = std::find(controls_.rbegin(), controls_.rend(), control);
    if (it != controls_.rend()) {
        // A reverse iterator's base is the element after the one it names. With A, B, C and B
        // found, it.base() is C and next(it).base() is B, the one to erase.
        controls_.erase(std::next(it).base());
    }
    control->parent_ = nullptr;
    // The control is already out of the list here, so the new layout gives its space to the
    // others.
    if (control->Align() != alNone) {
        Realign();
    }
}

void TWinControl::MoveControl(TControl* control, bool toFront) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) {
        return;
    }
    controls_.erase(it);
    if (toFront) {
        controls_.push_back(control);
    } else {
        controls_.insert(controls_.begin(), control);
    }
    control->Invalidate();
}

TControl* TWinControl::ControlAtPos(const TPoint& point, bool allowDisabled) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!c->Enabled() && !allowDisabled)) {
            continue;
        }
        const TRect r = c->BoundsRect();
        // Right and bottom edges are exclusive: a child from 10 to 30 holds x = 29 but not x = 30,
        // so neighbours that touch never both claim a point.
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) {
            return c;
        }
    }
    return nullptr;
}

void TWinControl::PaintControls(TCanvas& canvas, const TRect& clipRect) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        auto* g = dynamic_cast<TGraphicControl*>(controls_[i]);
        if (!g) {
            continue;
        }
        // While designing, a hidden child is painted as well, unless its style has
        // csNoDesignVisible.
        const bool shown = g->Visible() || (g->InState(csDesigning) && !(g->ControlStyle() & csNoDesignVisible));
        const TRect b = g->BoundsRect();
        const TRect clip = b.Intersected(clipRect);
        if (!shown || clip.Empty()) {
            continue;
        }
        TSavedDC saved(canvas);
        // Clipping comes first because clip is in this control's coordinates. The origin then
        // moves so that a child at (40, 10) paints its own (0, 0) there.
        canvas.IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
        canvas.OffsetWindowOrigin(-b.Left, -b.Top);
        g->PaintOn(canvas);
    }
}

bool TWinControl::ChildCovers(const TRect& rect) const {
    for (const TControl* c : controls_) {
        if (!dynamic_cast<const TGraphicControl*>(c) || !c->Visible()) continue;
        const TRect b = c->BoundsRect();
        const TRect covered = c->OpaqueArea().Moved(b.Left, b.Top).Intersected(b);
        // One child must cover rect alone. Two children covering half each give false, which only
        // costs painting the background.
        if (!covered.Empty() && covered.Contains(rect)) return true;
    }
    return false;
}

void TWinControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    const int32_t oldWidth = Width(), oldHeight = Height();
    TControl::SetBounds(left, top, width, height);
    // Compares the size the control really took after the base call. A mere move leaves the
    // children as they are, since their positions are relative to this control.
    if ((Width() != oldWidth || Height() != oldHeight) && !InState(csLoading)) {
        ApplyAnchors(oldWidth, oldHeight);
        Realign();
    }
}

void TWinControl::ApplyAnchors(int32_t oldWidth, int32_t oldHeight) {
    // Must run after the new size is set. If the width grows by 30, a child with both side anchors
    // becomes 30 wider, one with only akRight moves by 30, and one with neither moves by 15.
    const int32_t dx = Width() - oldWidth, dy = Height() - oldHeight;
    for (TControl* c : controls_) {
        if (c->Align() != alNone) {
            continue;
        }
        const TAnchors a = c->Anchors();
        int32_t l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if (a & akRight) {
            (a & akLeft) ? w += dx : l += dx;
        } else if (!(a & akLeft)) {
            l += dx / 2;
        }
        if (a & akBottom) {
            (a & akTop) ? h += dy : t += dy;
        } else if (!(a & akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    }
}

void TWinControl::Realign() {
    // Placing a child can lead back here; aligning_ makes such a nested call return at once.
    if (aligning_ || InState(csLoading) || InState(csDestroying)) {
        return;
    }
    aligning_ = true;
    try {
        AlignControls();
    } catch (...) {
        // Left set, the flag would turn every later Realign into a no-op.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::AlignControls() {
    // r is the space still free. In a client area of 200 by 100, an alTop child 20 high and an
    // alLeft child 50 wide leave (50, 20) with 150 by 80 for alClient.
    TRect r = ClientRect();
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : controls_) {
            if (c->Align() == kind && c->Visible()) {
                list.push_back(c);
            }
        }
        // Controls of one side keep their order along it (the outermost first).
        std::stable_sort(list.begin(), list.end(), [kind](const TControl* a, const TControl* b) {
            switch (kind) {
            case alTop: return a->Top() < b->Top();
            case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
            default: return false;
            }
        });
        for (TControl* c : list) {
            // Earlier children may have used more than there was; the clamp keeps a negative
            // remainder from becoming a size.
            const int32_t rw = std::max(r.Width(), 0), rh = std::max(r.Height(), 0);
            switch (kind) {
            case alTop:
                c->SetBounds(r.Left, r.Top, rw, c->Height());
                c->ApplyBounds(r.Left, r.Top, rw, c->Height());
                // The height is read again after placing, so the space taken off is what the child
                // really occupies.
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), rw, c->Height());
                c->ApplyBounds(r.Left, r.Bottom - c->Height(), rw, c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), rh);
                c->ApplyBounds(r.Left, r.Top, c->Width(), rh);
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), rh);
                c->ApplyBounds(r.Right - c->Width(), r.Top, c->Width(), rh);
                r.Right -= c->Width();
                break;
            default:
                c->SetBounds(r.Left, r.Top, rw, rh);
                break;
            }
        }
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    for (TControl* c : controls_) {
        // Every child is told; whether it takes the colour is left to its own ParentColorChanged.
        c->ParentColorChanged();
    }
}

bool TWinControl::CanBeSeen() const { return Parent() ? Parent()->CanBeSeen() : true; }

} // namespace swivex
