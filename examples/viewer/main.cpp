// swivex-viewer [picture]: open a picture, turn it with a slider, a spin box, the mouse, the
// wheel or the keys, try the display flags, and save the turned picture.
// swivex-viewer --turn DEGREES IN OUT: write the turned picture without a window.
#include <QApplication>

#include <cstdio>
#include <vector>

#include "turn_command.h"
#include "viewer_options.h"
#include "viewer_window.h"

namespace {

QStringList ArgumentsAfterProgram(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

int Refuse(const QString& message, bool withUsage) {
    std::fprintf(stderr, "swivex-viewer: %s\n%s", message.toLocal8Bit().constData(),
                 withUsage ? ("\n" + ViewerUsage()).toLocal8Bit().constData() : "");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Help needs no screen: asked for before anything connects to one.
    const ViewerOptions early = ParseViewerArguments(ArgumentsAfterProgram(argc, argv));
    if (early.help) {
        std::fputs(ViewerUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Nor does turning without a window: its mistakes are told before anything starts, and it
    // runs on the offscreen platform whatever the environment names. (A window's options are
    // checked once Qt has taken its own out of them.)
    if (early.turn && !early.error.isEmpty()) {
        return Refuse(early.error, true);
    }
    std::vector<char*> args(argv, argv + argc);
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    if (early.turn) {
        args.insert(args.begin() + 1, {platformOption, offscreen});
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication app(count, args.data()); // takes Qt's own options out of the arguments
    const ViewerOptions options = ParseViewerArguments(ArgumentsAfterProgram(count, args.data()));
    if (!options.error.isEmpty()) {
        return Refuse(options.error, true);
    }
    if (options.turn) {
        const TurnOutcome outcome = RunTurn(*options.turn);
        if (outcome.exitCode == 0 && !outcome.printed.isEmpty()) {
            std::printf("%s\n", qPrintable(outcome.printed));
        }
        return outcome.exitCode == 0 ? 0 : Refuse(outcome.message, false);
    }
    ViewerWindow window;
    window.show();
    if (!options.file.isEmpty()) {
        window.openFile(options.file);
    }
    return QApplication::exec();
}
