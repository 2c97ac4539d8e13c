#pragma once
// Text from a file or the command line made fit for one line of a message on the terminal.
#include <string>

// Control characters, and bytes that are not part of a whole UTF-8 character, are written as \xNN;
// everything else is kept as it is.
std::string printable(const std::string& text);
// A file's name for a message: in full (with its folder, from the working directory) and printable.
std::string shownPath(const std::string& path);
