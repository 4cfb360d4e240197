// A caption that does not fit is fitted with a handful of text layouts, at the size that
// trying each size downwards finds, through a check box read from a stored description (the
// one the fuzzer found took 31 s when every size was tried). Each measurement of the
// caption's width (QFontMetrics::horizontalAdvance, one text layout) reaches the counting
// definition below first.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <string>

#include <QCheckBox>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/widgets/check_box.h"
#include "platform/widgets/form.h"
#include "platform/widgets/register_widgets.h"
#include "platform/widgets/widget_control.h"

namespace {
QString gWatched;
int gLayouts = 0;
} // namespace

int QFontMetrics::horizontalAdvance(const QString& text, int len) const {
    using Real = int (*)(const QFontMetrics*, const QString&, int);
    static const Real real =
        reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "_ZNK12QFontMetrics17horizontalAdvanceERK7QStringi"));
    if (!gWatched.isEmpty() && text == gWatched) ++gLayouts;
    return real(this, text, len);
}

namespace swivex {
namespace {

constexpr int kStart = 80, kSmallest = 8; // Font.Height = -80; the check box's floor

int LinearFit(int start, int smallest, int room, const std::function<int(int)>& widthAt) {
    int size = start;
    while (size > smallest && widthAt(size) > room) --size;
    return size;
}

// The 227-byte description the fuzzer found (31 s to read), without and with word wrap.
std::string Description(bool wordWrap) {
    return std::string("object Form1: TForm\n  Font.Height = -80\n  object CheckBox1: TCheckBox\n"
                       "    Left = 8\n    Top = 8\n    Width = 120\n    Height = 40\n"
                       "    Caption = 'Draw the turned picture smoothly at every angle'\n") +
           (wordWrap ? "    WordWrap = True\n" : "") + "  end\nend\n";
}

TEST(CaptionFit, ASetCaptionMeasuresTheCaptionAHandfulOfTimesAtTheLinearSearchsSize) {
    const QString caption = QStringLiteral("Draw the turned picture smoothly at every angle");
    for (const bool wordWrap : {false, true}) {
        RegisterWidgetClasses();
        TForm form(nullptr);
        form.ReadDescription(Description(wordWrap));
        auto* box = dynamic_cast<TCheckBox*>(form.FindComponent("CheckBox1"));
        ASSERT_NE(box, nullptr);
        box->SetWordWrap(false);
        box->SetCaption("x");
        gWatched = caption;
        gLayouts = 0;
        box->SetCaption(caption.toStdString()); // one fitting from the full size
        const int layouts = gLayouts;
        gWatched.clear();
        EXPECT_LE(layouts, int(std::ceil(std::log2(kStart - kSmallest))) + 1) << "word wrap read " << wordWrap;
        QStyleOptionButton option;
        option.initFrom(box->Box());
        option.rect = QRect(0, 0, box->Width(), box->Height());
        const int room =
            box->Box()->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box->Box()).width() - 2;
        QFont font = DisplayQFont(box->Font());
        ASSERT_EQ(QFontInfo(font).pixelSize(), kStart);
        const int linear = LinearFit(kStart, kSmallest, room, [&](int pixels) {
            font.setPixelSize(pixels);
            return QFontMetrics(font).horizontalAdvance(caption);
        });
        EXPECT_LT(linear, kStart); // the case needs fitting
        EXPECT_EQ(QFontInfo(box->Box()->font()).pixelSize(), linear) << "word wrap read " << wordWrap;
    }
}

// Reading the whole description: the caption is measured a handful of times per fitting, a
// few fittings (Caption, then WordWrap and the bounds and font that follow), not once per size.
TEST(CaptionFit, ReadingTheFoundDescriptionMeasuresTheCaptionAHandfulOfTimes) {
    for (const bool wordWrap : {false, true}) {
        gWatched = QStringLiteral("Draw the turned picture smoothly at every angle");
        gLayouts = 0;
        {
            RegisterWidgetClasses();
            TForm form(nullptr);
            form.ReadDescription(Description(wordWrap));
        }
        const int layouts = gLayouts;
        gWatched.clear();
        EXPECT_LE(layouts, 3 * (int(std::ceil(std::log2(kStart - kSmallest))) + 1)) << "word wrap " << wordWrap;
    }
}

} // namespace
} // namespace swivex
