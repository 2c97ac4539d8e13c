#pragma once
// Names in save files: one whitespace-free word each.
#include <string>

// Every blank becomes "_"; the empty name becomes "_".
std::string getrar(std::string s);
// "_" alone becomes the empty name; every other "_" a blank.
std::string derar(std::string s);
// Writes text to path through a temporary file renamed into place; false when it failed.
bool writeFileAtomic(const std::string& path, const std::string& text);
