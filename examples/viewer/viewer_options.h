#pragma once
// The viewer's command line: one picture to open, a request for help, or a picture to turn
// and write without a window.

#include <QString>
#include <QStringList>

#include <optional>

// --turn DEGREES|level [--crop] [--smooth] [--quality N] IN OUT
struct TurnRequest {
    bool level = false;      // "level": the angle found in the picture itself
    long double degrees = 0; // counter-clockwise, as the control counts
    bool crop = false;       // only the largest upright rectangle inside the turned picture
    bool smooth = false;     // the smooth turn instead of the exact nearest-pixel one
    int quality = 92;        // JPEG quality, 0 to 100
    QString input, output;
};

struct ViewerOptions {
    bool help = false;               // -h or --help: print ViewerUsage() and end
    QString file;                    // the picture to open; empty for none
    std::optional<TurnRequest> turn; // set by --turn, even when something else is wrong
    QString error;                   // an option we do not know or cannot read, or files amiss
};

// Reads the arguments after the program's name (Qt's own options already taken out).
// "--" ends the options, so a file named "-x" or "--help" can be given after it. An option's
// value follows it ("--turn 30", also "--turn -12.5") or is joined by "=" ("--quality=80").
ViewerOptions ParseViewerArguments(const QStringList& arguments);

// What --help prints, with every picture kind the widget reads.
QString ViewerUsage();
