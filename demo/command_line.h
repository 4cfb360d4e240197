#pragma once
// The program's command line: picture files to open, or a request for help.

#include <string>
#include <vector>

namespace swivex {

struct CommandLine {
    bool help = false;              // -h or --help: print UsageText() and end
    std::vector<std::string> files; // in order: first picture, second picture, background
    std::string error;              // an option we do not know, or too many files
};

// Reads the arguments after the program's name (Qt's own options already taken out).
// "--" ends the options, so a file named "-x" can be given after it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints, with every picture kind the format registry lists.
std::string UsageText();

} // namespace swivex
