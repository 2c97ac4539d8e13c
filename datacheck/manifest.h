#pragma once
// The data manifest: one line per shipped data file, "<sha-256 in hex>  <path in the data folder>",
// the same lines `sha256sum` writes, so a packager can also check a folder with `sha256sum -c`.
// The build writes it into the data folder; the game checks the folder against it at start.
#include <string>
#include <vector>

namespace manifest {

// The manifest's file name in the data folder.
inline const std::string FILE_NAME = "manifest.sha256";

// The SHA-256 of bytes, as 64 lower-case hex digits.
std::string sha256(const std::string& bytes);

// The manifest of every regular file under the given folders of dir, sorted by path; false
// (with the reason in error) when a folder is missing or a file cannot be read.
bool build(const std::string& dir, const std::vector<std::string>& folders, std::string& text, std::string& error);

}  // namespace manifest

// What the start of play learns about a data folder.
struct DataCheck {
  bool ok = true;       // false: stop before the window opens and show message
  std::string message;  // empty when there is nothing to say; one line otherwise
};

// Checks the data folder dir against its manifest. A folder without a manifest is played as it
// is, with one warning line; with a manifest, a missing or changed file (or a damaged manifest)
// is not ok, and the message names the file and asks the player to reinstall.
DataCheck checkData(const std::string& dir);
