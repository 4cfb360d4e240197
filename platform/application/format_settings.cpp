#include "platform/application/format_settings.h"

#include <QLocale>

#include <cstdlib>
#include <optional>

namespace swivex {
namespace {

std::optional<std::string>& Cached() {
    static std::optional<std::string> separator;
    return separator;
}

// The numeric locale as the environment names it now. Qt reads the system locale once per
// process, so a later change is picked up here, in the order the C library uses.
QLocale CurrentNumericLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const QString name = QString::fromLocal8Bit(value).section('.', 0, 0).section('@', 0, 0);
        if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return QLocale::c();
        return QLocale(name);
    }
    return QLocale::system();
}

} // namespace

void RereadFormatSettings() {
    Cached() = CurrentNumericLocale().decimalPoint().toStdString();
}

const std::string& DecimalSeparator() {
    if (!Cached()) RereadFormatSettings();
    return *Cached();
}

} // namespace swivex
