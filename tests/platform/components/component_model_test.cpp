// Ownership, bounds, automatic sizing, alignment, colour, mouse input, stacking and the
// painting of windowless children.

#include <gtest/gtest.h>

#include "platform/components/component_errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/components/test_controls.h"

namespace swivex::test {
namespace {

// Controls are built in small owner and parent trees, changed through their setters or handed
// mouse input, and then checked by rectangle, colour, event order or pixel. The constructor
// argument sets the owner, which deletes the control, while SetParent separately decides where it
// is laid out and painted. That is why children are created with new and not deleted by the tests
// that keep their owner on the stack. Counters and logs kept by the test controls are reset just
// before the step under test, so that setup does not count.
TEST(Ownership, OwnerDestroysWhatItOwnsLastCreatedFirst) {
    Log().clear();
    auto* owner = new TestPanel(nullptr);
    for (const char* name : {"A", "B", "C"}) {
        auto* box = new TestBox(owner);
        box->SetName(name);
        box->SetParent(owner);
    }
    // The lookup ignores case, so "b" finds B. B is therefore logged first, and deleting the owner
    // then adds C before A, the reverse of their creation.
    delete owner->FindComponent("b"); // deleting one removes it from its owner and parent
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->ControlCount(), 2);
    delete owner;
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy B", "destroy C", "destroy A"}));
}

TEST(Ownership, NamesAreIdentifiersUniqueWithinTheOwner) {
    TestPanel owner(nullptr);
    auto* a = new TestBox(&owner);
    auto* b = new TestBox(&owner);
    a->SetName("Box1");
    EXPECT_THROW(b->SetName("BOX1"), EComponentError); // names compare without case
    EXPECT_THROW(b->SetName("1Box"), EComponentError);
    EXPECT_THROW(b->SetName("Box 2"), EComponentError);
    // A refused name leaves the old one in place, here still the empty name of a new control.
    EXPECT_EQ(b->Name(), "");
    b->SetName("Box2");
    EXPECT_EQ(owner.FindComponent("box2"), b);
}

// Parent and box share one owner, so deleting the parent must only clear the box's Parent. If it
// deleted the box too, the check after it would read freed memory and the owner would delete the
// box twice.
TEST(Ownership, ParentOwnedElsewhereDetachesItsChildren) {
    TestPanel owner(nullptr);
    auto* parent = new TestPanel(&owner);
    auto* box = new TestBox(&owner);
    box->SetParent(parent);
    delete parent;
    EXPECT_EQ(box->Parent(), nullptr); // still alive, owned by owner
}

// One row of the SetBounds table. Each row starts from a 10 x 10 box at 0,0 and asks for 40 x 30
// at 5,6; expected holds left, top, right and bottom.
struct BoundsCase {
    const char* what;
    bool autoSize;
    TAlign align;
    TSizeConstraints constraints;
    bool refuse; // OnCanResize says no
    TRect expected;
    // Expected count of resize notifications; a negative value means the count is not checked.
    int resizes;
};

// Auto-size replaces the requested 40 x 30 with 20 x 10, and constraints apply after that: a
// minimum of 22 x 12 gives {5, 6, 27, 18}. A maximum of 30 x 20 cuts the plain request to {5, 6,
// 35, 26}. A refusal keeps 10 x 10 but still moves the box, and the move alone counts as one
// resize.
TEST(SetBounds, AutoSizeConstraintsAndCanResize) {
    const BoundsCase cases[] = {
        {"plain", false, alNone, {}, false, {5, 6, 45, 36}, 1},
        {"autosize asks 20x10", true, alNone, {}, false, {5, 6, 25, 16}, 1},
        {"autosize ignored for alClient", true, alClient, {}, false, {0, 0, 200, 100}, -1},
        {"max constraints", false, alNone, {0, 0, 30, 20}, false, {5, 6, 35, 26}, 1},
        {"min constraints after autosize", true, alNone, {22, 12, 0, 0}, false, {5, 6, 27, 18}, 1},
        {"refused: moves, keeps size", false, alNone, {}, true, {5, 6, 15, 16}, 1},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestPanel parent(nullptr);
        parent.SetBounds(0, 0, 200, 100);
        auto* box = new TestBox(&parent);
        box->SetBounds(0, 0, 10, 10);
        box->SetParent(&parent);
        box->autoWidth = 20;
        box->autoHeight = 10;
        box->SetConstraints(c.constraints);
        box->SetAlign(c.align);
        box->OnCanResize = [&](TObject*, int32_t&, int32_t&, bool& resize) { resize = !c.refuse; };
        box->SetAutoSize(c.autoSize);
        // Parenting, aligning and auto-sizing above may already have resized the box, so counting
        // starts here.
        box->resizes = 0;
        box->SetBounds(5, 6, 40, 30);
        EXPECT_EQ(box->BoundsRect(), c.expected);
        if (c.resizes >= 0) {
            EXPECT_EQ(box->resizes, c.resizes);
        }
    }
}

TEST(SetBounds, NoResizeWhenNothingChangesOrWhileLoading) {
    TestBox box(nullptr);
    box.SetBounds(1, 2, 3, 4);
    box.resizes = 0;
    box.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(box.resizes, 0);
    box.BeginLoading();
    // Loading holds back the resize notification but not the new position, which is why Left is
    // checked as well.
    box.SetBounds(2, 2, 3, 4);
    EXPECT_EQ(box.resizes, 0);
    EXPECT_EQ(box.Left(), 2);
}

TEST(SetBounds, AdjustSizeWaitsForLoading) {
    TestBox box(nullptr);
    box.SetBounds(0, 0, 10, 10);
    box.autoWidth = 30;
    box.BeginLoading();
    box.SetAutoSize(true); // AdjustSize does nothing while loading
    EXPECT_EQ(box.Width(), 10);
}

// The aligned boxes take their space from what is left of 100 x 80. Top takes rows 0 to 10 and
// bottom rows 60 to 80 at full width, left and right take 5 and 7 columns between them, and the
// client gets the remaining {5, 10, 93, 60}. alCustom and alNone keep their starting rectangles.
TEST(Align, SevenValuesLayOutTheParent) {
    TestPanel parent(nullptr);
    parent.SetBounds(0, 0, 100, 80);
    struct Row {
        TAlign align;
        TRect start;
        TRect expected;
    };
    const Row rows[] = {
        {alTop, {3, 3, 13, 13}, {0, 0, 100, 10}},
        {alBottom, {3, 3, 13, 23}, {0, 60, 100, 80}},
        {alLeft, {3, 3, 8, 13}, {0, 10, 5, 60}},
        {alRight, {3, 3, 10, 13}, {93, 10, 100, 60}},
        {alClient, {3, 3, 13, 13}, {5, 10, 93, 60}},
        {alCustom, {3, 3, 13, 13}, {3, 3, 13, 13}},
        {alNone, {4, 4, 9, 9}, {4, 4, 9, 9}},
    };
    // Kept in the order of rows, so one index finds both a box and its expected rectangle.
    std::vector<TestBox*> boxes;
    for (const Row& r : rows) {
        auto* b = new TestBox(&parent);
        b->SetBounds(r.start.Left, r.start.Top, r.start.Width(), r.start.Height());
        b->SetAlign(r.align);
        b->SetParent(&parent);
        boxes.push_back(b);
    }
    // Checked only once every box has its parent, because the expected values describe the
    // finished layout.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->BoundsRect(), rows[i].expected) << "align " << rows[i].align;
    }
    // The parent grows: the aligned controls follow.
    parent.SetBounds(0, 0, 120, 90);
    // At 120 x 90 the bottom box keeps its height of 20 and starts at row 70, and the client ends
    // at 120 - 7 = 113.
    EXPECT_EQ(boxes[1]->BoundsRect(), (TRect{0, 70, 120, 90}));
    EXPECT_EQ(boxes[4]->BoundsRect(), (TRect{5, 10, 113, 70}));
}

TEST(Align, BottomAlignedKeepTheirOrderFromTheEdge) {
    // Two bottom-aligned controls read from a description: the one lower down stays nearest
    // the edge.
    TestPanel parent(nullptr);
    parent.SetBounds(0, 0, 75, 92);
    parent.BeginLoading();
    auto* spacer = new TestBox(&parent);
    spacer->SetBounds(0, 75, 75, 4);
    auto* label = new TestBox(&parent);
    label->SetBounds(0, 79, 75, 13);
    auto* client = new TestBox(&parent);
    client->SetBounds(0, 0, 10, 10);
    // The spacer gets its parent, and below its alignment, before the label, yet must not end up
    // nearer the edge. The label's Top of 79 against 75 decides: it gets rows 79 to 92, and the
    // spacer the four rows above.
    for (TestBox* b : {client, spacer, label}) {
        b->SetParent(&parent);
    }
    client->SetAlign(alClient);
    spacer->SetAlign(alBottom);
    label->SetAlign(alBottom);
    // Ends the loading begun above; the layout is checked only after this call.
    static_cast<TComponent&>(parent).Loaded();
    EXPECT_EQ(label->BoundsRect(), (TRect{0, 79, 75, 92}));
    EXPECT_EQ(spacer->BoundsRect(), (TRect{0, 75, 75, 79}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 75, 75}));
}

// The parent grows by 20 across and 10 down. A box anchored right and bottom moves by that much,
// one anchored on all four sides stretches from 20 x 20 to 40 x 30, and one without anchors moves
// by half the growth, 10 and 5.
TEST(Anchors, FollowTheParentsSize) {
    struct Row {
        TAnchors anchors;
        TRect expected;
    };
    const Row rows[] = {
        {akLeft | akTop, {10, 10, 30, 30}},
        {akRight | akBottom, {30, 20, 50, 40}},
        {akLeft | akTop | akRight | akBottom, {10, 10, 50, 40}},
        {0, {20, 15, 40, 35}},
    };
    for (const Row& r : rows) {
        TestPanel parent(nullptr);
        parent.SetBounds(0, 0, 100, 100);
        auto* b = new TestBox(&parent);
        b->SetBounds(10, 10, 20, 20);
        b->SetParent(&parent);
        // Set while the parent is still 100 x 100, so the growth below is measured from that size.
        b->SetAnchors(r.anchors);
        parent.SetBounds(0, 0, 120, 110);
        EXPECT_EQ(b->BoundsRect(), r.expected) << int(r.anchors);
    }
}

TEST(ParentColor, FollowsTheParentUntilAColourIsAssigned) {
    TestPanel outer(nullptr);
    outer.SetColor(clGray);
    auto* inner = new TestPanel(&outer);
    inner->SetParentColor(true);
    inner->SetParent(&outer);
    // The box never asks for ParentColor, so the grey seen below shows that a TestBox has it on
    // from the start, unlike the panel, where the test turns it on.
    auto* box = new TestBox(&outer);
    box->SetParent(inner);
    EXPECT_EQ(box->Color(), clGray); // through two levels
    outer.SetColor(clRed);
    EXPECT_EQ(inner->Color(), clRed);
    EXPECT_EQ(box->Color(), clRed);
    // Assigning a colour switches ParentColor off, so the later change to blue passes the box by.
    box->SetColor(clWhite);
    EXPECT_FALSE(box->ParentColor());
    outer.SetColor(clBlue);
    EXPECT_EQ(box->Color(), clWhite);
    // Switching it back on takes the parent's present colour at once, without waiting for its next
    // change.
    box->SetParentColor(true);
    EXPECT_EQ(box->Color(), clBlue);
}

TEST(Mouse, ClickNeedsPressAndReleaseInsideDoubleClickIsNotAClick) {
    TestBox box(nullptr);
    box.SetBounds(0, 0, 10, 10);
    // All four handlers write to one list, so the order between different events is checked too.
    std::vector<std::string> seen;
    box.OnClick = [&](TObject*) { seen.push_back("click"); };
    box.OnDblClick = [&](TObject*) { seen.push_back("dblclick"); };
    box.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int32_t x, int32_t y) {
        seen.push_back("down " + std::to_string(b) + (s & ssDouble ? " double" : "") + " " + std::to_string(x) + "," +
                       std::to_string(y));
    };
    box.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { seen.push_back("up"); };
    box.HandleMouseDown(mbLeft, ssLeft, 2, 3);
    box.HandleMouseUp(mbLeft, 0, 4, 4);  // inside: click before up
    // The double click is reported before its own mouse-down, and the release that follows gives
    // only "up".
    box.HandleMouseDown(mbLeft, ssLeft | ssDouble, 4, 4);
    box.HandleMouseUp(mbLeft, 0, 4, 4);  // after a double click: no click
    box.HandleMouseDown(mbLeft, ssLeft, 1, 1);
    box.HandleMouseUp(mbLeft, 0, 40, 4); // released outside: no click
    box.HandleMouseDown(mbRight, ssRight, 1, 1);
    box.HandleMouseUp(mbRight, 0, 1, 1); // the right button never clicks
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 2,3", "click", "up", "dblclick", "down 0 double 4,4", "up",
                                              "down 0 1,1", "up", "down 1 1,1", "up"}));
}

TEST(Stacking, BringToFrontSendToBackAndHitTesting) {
    TestPanel parent(nullptr);
    parent.SetBounds(0, 0, 50, 50);
    auto* a = new TestBox(&parent);
    auto* b = new TestBox(&parent);
    for (TestBox* x : {a, b}) {
        x->SetBounds(0, 0, 50, 50);
        x->SetParent(&parent);
    }
    // Both boxes cover the whole parent, so the one parented last is on top. A higher index in
    // Controls lies nearer the front.
    EXPECT_EQ(parent.ControlAtPos({5, 5}, false), b);
    a->BringToFront();
    EXPECT_EQ(parent.Controls(1), a);
    EXPECT_EQ(parent.ControlAtPos({5, 5}, false), a);
    a->SetEnabled(false);
    EXPECT_EQ(parent.ControlAtPos({5, 5}, false), b); // disabled ones are skipped
    // With true as the second argument, disabled controls can be hit as well.
    EXPECT_EQ(parent.ControlAtPos({5, 5}, true), a);
    b->SetVisible(false);
    // Now b is hidden and a disabled, so nothing is left to hit.
    EXPECT_EQ(parent.ControlAtPos({5, 5}, false), nullptr);
    a->SendToBack();
    EXPECT_EQ(parent.Controls(0), a);
    EXPECT_EQ(parent.ControlAtPos({60, 5}, true), nullptr);
}

TEST(Invalidate, AsksTheParentForTheControlsRectangle) {
    TestPanel parent(nullptr);
    auto* box = new TestBox(&parent);
    box->SetBounds(3, 4, 5, 6);
    box->SetParent(&parent);
    // Placing and parenting the box may have recorded requests of their own, which would upset the
    // count of one.
    parent.invalidated.clear();
    box->Invalidate();
    ASSERT_EQ(parent.invalidated.size(), 1u);
    EXPECT_EQ(parent.invalidated[0], (TRect{3, 4, 8, 10}));
    box->SetVisible(false);
    parent.invalidated.clear();
    box->Invalidate(); // a hidden control asks for nothing
    EXPECT_TRUE(parent.invalidated.empty());
}

// Paints parent's children into a 12 x 8 white bitmap.
std::unique_ptr<TBitmap> PaintChildren(TestPanel& parent, const TRect& clip) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(12, 8);
    parent.PaintControls(bitmap->Canvas(), clip);
    return bitmap;
}

// The red box covers {2, 1, 8, 5} and the blue one, parented later, {5, 3, 9, 6}. Pixel 7,4 lies
// in both and shows the order of painting, while 9,5 is the first column past the blue box.
TEST(PaintControls, EachChildPaintsInItsOwnCoordinatesClippedBottomFirst) {
    TestPanel parent(nullptr);
    parent.SetBounds(0, 0, 12, 8);
    auto* low = new TestBox(&parent);
    low->SetBounds(2, 1, 6, 4);
    low->SetColor(clRed);
    auto* high = new TestBox(&parent);
    high->SetBounds(5, 3, 4, 3);
    high->SetColor(clBlue);
    low->SetParent(&parent);
    high->SetParent(&parent);
    auto bitmap = PaintChildren(parent, {0, 0, 12, 8});
    // The origin is the negated position, so the child's own point 0,0 lands on pixel 2,1 of the
    // bitmap.
    EXPECT_EQ(low->originSeen, (TPoint{-2, -1}));
    TCanvas& c = bitmap->Canvas();
    EXPECT_EQ(c.Pixel(2, 1), clRed);
    EXPECT_EQ(c.Pixel(7, 4), clBlue); // the upper one covers the lower one
    EXPECT_EQ(c.Pixel(8, 5), clBlue);
    EXPECT_EQ(c.Pixel(9, 5), clWhite); // clipped to its own rectangle
    EXPECT_EQ(c.Pixel(1, 1), clWhite);
    // PaintControls must give the canvas back with its origin and clip region as they were.
    EXPECT_EQ(c.WindowOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(c.ClipRegion(), nullptr);

    // Only children meeting the clip rectangle paint, and only inside it.
    low->paints = high->paints = 0;
    // The blue box starts at 5,3, outside this clip, and is not painted at all. Pixel 4,2 belongs
    // to the red box but lies right of the clip, so it stays white.
    bitmap = PaintChildren(parent, {0, 0, 4, 3});
    EXPECT_EQ(low->paints, 1);
    EXPECT_EQ(high->paints, 0);
    EXPECT_EQ(bitmap->Canvas().Pixel(4, 2), clWhite);
    EXPECT_EQ(bitmap->Canvas().Pixel(3, 2), clRed);
}

TEST(PaintControls, StateIsRestoredWhenPaintThrows) {
    TestPanel parent(nullptr);
    parent.SetBounds(0, 0, 12, 8);
    auto* box = new TestBox(&parent);
    box->SetBounds(2, 1, 6, 4);
    box->SetParent(&parent);
    box->throwInPaint = true;
    TBitmap bitmap;
    bitmap.SetSize(12, 8);
    // The exception passes through to the caller, and the child's origin and clipping must be
    // undone on that way out too.
    EXPECT_THROW(parent.PaintControls(bitmap.Canvas(), {0, 0, 12, 8}), std::runtime_error);
    EXPECT_EQ(bitmap.Canvas().WindowOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(bitmap.Canvas().ClipRegion(), nullptr);
    EXPECT_THROW(box->Canvas(), EComponentError); // no canvas outside painting
}

} // namespace
} // namespace swivex::test
