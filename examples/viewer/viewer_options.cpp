/*
 * Reads the viewer's arguments in one pass and judges them together afterwards. Options fill a
 * local TurnRequest while other arguments gather in a list of files; what the files mean is
 * settled only after the loop, since --turn may stand behind them. An error does not stop the
 * pass: the first message is kept and reading goes on, so the caller learns of help and turn even
 * beside an error.
 */
#include "viewer_options.h"

#include <charconv>
#include <cmath>
#include <string>

#include "widget/swivex_widget.h"

namespace {

// A finite number of degrees in the C locale's form, at the control's full precision; nothing
// for anything else. Not strtold: a Qt application has set the user's locale by now.
std::optional<long double> DegreesOf(const QString& text) {
    const std::string s = text.toStdString();
    long double value = 0;
    // from_chars accepts a leading minus but no plus, so a plus is stepped over. A lone "+" is
    // left in place and then fails to parse.
    const char* begin = s.data() + (s.size() > 1 && s[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), value);
    // The number must reach the end of the text: "30deg" stops after 30 and is refused. "inf" and
    // "nan" do parse, so isfinite has to turn them away; a value too large for the type comes back
    // as an error.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// toInt takes the text only as a whole, so "80.5" and an empty value are refused just like -1 or
// 101.
std::optional<int> QualityOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= 100 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

ViewerOptions ParseViewerArguments(const QStringList& arguments) {
    ViewerOptions options;
    auto fail = [&options](const QString& message) {
        // A later complaint is often only a result of the first, so the first one stands.
        if (options.error.isEmpty()) options.error = message;
    };
    TurnRequest turn;
    bool turning = false, cropOrSmooth = false, quality = false;
    bool optionsEnd = false;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" is too short to be an option and counts as a file name. After "--" everything
        // does, even a second "--".
        if (optionsEnd || argument.size() < 2 || !argument.startsWith(u'-')) {
            files << argument;
            continue;
        }
        // Split at the first "=": "--quality=80" gives the name "--quality" and the value "80".
        // Options without a value are compared by the whole argument below, so "--crop=1" ends up
        // as an unknown option.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        // The value of an option that takes one: joined by "=", or the next argument.
        auto value = [&]() -> std::optional<QString> {
            if (equals >= 0) return argument.mid(equals + 1);
            // Stepping i here keeps the loop from reading the value again as an argument of its
            // own. The value is taken whatever it begins with, which is what lets "--turn -12.5"
            // work.
            if (i + 1 < arguments.size()) return arguments[++i];
            fail(name + QStringLiteral(" needs a value"));
            return std::nullopt;
        };
        if (argument == u"--") {
            optionsEnd = true;
        } else if (argument == u"-h" || argument == u"--help") {
            options.help = true;
        } else if (name == u"--turn") {
            turning = true;
            options.turn = turn; // known even when its value is wrong: no window is wanted
            if (const auto v = value()) {
                if (*v == u"level") {
                    turn.level = true;
                } else if (const auto degrees = DegreesOf(*v)) {
                    turn.degrees = *degrees;
                } else {
                    fail(QStringLiteral("--turn takes a number of degrees or \"level\", not \"%1\"").arg(*v));
                }
            }
        } else if (argument == u"--crop" || argument == u"--smooth") {
            (argument == u"--crop" ? turn.crop : turn.smooth) = true;
            cropOrSmooth = true;
        } else if (name == u"--quality") {
            quality = true;
            if (const auto v = value()) {
                if (const auto q = QualityOf(*v)) {
                    turn.quality = *q;
                } else {
                    fail(QStringLiteral("--quality takes a whole number from 0 to 100, not \"%1\"").arg(*v));
                }
            }
        } else {
            fail(QStringLiteral("Unknown option ") + argument);
        }
    }
    if (turning) {
        // Exactly two names, in order: the picture read, then the file written. With any other
        // number both stay empty and the error is set.
        if (files.size() == 2) {
            turn.input = files[0];
            turn.output = files[1];
        } else {
            fail(QStringLiteral("--turn needs a picture to read and a file to write: %1 given").arg(files.size()));
        }
        // Set even after an error, so that the caller knows a run without a window was asked for
        // and can report the error that way.
        options.turn = turn;
    } else {
        // These options change only what --turn writes; without it they would be silently ignored,
        // so they are refused.
        if (cropOrSmooth || quality) {
            fail(QStringLiteral("--crop, --smooth and --quality go with --turn"));
        }
        if (!files.isEmpty()) {
            // The first name is kept even when there are too many; the error below tells the
            // caller about the rest.
            options.file = files[0];
        }
        if (files.size() > 1) {
            fail(QStringLiteral("One picture at a time: %1 files were given").arg(files.size()));
        }
    }
    return options;
}

// The list of picture kinds is filled in from the widget's own suffixes, so it follows what the
// widget reads. The JPEG quality of 92 is typed into the text and has to be changed together with
// the default in TurnRequest.
QString ViewerUsage() {
    return QStringLiteral("Usage: swivex-viewer [OPTION]... [--] [PICTURE]\n"
                          "  or:  swivex-viewer --turn DEGREES|level [--crop] [--smooth] [--quality N] IN OUT\n"
                          "Shows a picture turned by any angle, or writes it turned without a window.\n"
                          "\n"
                          "Picture files: %1.\n"
                          "\n"
                          "  -h, --help         print this help and end\n"
                          "  --turn DEGREES     write IN turned by DEGREES (counter-clockwise) to OUT,\n"
                          "                     a .png (alpha kept, corners see-through) or .jpg/.jpeg\n"
                          "                     (corners white), and end; no display is needed\n"
                          "  --turn level       turn by the angle that levels the picture (prints it)\n"
                          "  --crop             keep only the largest upright rectangle inside the turned\n"
                          "                     picture, in the picture's proportions\n"
                          "  --smooth           average the picture under each pixel instead of the\n"
                          "                     exact nearest pixel\n"
                          "  --quality N        JPEG quality, 0 to 100 (92)\n"
                          "  --                 the arguments after it are file names\n"
                          "\n"
                          "Exit status: 0 when done, 2 for a bad option or a file that cannot be read\n"
                          "or written (OUT is then left as it was).\n"
                          "\n"
                          "In the window: Ctrl+O opens, Ctrl+S saves the turned picture as PNG or JPEG;\n"
                          "the mouse wheel, + and - turn it, Ctrl+L and Ctrl+R a quarter turn, Home\n"
                          "back to upright; drag the picture round its centre to turn it by hand.\n")
        .arg(SwivexWidget::pictureFileSuffixes().join(QStringLiteral(", ")));
}
