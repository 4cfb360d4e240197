// swivex-viewer [picture]: open a picture, turn it with a slider, a spin box, the mouse, the
// wheel or the keys, try the display flags, and save the turned picture.
#include <QApplication>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    // Help needs no screen: asked for before anything connects to one.
    if (ParseViewerArguments(ArgumentsAfterProgram(argc, argv)).help) {
        std::fputs(ViewerUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv); // takes Qt's own options out of argv
    const ViewerOptions options = ParseViewerArguments(ArgumentsAfterProgram(argc, argv));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "swivex-viewer: %s\n\n%s", options.error.toLocal8Bit().constData(),
                     ViewerUsage().toLocal8Bit().constData());
        return 2;
    }
    ViewerWindow window;
    window.show();
    if (!options.file.isEmpty()) {
        window.openFile(options.file);
    }
    return QApplication::exec();
}
