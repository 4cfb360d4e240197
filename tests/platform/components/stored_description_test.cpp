// Stored descriptions: the text form, writing only what differs from the defaults, reading
// in stored order under csLoading with Loaded afterwards, events by name, and clear errors.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/component_errors.h"
#include "platform/components/stored_description.h"
#include "platform/components/stored_text.h"
#include "tests/platform/components/test_controls.h"

namespace swivex::test {
namespace {

// Component trees are turned into text and back, and the checks compare the text, the rebuilt
// controls, the log of loading steps or the error message. WriteComponent produces the text,
// ReadRootComponent fills an existing root, ReadComponent creates the root itself, and
// ParseStoredText and FormatStoredText handle the text form without creating components. The
// fixture registers the test classes first, because the reader finds classes by name. It also
// empties the log that the test controls share, so each test sees only its own entries.
class StoredDescription : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        Log().clear();
    }
};

TEST_F(StoredDescription, WritesOnlyWhatDiffersFromTheDefaults) {
    TestPanel form(nullptr);
    form.SetName("Form1");
    form.SetBounds(0, 0, 100, 80);
    form.SetColor(clBtnFace);
    auto* box = new TestBox(&form);
    box->SetName("Box1");
    box->SetParent(&form);
    box->SetBounds(1, 2, 30, 40);
    box->SetAngle(0.1L);
    box->SetEnabled(false);
    // Left and Top are written even when 0, and the name stands in the object line and not among
    // the properties. The box's untouched properties, such as its hint and anchors, do not appear.
    const std::string expected =
        "object Form1: TTestPanel\n"
        "  Left = 0\n"
        "  Top = 0\n"
        "  Width = 100\n"
        "  Height = 80\n"
        "  Color = clBtnFace\n"
        "  object Box1: TTestBox\n"
        "    Left = 1\n"
        "    Top = 2\n"
        "    Width = 30\n"
        "    Height = 40\n"
        "    Angle = 0.100000000000000000001\n"
        "    Enabled = False\n"
        "  end\n"
        "end\n";
    EXPECT_EQ(WriteComponent(form), expected); // Color follows the parent: not stored
}

TEST_F(StoredDescription, WriteThenReadGivesTheSameComponents) {
    TestPanel form(nullptr);
    form.SetName("Form1");
    form.SetBounds(0, 0, 100, 80);
    form.SetColor(static_cast<TColor>(0x00123456));
    // Events are stored by handler name, and the reader looks that name up in the root's table.
    // The copy below therefore needs its own entry before it is read.
    form.Handlers().Add("BoxClick", TNotifyEvent([](TObject*) {}));
    auto* panel = new TestPanel(&form);
    panel->SetName("Panel1");
    panel->SetParent(&form);
    panel->SetAlign(alLeft);
    panel->SetBounds(0, 0, 40, 80);
    panel->SetParentColor(true);
    for (const char* name : {"Box1", "Box2"}) {
        auto* box = new TestBox(&form);
        box->SetName(name);
        box->SetParent(panel);
    }
    auto* box = static_cast<TestBox*>(form.FindComponent("Box1"));
    // The quotes, the tab, the line break and the non-ASCII letter all need to survive the quoting
    // of strings.
    box->SetCaption("It's\tüber\n'quoted'");
    box->SetAngle(-725.000000000000000001L);
    box->SetAnchors(akRight | akBottom);
    box->SetCursor(crHandPoint);
    box->SetHint("A hint");
    box->SetConstraints({1, 2, 300, 400});
    box->SetShowHint(true);
    box->SetTag(-7);
    // Bind gives the event a name along with the function; the writer needs that name to store the
    // event.
    box->OnClick.Bind("BoxClick", [](TObject*) {});
    // Box1 was created first and so lies at index 0; this moves it to index 1, where the copy must
    // have it too.
    box->BringToFront(); // stacking order is kept

    const std::string text = WriteComponent(form);
    TestPanel copy(nullptr);
    copy.Handlers().Add("BoxClick", TNotifyEvent([](TObject*) {}));
    ReadRootComponent(text, copy);
    // Writing the copy again compares every stored property at once; the checks below cover what
    // equal texts would not show.
    EXPECT_EQ(WriteComponent(copy), text);
    auto* read = static_cast<TestBox*>(copy.FindComponent("Box1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), box->Caption());
    EXPECT_EQ(read->Angle(), box->Angle()); // bit for bit
    EXPECT_TRUE(static_cast<bool>(read->OnClick));
    EXPECT_EQ(read->Color(), static_cast<TColor>(0x00123456)); // through the panel's ParentColor
    EXPECT_EQ(read->Parent()->Controls(1), read);
    // The box is nested in the panel's text, but the panel is only its parent; the root owns it.
    EXPECT_EQ(read->Owner(), &copy);
}

// Both captions are logged before the first Loaded, so Loaded can rely on the whole tree being
// read. B lies inside P and comes after A, which gives the order A, B.
TEST_F(StoredDescription, PropertiesAreReadWhileLoadingThenLoadedRunsInReadingOrder) {
    const char* text = R"(object Form1: TTestPanel
  Width = 50
  object A: TTestBox
    Caption = 'a'
  end
  object P: TTestPanel
    object B: TTestBox
      Caption = 'b'
    end
  end
end
)";
    TestPanel form(nullptr);
    ReadRootComponent(text, form);
    EXPECT_EQ(Log(), (std::vector<std::string>{"caption A loading", "caption B loading", "loaded A", "loaded B"}));
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_FALSE(form.InState(csLoading));
    EXPECT_EQ(form.FindComponent("B")->Owner(), &form);
    EXPECT_EQ(static_cast<TControl*>(form.FindComponent("B"))->Parent(), form.FindComponent("P"));
}

// Assigning Color switches ParentColor off, so the stored ParentColor = True has to be applied
// last to win. A therefore ends up grey like the form, while B, with a colour only, stays red.
TEST_F(StoredDescription, ParentColorIsAppliedAfterTheControlsProperties) {
    const char* text = R"(object Form1: TTestPanel
  Color = clGray
  object A: TTestBox
    Color = clRed
    ParentColor = True
  end
  object B: TTestBox
    Color = clRed
  end
end
)";
    TestPanel form(nullptr);
    ReadRootComponent(text, form);
    EXPECT_EQ(static_cast<TControl*>(form.FindComponent("A"))->Color(), clGray);
    EXPECT_EQ(static_cast<TControl*>(form.FindComponent("B"))->Color(), clRed);
}

TEST_F(StoredDescription, ReadComponentCreatesTheRootByClassAndBindsEvents) {
    THandlerTable handlers;
    // Counted through a reference by the handler, which shows that the event read from the text
    // runs this very function.
    int clicks = 0;
    handlers.Add("Clicked", TNotifyEvent([&](TObject*) { ++clicks; }));
    auto c = ReadComponent("object X: TTestBox\n  OnClick = Clicked\nend\n", &handlers);
    auto* box = dynamic_cast<TestBox*>(c.get());
    ASSERT_NE(box, nullptr);
    // The description gives no size, and a click needs its release inside the box, so point 1,1
    // must lie within it.
    box->SetBounds(0, 0, 5, 5);
    box->HandleMouseDown(mbLeft, ssLeft, 1, 1);
    box->HandleMouseUp(mbLeft, 0, 1, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box->OnClick.HandlerName(), "Clicked");
    // Assigning a plain function drops the stored name, and the writer then leaves the event out
    // and does not write the old name.
    box->OnClick = [](TObject*) {}; // assigned in code: no name to store
    EXPECT_EQ(WriteComponent(*box).find("OnClick"), std::string::npos);
}

// TThing is not a registered class; parsing alone does not look classes up.
TEST_F(StoredDescription, TextFormReadsStringsNumbersSetsAndData) {
    const char* text = "object X: TThing // a comment\n"
                       "  S = 'It''s'#9'a' +\n    'b'#1080\n"
                       "  N = -$1F\n"
                       "  F = 1.5e+300\n"
                       "  Set = [a, b]\n"
                       "  Empty = []\n"
                       "  Data = {TBitmap\n    QUJD\n    RA==\n  }\n"
                       "end";
    const StoredObject o = ParseStoredText(text);
    ASSERT_EQ(o.properties.size(), 6u);
    // The pieces joined by + become one string: the doubled quote gives one quote, #9 a tab, and
    // #1080 the two UTF-8 bytes D0 B8.
    EXPECT_EQ(o.properties[0].value.text, "It's\tab\xD0\xB8");
    // Numbers keep their written form here, sign and hexadecimal prefix included.
    EXPECT_EQ(o.properties[1].value.text, "-$1F");
    EXPECT_EQ(o.properties[2].line, 5);
    EXPECT_EQ(o.properties[3].value.items, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(o.properties[4].value.items.empty());
    EXPECT_EQ(o.properties[5].value.typeName, "TBitmap");
    // The data is split over two lines; the break between them adds nothing to the bytes.
    EXPECT_EQ(o.properties[5].value.bytes, (std::vector<uint8_t>{'A', 'B', 'C', 'D'}));
    EXPECT_EQ(ParseStoredText(FormatStoredText(o)).properties[5].value.bytes, o.properties[5].value.bytes);
}

TEST_F(StoredDescription, PictureDataHoldingTwoSlashesRoundTripsByteForByte) {
    // 0xFF 0xFF 0xFF is "////" in base64: white pixels. Inside {...} it is data, not a comment.
    std::vector<uint8_t> bytes(5204);
    // Four bytes of every seven are 0xFF. The first three already form a whole base64 group, so
    // the text is certain to hold slashes.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 7 < 4 ? 0xFF : static_cast<uint8_t>(i);
    StoredObject o;
    o.className = "TThing";
    o.properties.push_back({"Data", StoredValue::Binary("TMetafile", bytes), 2});
    const std::string text = FormatStoredText(o);
    // Without two slashes in the text the round trip below would prove nothing about comments.
    ASSERT_NE(text.find("//"), std::string::npos);
    const StoredObject read = ParseStoredText(text);
    EXPECT_EQ(read.properties.at(0).value.bytes, bytes);
    EXPECT_EQ(FormatStoredText(read), text);

    const std::string oneLine = "object X: TThing\n  Data = {TBitmap ////QUJD//8=}\n  N = 1\nend";
    const StoredObject flat = ParseStoredText(oneLine);
    EXPECT_EQ(flat.properties.at(0).value.bytes, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 'A', 'B', 'C', 0xFF, 0xFF}));
    EXPECT_EQ(flat.properties.at(1).line, 3);
}

// One faulty description, with the part of the message that must appear in the error.
struct BadText {
    const char* what;
    const char* text;
    const char* message; // a part of the error's text
};

TEST_F(StoredDescription, BadDescriptionsGiveClearErrorsAndLeaveNothingBehind) {
    const BadText cases[] = {
        {"unknown class", "object F: TTestPanel\n  object A: TNoSuch\n  end\nend", "Line 2: Class TNoSuch not found"},
        {"unknown property", "object F: TTestPanel\n  object A: TTestBox\n    Colour = clRed\n  end\nend",
         "Line 3: Error reading A.Colour: Property Colour does not exist"},
        {"bad enum", "object F: TTestPanel\n  Align = alMiddle\nend", "Line 2: Error reading F.Align"},
        {"bad boolean", "object F: TTestPanel\n  Enabled = 1\nend", "expected True or False"},
        {"integer overflow", "object F: TTestPanel\n  Left = 99999999999\nend", "Line 2"},
        {"not finite", "object F: TTestPanel\n  object A: TTestBox\n    Angle = 1e99999\n  end\nend", "finite"},
        {"bad set element", "object F: TTestPanel\n  Anchors = [akLeft, akMiddle]\nend", "akMiddle"},
        {"unknown handler", "object F: TTestPanel\n  OnClick = Nowhere\nend", "Handler Nowhere not found"},
        {"wrong handler type", "object F: TTestPanel\n  OnClick = Moved\nend", "does not fit OnClick"},
        {"duplicate name", "object F: TTestPanel\n  object A: TTestBox\n  end\n  object a: TTestBox\n  end\nend",
         "Line 4: A component named a already exists"},
        {"missing end", "object F: TTestPanel\n  object A: TTestBox\n", "end missing"},
        {"open string", "object F: TTestPanel\n  Hint = 'abc\nend", "Line 2: string not closed"},
        {"bad data", "object F: TTestPanel\n  Hint = {TBitmap ab$c}\nend", "base64"},
        {"data for a string", "object F: TTestPanel\n  Hint = {TBitmap QUJD}\nend", "Error reading F.Hint"},
        {"text after end", "object F: TTestPanel\nend\nend", "text after the last end"},
        {"not an object", "Width = 3", "Line 1: expected object"},
        {"position that overflows with its size",
         "object F: TTestPanel\n  object A: TTestBox\n    Top = $7FFFFFFF\n    Height = 20\n  end\nend",
         "Line 3: Error reading A.Top"},
        {"position far to the left", "object F: TTestPanel\n  Left = -2147483648\nend", "Error reading F.Left"},
        {"negative size", "object F: TTestPanel\n  Width = -1\nend", "Error reading F.Width"},
        {"size beyond the limit", "object F: TTestPanel\n  Height = 16777216\nend", "Error reading F.Height"},
        {"constraint beyond the limit", "object F: TTestPanel\n  Constraints.MaxWidth = 2147483647\nend",
         "Error reading F.Constraints.MaxWidth"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.what);
        TestPanel form(nullptr);
        // The name Moved exists but belongs to a mouse-move handler, so giving it to OnClick fails
        // on the type and not on the lookup.
        form.Handlers().Add("Moved", TMouseMoveEvent([](TObject*, TShiftState, int32_t, int32_t) {}));
        try {
            ReadRootComponent(c.text, form);
            // Reached only when the read wrongly succeeds; the loop still goes on to the other
            // cases.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The form belongs to the caller and survives the failed read, but the children made
        // before the error must be removed from it.
        EXPECT_EQ(form.ComponentCount(), 0); // what the read made is gone again
        // The loading state must end on failure as well, or the form would go on holding back its
        // resize notifications.
        EXPECT_FALSE(form.InState(csLoading));
    }
}

TEST_F(StoredDescription, ManySiblingsAreReadAndCheckedUpToTheLimit) {
    std::string text = "object F: TTestPanel\n";
    for (int i = 0; i < 20000; ++i) text += "  object B" + std::to_string(i) + ": TTestBox\n  end\n";
    {
        TestPanel form(nullptr);
        ReadRootComponent(text + "end", form);
        EXPECT_EQ(form.ComponentCount(), 20000);
        EXPECT_NE(form.FindComponent("b19999"), nullptr);
    }
    {
        TestPanel form(nullptr);
        try {
            ReadRootComponent(text + "  object b7: TTestBox\n  end\nend", form);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "Line 40002: A component named b7 already exists");
        }
        EXPECT_EQ(form.ComponentCount(), 0);
    }
    std::string tooMany = "object F: TTestPanel\n";
    for (int i = 0; i < kMaxStoredObjects; ++i) tooMany += "object TTestBox end\n";
    try {
        // Only parsed, so no controls are created for these objects.
        ParseStoredText(tooMany + "end");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Line 100001: more than 100000 objects in one description");
    }
}

// Each line opens an object inside the one before, 10000 levels deep. The parser has to answer
// with EReadError and not use up the stack.
TEST_F(StoredDescription, DeepNestingIsRefusedNotRecursedInto) {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += "object TTestPanel\n";
    }
    EXPECT_THROW(ParseStoredText(text), EReadError);
}

} // namespace
} // namespace swivex::test
