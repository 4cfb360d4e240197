/*
 * Checks the conversions between TColor, the desktop palette and stored pixels. ColorToRGB
 * resolves system colours through the application's palette at each call and passes other values
 * through, while PixelFromColor and ColorFromPixel swap the red and blue bytes.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "platform/graphics/color.h"
#include "tests/platform/graphics/test_support.h"

namespace swivex {
namespace {

TEST(ColorToRGB, PlainAndSpecialValuesPassUnchanged) {
    const struct {
        TColor in;
    } cases[] = {{clBlack}, {clWhite}, {clRed}, {0x00332211}, {clNone}, {clDefault}, {0x02FFFFFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToRGB(c.in), c.in) << std::hex << c.in;
    }
}

TEST(ColorToRGB, SystemColoursFollowTheDesktopPalette) {
    // The palette belongs to the whole application, so it is put back at the end. The checks are
    // EXPECT, not ASSERT, so a failed one does not skip that.
    const QPalette saved = QGuiApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Button, QColor(0x11, 0x22, 0x33));
    p.setColor(QPalette::Active, QPalette::Base, QColor(0x44, 0x55, 0x66));
    p.setColor(QPalette::Active, QPalette::Text, QColor(0x01, 0x02, 0x03));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(0xA0, 0xB0, 0xC0));
    QGuiApplication::setPalette(p);
    // A TColor holds red in its lowest byte: QColor(0x11, 0x22, 0x33) becomes 0x332211.
    const struct {
        TColor in;
        TColor expected;
    } cases[] = {
        {clBtnFace, 0x332211}, {clWindow, 0x665544}, {clWindowText, 0x030201}, {clHighlight, 0xC0B0A0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToRGB(c.in), c.expected) << std::hex << c.in;
    }
    // A theme change shows at the next conversion.
    p.setColor(QPalette::Active, QPalette::Button, QColor(0x77, 0x88, 0x99));
    QGuiApplication::setPalette(p);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x998877);
    QGuiApplication::setPalette(saved);
}

TEST(ColorToRGB, EverySystemIndexGivesAPlainColour) {
    for (int index = 0; index < 256; ++index) {
        const TColor rgb = ColorToRGB(SystemColor(index));
        EXPECT_GE(rgb, 0) << index;
        EXPECT_LE(rgb, 0xFFFFFF) << index;
    }
    EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
}

TEST(PixelFromColor, SwapsRedAndBlueIntoStoredOrder) {
    EXPECT_EQ(PixelFromColor(0x00112233), 0x00332211u);
    // The fourth byte, 0xAB, is dropped on the way back to a colour.
    EXPECT_EQ(ColorFromPixel(0xAB332211u), 0x00112233);
}

} // namespace
} // namespace swivex
