#pragma once
// swivex-viewer --turn: a picture read, turned as the widget shows it at full size, and
// written, with no window (a QApplication on any platform, offscreen will do).

#include <QImage>
#include <QString>

#include <optional>

#include "viewer_options.h"

struct TurnOutcome {
    int exitCode = 0; // 0 done; 2 a file could not be read or written, or the request cannot be met
    QString message;  // what went wrong, naming the file; empty when done
    QString printed;  // what the command says when done: the angle that levelled the picture
};

// Reads request.input, turns it (nearest, or smooth, cropped or whole; by the angle given, or
// by the one LevelAngle finds in the picture) and writes it to request.output whole or not at
// all; OUT stays as it was on any failure.
TurnOutcome RunTurn(const TurnRequest& request);

// The angle (degrees, counter-clockwise) that levels picture by its own edges (LevelAngle);
// nothing when no straight edge stands out.
std::optional<double> LevelAngleOf(const QImage& picture);
