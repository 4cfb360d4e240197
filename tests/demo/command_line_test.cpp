// The demo's command line: files in order, help, "--", and what it refuses.
#include <gtest/gtest.h>

#include "demo/command_line.h"
#include "platform/pictures/file_types.h"

namespace swivex {
namespace {

// An error does not excuse the file list: four names must report an error and still come back, all
// four in order.
TEST(CommandLine, FilesHelpAndErrors) {
    using Args = std::vector<std::string>;
    const struct {
        Args arguments;
        bool help;
        // After "--" even -h counts as a file; a lone - is one with or without it.
        Args files;
        // Only the presence of an error text is compared, not its wording.
        bool error;
    } cases[] = {
        {{}, false, {}, false},
        {{"a.png"}, false, {"a.png"}, false},
        {{"a.png", "b.svg", "c.jpg"}, false, {"a.png", "b.svg", "c.jpg"}, false},
        {{"a.png", "b.svg", "c.jpg", "d.bmp"}, false, {"a.png", "b.svg", "c.jpg", "d.bmp"}, true},
        {{"--help"}, true, {}, false},
        {{"a.png", "-h"}, true, {"a.png"}, false},
        {{"--", "-h", "-"}, false, {"-h", "-"}, false},
        {{"-"}, false, {"-"}, false},
        {{"--size=3"}, false, {}, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // With no arguments there is no element 0 to read, so the label stays empty.
        const std::string first = c.arguments.empty() ? "" : c.arguments[0];
        EXPECT_EQ(line.help, c.help) << first;
        EXPECT_EQ(line.files, c.files) << first;
        EXPECT_EQ(!line.error.empty(), c.error) << first;
    }
}

TEST(CommandLine, HelpNamesTheFormatsAndBothWaysToOpen) {
    const std::string text = UsageText();
    for (const char* part : {"swivex-demo [FILE [FILE [FILE]]]", "png", "gif", "webp", "tiff", "svg", "dropped", "--help"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Every kind the registry lists, as the open dialog lists them.
    std::string kinds;
    for (const std::string& extension : PictureFileExtensions(GraphicFileFormats())) {
        // An empty string marks the first round: extensions a and b give "Picture files: a, b".
        kinds += (kinds.empty() ? "Picture files: " : ", ") + extension;
    }
    // The full stop and line break pin the list's end, so an extra kind after the last fails.
    EXPECT_NE(text.find(kinds + ".\n"), std::string::npos) << text;
}

} // namespace
} // namespace swivex
