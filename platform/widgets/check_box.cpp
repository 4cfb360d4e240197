#include "platform/widgets/check_box.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/widgets/accessible_graphic.h"
#include "platform/widgets/caption_wrap.h"
#include "platform/widgets/font_owner.h"
#include "platform/widgets/font_properties.h"
#include "platform/widgets/handled_call.h"

namespace swivex {

namespace {
// Captions are never shrunk below this, readable or not.
constexpr int kSmallestCaptionPixels = 8;
} // namespace

TCheckBox::TCheckBox(TComponent* owner) : TWidgetControl(owner) {
    auto* box = new QCheckBox;
    box->setFocusPolicy(Qt::StrongFocus);
    // Any change the box makes itself: a click, Space, or a screen reader's toggle action
    // (which toggles without a click). Our own changes show with the box's signals blocked.
    QObject::connect(box, &QCheckBox::stateChanged, [this](int state) {
        state_ = state == Qt::Checked ? cbChecked : state == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
        CallHandled([this] { Click(); });
    });
    SetWidget(box);
    SetBounds(0, 0, 97, 17);
}

QCheckBox* TCheckBox::Box() const { return static_cast<QCheckBox*>(Widget()); }

void TCheckBox::SetState(TCheckBoxState state) {
    if (state == state_) return;
    state_ = state;
    ShowState();
    if (!InState(csLoading)) Click();
}

void TCheckBox::ShowState() {
    if (!Box()) return;
    const QSignalBlocker quiet(Box());
    Box()->setTristate(state_ == cbGrayed);
    Box()->setCheckState(state_ == cbChecked ? Qt::Checked : state_ == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    ShowCaption();
}

void TCheckBox::SetWordWrap(bool on) {
    wordWrap_ = on;
    ShowCaption();
}

void TCheckBox::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    TWidgetControl::SetBounds(left, top, width, height);
    ShowCaption();
}

void TCheckBox::FontChanged() {
    TWidgetControl::FontChanged();
    ShowCaption();
}

void TCheckBox::ShowCaption() {
    if (!Box()) return;
    QString text = QString::fromStdString(caption_);
    if (!wordWrap_) {
        // The substitute face runs wider than the one the sizes were laid out for: a caption
        // that would be cut is shown at the largest smaller pixel size at which it fits,
        // keeping a pixel free on each side for the focus frame.
        QFont font = DisplayQFont(Font());
        QStyleOptionButton option;
        option.initFrom(Box());
        option.rect = QRect(0, 0, Width(), Height());
        const int room =
            Box()->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, Box()).width() - 2;
        const int start = QFontInfo(font).pixelSize();
        const int size = LargestFittingPixelSize(start, kSmallestCaptionPixels, room, [&](int pixels) {
            QFont sized = font;
            sized.setPixelSize(pixels);
            return QFontMetrics(sized).horizontalAdvance(text);
        });
        if (size != start) {
            font.setPixelSize(size);
        }
        Box()->setFont(font);
    } else {
        // Wrapped captions keep the full size, also when the caption was shrunk before word
        // wrap was switched on (a stored description sets Caption before WordWrap).
        Box()->setFont(DisplayQFont(Font()));
        const QStyle* style = Box()->style();
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Box()) +
                              style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Box());
        text = WrapCaption(text, QFontMetrics(Box()->font()), Width() - indicator);
    }
    Box()->setText(text);
    // Said as the caption reads, not as wrapped, and without its accelerator mark.
    Box()->setAccessibleName(AccessibleCaption(QString::fromStdString(caption_)));
}

namespace {
constexpr const char* kStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
}

const TClassInfo& TCheckBoxClassInfo() {
    static const TClassInfo info = [] {
        using C = TCheckBox;
        TClassInfo i;
        i.name = "TCheckBox";
        i.parent = &TWidgetControlClassInfo();
        i.create = [](TComponent* owner) -> TComponent* { return new TCheckBox(owner); };
        auto& p = i.properties;
        p = PublishedControlProperties({"Anchors", "Color", "Constraints", "Enabled", "ParentColor",
                                        "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "OnClick",
                                        "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        p.push_back(StringProperty<C>("Caption", &C::Caption, &C::SetCaption, "TCaption"));
        p.push_back(BooleanProperty<C>("Checked", &C::Checked, &C::SetChecked, false));
        AddFontProperties<C>(p);
        p.push_back(EnumProperty<C, TCheckBoxState>("State", "TCheckBoxState", kStateNames, &C::State,
                                                    &C::SetState, cbUnchecked));
        AddTabOrderProperty(p);
        p.push_back(BooleanProperty<C>("WordWrap", &C::WordWrap, &C::SetWordWrap, false));
        return i;
    }();
    return info;
}

const TClassInfo& TCheckBox::ClassInfo() const { return TCheckBoxClassInfo(); }

} // namespace swivex
