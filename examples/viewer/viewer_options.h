#pragma once
// The viewer's command line: one picture to open, or a request for help.

#include <QString>
#include <QStringList>

struct ViewerOptions {
    bool help = false; // -h or --help: print ViewerUsage() and end
    QString file;      // the picture to open; empty for none
    QString error;     // an option we do not know, or more than one file
};

// Reads the arguments after the program's name (Qt's own options already taken out).
// "--" ends the options, so a file named "-x" or "--help" can be given after it.
ViewerOptions ParseViewerArguments(const QStringList& arguments);

// What --help prints, with every picture kind the widget reads.
QString ViewerUsage();
