/*
 * Checks, compares and folds names byte by byte with ASCII tests of its own, so the results do not
 * change with the process's locale.
 */
#include "platform/components/identifier.h"

namespace swivex {

namespace {
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

bool IsValidIdent(std::string_view text) {
    // Edit1 passes; an empty name, 1Edit and Font.Name do not.
    if (text.empty() || !IsAlpha(text.front())) {
        return false;
    }
    for (char c : text) {
        if (!IsAlpha(c) && !IsDigit(c)) {
            return false;
        }
    }
    return true;
}

bool SameIdent(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string FoldedIdent(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = Lower(c);
    return folded;
}

// A dot folds to itself, so font.name matches Font.Name.
bool SameIdentPath(std::string_view a, std::string_view b) { return SameIdent(a, b); }

} // namespace swivex
