// The full stop the default error handler adds to a message.
#include <gtest/gtest.h>

#include "platform/application/error_text.h"

namespace swivex {
namespace {

TEST(ErrorText, AddsAFullStopToTheFirstLineOnlyAfterCharactersSortingAboveIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Bitmap image is not valid", "Bitmap image is not valid."},
        {"JPEG error #42", "JPEG error #42."},
        {"Unknown picture file extension (.txt)", "Unknown picture file extension (.txt)"},
        {"Cannot open file \"/x\". No such file or directory.",
         "Cannot open file \"/x\". No such file or directory."},
        {"ends with a dash -", "ends with a dash -"},
        {"ends with a slash /", "ends with a slash /."},
        {"ends with a blank ", "ends with a blank "},
        {"\u041E\u0448\u0438\u0431\u043A\u0430", "\u041E\u0448\u0438\u0431\u043A\u0430."},
        {"", ""},
        // A file named on the second line: the sentence above it ends, the name is kept.
        {"Bitmap image is not valid\n/tmp/a.bmp", "Bitmap image is not valid.\n/tmp/a.bmp"},
        {"Unknown picture file extension (.txt)\n/tmp/notes.txt", "Unknown picture file extension (.txt)\n/tmp/notes.txt"},
        {"\n/tmp/a.bmp", "\n/tmp/a.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorTextWithFullStop(c.message), c.shown);
}

} // namespace
} // namespace swivex
