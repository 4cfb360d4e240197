/*
 * Sorts the program's arguments into a help request, file names and at most one error text, and
 * builds the usage text. Parsing is a single pass from left to right that records a bad option
 * instead of throwing, so the caller has to look at help and error before it uses the files. The
 * files themselves are not touched here; whether one can be read shows when it is opened.
 */
#include "demo/command_line.h"

#include "platform/pictures/file_types.h"

namespace swivex {

namespace {

// Every extension the format registry lists, comma-separated.
std::string PictureKinds() {
    std::string kinds;
    for (const std::string& extension : PictureFileExtensions(GraphicFileFormats())) {
        kinds += (kinds.empty() ? "" : ", ") + extension;
    }
    return kinds;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "-h" || argument == "--help")) {
            line.help = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The first unknown option is the one reported; later ones do not replace it.
            if (line.error.empty()) line.error = "Unknown option " + argument;
        } else {
            // A lone "-" and an empty argument land here, too short for an option, as does "-h"
            // after "--".
            line.files.push_back(argument);
        }
    }
    // An unknown option's message takes precedence over the count.
    if (line.error.empty() && line.files.size() > 3) {
        line.error = "At most three files: the first picture, the second picture and the background";
    }
    return line;
}

std::string UsageText() {
    return "Usage: swivex-demo [FILE [FILE [FILE]]]\n"
           "Shows two pictures turning over a background.\n"
           "\n"
           "Each FILE opens as the Open... buttons open it: the first into the first picture\n"
           "(at angle 0), the second into the second picture, the third as the background.\n"
           "A file that cannot be read shows its message with the file's name, and the picture\n"
           "stays as it was.\n"
           "Picture files: " + PictureKinds() + ".\n"
           "Files can also be dropped on the window: on the pictures, into the picture the\n"
           "mouse turns; on the left column, into the first picture.\n"
           "\n"
           "  -h, --help  print this help and end\n"
           "  --          the arguments after it are file names\n";
}

} // namespace swivex
