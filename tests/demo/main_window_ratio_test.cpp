// The demonstration window on a screen of device pixel ratio d (CTest runs this program at
// several): the picture area and the dial are painted at device resolution, the first
// picture by the exact rule at device size.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "control/swivex.h"
#include "demo/main_window.h"
#include "platform/application/format_settings.h"
#include "platform/widgets/check_box.h"
#include "platform/widgets/handled_call.h"
#include "platform/widgets/panel.h"
#include "tests/control/device_ratio_fixtures.h"

namespace swivex {
namespace {

class WindowAtRatio : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C", 1);
        RereadFormatSettings();
        RegisterDemoClasses();
        SetExceptionHandler([](const std::exception& e) { ADD_FAILURE() << e.what(); });
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        QCoreApplication::processEvents();
        ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    }
    void TearDown() override {
        SetExceptionHandler({});
        form.reset();
    }
    static QImage Painted(TPanel* panel) {
        panel->Invalidate();
        panel->Surface()->UpdateNow();
        return panel->Surface()->OffScreenImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm1> form;
    double ratio = 1;
};

TEST_F(WindowAtRatio, TheFirstPictureIsTheExactRuleAtDeviceSize) {
    const QSize device(test::RatioEdge(723, ratio), test::RatioEdge(652, ratio));
    for (const bool transparent : {true, false}) {
        form->CheckBox1->SetChecked(transparent);
        for (const long double angle : {0.0L, 30.0L, 137.5L, -200.25L}) {
            form->Swivex1->SetAngle(angle);
            const QImage area = Painted(form->Panel2);
            ASSERT_EQ(area.size(), device) << "ratio " << ratio;
            // The first picture lies on top: wherever it shows, its pixels are all there is.
            const QImage expected = test::ExpectedDevicePixels(*form->Swivex1, ratio, device);
            int compared = 0;
            for (int y = 0; y < device.height(); ++y) {
                for (int x = 0; x < device.width(); ++x) {
                    const QRgb e = expected.pixel(x, y);
                    if (qAlpha(e) == 0) continue;
                    ++compared;
                    ASSERT_EQ(area.pixel(x, y) & 0xFFFFFFu, e & 0xFFFFFFu)
                        << x << "," << y << " angle " << double(angle) << " ratio " << ratio
                        << (transparent ? " transparent" : " opaque");
                }
            }
            EXPECT_GT(compared, 100 * 100 * ratio * ratio);
        }
    }
}

// At an integer ratio above 1 a picture enlarged from the logical size would make every
// d x d block one colour; the dial's circle, needle and the turned picture are finer.
TEST_F(WindowAtRatio, DialAndPicturesAreFinerThanLogicalPixels) {
    const int d = static_cast<int>(ratio);
    if (ratio != d || d < 2) GTEST_SKIP() << "needs an integer ratio above 1, not " << ratio;
    form->Swivex1->SetAngle(33);
    for (TPanel* panel : {form->Panel2, form->Panel3}) {
        const QImage image = Painted(panel);
        int mixed = 0;
        for (int y = 0; y + d <= image.height(); y += d) {
            for (int x = 0; x + d <= image.width(); x += d) {
                const QRgb first = image.pixel(x, y);
                bool uniform = true;
                for (int j = 0; j < d && uniform; ++j) {
                    for (int i = 0; i < d && uniform; ++i) uniform = image.pixel(x + i, y + j) == first;
                }
                mixed += uniform ? 0 : 1;
            }
        }
        EXPECT_GT(mixed, 50) << "ratio " << ratio;
    }
}

} // namespace
} // namespace swivex
