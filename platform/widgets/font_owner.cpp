#include "platform/widgets/font_owner.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <string>
#include <unordered_map>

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

namespace {

// Asking the font database runs fontconfig's substitution rules, which costs more than
// painting a label; captions repaint many times a second while a picture turns.
bool HasFamily(const std::string& name) {
    static std::unordered_map<std::string, bool> known;
    static const bool watching = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { known.clear(); });
            return true;
        }
        return false;
    }();
    if (!watching) return QFontDatabase::hasFamily(QString::fromStdString(name));
    const auto found = known.find(name);
    if (found != known.end()) return found->second;
    const bool has = QFontDatabase::hasFamily(QString::fromStdString(name));
    known.emplace(name, has);
    return has;
}

} // namespace

TFont DisplayFont(const TFont& font) {
    // The condensed face fits captions laid out for a narrower bitmap font.
    static const std::string fallback =
        HasFamily("DejaVu Sans Condensed") ? "DejaVu Sans Condensed" : "DejaVu Sans";
    TFont shown = font;
    if (!HasFamily(font.Name())) {
        shown.SetName(fallback);
    }
    return shown;
}

QFont DisplayQFont(const TFont& font) {
    return DisplayFont(font).ToQFont();
}

} // namespace swivex
