#include "viewer_options.h"

#include "widget/swivex_widget.h"

ViewerOptions ParseViewerArguments(const QStringList& arguments) {
    ViewerOptions options;
    bool optionsEnd = false;
    int files = 0;
    for (const QString& argument : arguments) {
        if (!optionsEnd && argument == u"--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == u"-h" || argument == u"--help")) {
            options.help = true;
        } else if (!optionsEnd && argument.size() > 1 && argument.startsWith(u'-')) {
            if (options.error.isEmpty()) options.error = QStringLiteral("Unknown option ") + argument;
        } else if (++files == 1) {
            options.file = argument;
        }
    }
    if (options.error.isEmpty() && files > 1) {
        options.error = QStringLiteral("One picture at a time: %1 files were given").arg(files);
    }
    return options;
}

QString ViewerUsage() {
    return QStringLiteral("Usage: swivex-viewer [OPTION]... [--] [PICTURE]\n"
                          "Shows a picture turned by any angle.\n"
                          "\n"
                          "Picture files: %1.\n"
                          "\n"
                          "  -h, --help  print this help and end\n"
                          "  --          the argument after it is a file name\n"
                          "\n"
                          "In the window: Ctrl+O opens, Ctrl+S saves the turned picture as PNG or JPEG;\n"
                          "the mouse wheel, + and - turn it, Ctrl+L and Ctrl+R a quarter turn, Home\n"
                          "back to upright; drag the picture round its centre to turn it by hand.\n")
        .arg(SwivexWidget::pictureFileSuffixes().join(QStringLiteral(", ")));
}
