// A form that holds the widget with preset properties, compiled by uic, builds the widget
// with those properties, and a picture chosen in Designer from a resource shows turned.
#include <gtest/gtest.h>

#include "tests/widget/designer_form_pixels.h"
#include "ui_swivex_form.h"
#include "ui_swivex_pixmap_form.h"
#include "widget/swivex_widget.h"

namespace {

TEST(DesignerForm, SetsThePropertiesSavedInTheForm) {
    QWidget form;
    Ui::SwivexForm ui;
    ui.setupUi(&form);
    SwivexWidget* w = ui.swivex;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->angle(), 30.5);
    EXPECT_TRUE(w->stretch());
    EXPECT_TRUE(w->proportional());
    EXPECT_TRUE(w->center());
    EXPECT_FALSE(w->uniqueSize());
    EXPECT_TRUE(w->transparent());
    EXPECT_TRUE(w->smooth());
    EXPECT_EQ(w->backgroundColor(), QColor(255, 128, 0));
    EXPECT_TRUE(w->interactive());
}

TEST(DesignerForm, ShowsThePixmapSavedInTheFormTurned) {
    QWidget form;
    Ui::SwivexPixmapForm ui;
    ui.setupUi(&form);
    swivex::test::ExpectTheFormsPixmapShownTurned(*ui.swivex, swivex::test::Designing::No);
}

} // namespace
