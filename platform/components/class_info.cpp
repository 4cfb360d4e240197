/*
 * Looks up published properties and classes by name without regard to letter case. One shared map
 * holds pointers to class descriptions: RegisterClass puts them in and FindClass hands them back,
 * so a registered description must outlive its use. The property search covers one class's own
 * list, while the ancestry test follows the parent pointers.
 */
#include "platform/components/class_info.h"

#include <map>

#include "platform/components/identifier.h"
#include "platform/components/property_builders.h"

namespace swivex {

const PropertyInfo* TClassInfo::FindProperty(std::string_view propertyName) const {
    for (const PropertyInfo& p : properties) {
        if (SameIdentPath(p.name, propertyName)) {
            return &p;
        }
    }
    return nullptr;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
    // Starts at this class, so a class counts as inheriting from itself.
    for (const TClassInfo* c = this; c; c = c->parent) {
        if (SameIdent(c->name, className)) {
            return true;
        }
    }
    return false;
}

namespace {
struct LowerLess {
    bool operator()(const std::string& a, const std::string& b) const { return LowerKey(a) < LowerKey(b); }
    static std::string LowerKey(std::string s) {
        // Only A to Z fold, so TEdit and tedit share one entry.
        for (char& ch : s) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        return s;
    }
};

std::map<std::string, const TClassInfo*, LowerLess>& Registry() {
    static std::map<std::string, const TClassInfo*, LowerLess> registry;
    return registry;
}
} // namespace

void RegisterClass(const TClassInfo& info) {
    // Stores the address, not a copy; a repeated name replaces the pointer.
    Registry()[info.name] = &info;
}

const TClassInfo* FindClass(std::string_view className) {
    auto it = Registry().find(std::string(className));
    return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& TComponentClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i;
        i.name = "TComponent";
        i.properties.push_back(IntegerProperty<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag, 0));
        return i;
    }();
    return info;
}

} // namespace swivex
