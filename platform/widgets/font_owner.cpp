#include "platform/widgets/font_owner.h"

#include <QFont>
#include <QFontDatabase>

#include "platform/components/win_control.h"

namespace swivex {

const TFont& FontOwner::Font() const {
    if (parentFont_) {
        if (const auto* parent = dynamic_cast<const FontOwner*>(FontControl().Parent())) {
            return parent->Font();
        }
    }
    return font_;
}

void FontOwner::OwnFont() {
    if (parentFont_) {
        font_ = Font(); // start from what was shown
        parentFont_ = false;
    }
}

void FontOwner::SetParentFont(bool parentFont) {
    if (parentFont == parentFont_) return;
    if (!parentFont) font_ = Font();
    parentFont_ = parentFont;
    NotifyFontChanged();
}

void FontOwner::NotifyFontChanged() {
    FontChanged();
    if (const auto* parent = dynamic_cast<const TWinControl*>(&FontControl())) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* child = dynamic_cast<FontOwner*>(parent->Controls(i));
            if (child && child->ParentFont()) child->NotifyFontChanged();
        }
    }
}

TFont DisplayFont(const TFont& font) {
    static const QString fallback = QStringLiteral("DejaVu Sans");
    TFont shown = font;
    if (!QFontDatabase::hasFamily(QString::fromStdString(font.Name()))) {
        shown.SetName(fallback.toStdString());
    }
    return shown;
}

QFont DisplayQFont(const TFont& font) {
    return DisplayFont(font).ToQFont();
}

} // namespace swivex
