/*
 * Computes SHA-256 digests in-process and uses them two ways: build hashes every regular file
 * under the named entries of a folder into one sorted line per file, and checkData reads such a
 * list back and compares each listed file's digest with the file on disk. sha256 runs compress
 * over each whole 64-byte block, then pads the tail into one or two final blocks. checkData stops
 * at the first malformed line and reports the list itself as damaged; otherwise it checks every
 * entry and names only the first bad file, with a count of the others. Whether a path's top folder
 * is a symlink decides whether a message asks the player to reinstall.
 */
#include "datacheck/manifest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace manifest {

namespace {

// Round constants: compress adds K[i] in round i, so the table must keep exactly this order.
constexpr std::array<uint32_t, 64> K = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right by n bits; n must lie in 1..31, since a shift by 32 is undefined for a 32-bit
// value, and every call here passes 2 to 25.
uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into the running state h: the block becomes 16 words, they are stretched
// to 64, then 64 rounds mix eight working words that are finally added back into h.
void compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
  uint32_t w[64];
  // Words are read big-endian: the bytes 01 02 03 04 give 0x01020304.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
           uint32_t(block[4 * i + 3]);
  // Each later word depends on four earlier ones, so the loop must run in increasing i.
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // k carries the eighth state word, because h already names the state array.
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[size_t(i)] + w[i];
    uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Every round shifts the working words down by one and feeds the two round sums into e and a;
    // these assignments read the old values, so their order matters.
    k = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
  }
  // Adding the block's result to the previous state is what chains one block into the next.
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// Reads the whole file as bytes; false when it cannot be opened or the stream went bad while
// copying. An empty file gives an empty out and true.
bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // Reaching the end sets eof and fail, which are normal here; only badbit means a read error.
  return !in.bad();
}

}  // namespace

// Whole blocks are hashed straight from the input; only the tail is copied.
std::string sha256(const std::string& bytes) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // Rounds the size down to a multiple of 64: 100 bytes give whole = 64 and a tail of 36.
  size_t whole = bytes.size() / 64 * 64;
  for (size_t i = 0; i < whole; i += 64) compress(h, data + i);
  // The tail, the 0x80 marker and the length in bits fill one or two last blocks.
  unsigned char last[128] = {};
  // The tail is always shorter than 64, so the 128-byte buffer holds it plus the marker and the
  // length.
  size_t rest = bytes.size() - whole;
  std::copy(data + whole, data + bytes.size(), last);
  last[rest] = 0x80;
  // The length needs the last 8 bytes of a block after the marker: a tail of 36 puts the marker at
  // 36 and the length in bytes 56..63 of one block, while a tail of 56 or more spills into a
  // second block, length in bytes 120..127.
  size_t blocks = rest < 56 ? 1 : 2;
  uint64_t bits = uint64_t(bytes.size()) * 8;
  // The bit count goes in big-endian: i = 0 writes the lowest byte at the very end of the last
  // block.
  for (int i = 0; i < 8; ++i) last[blocks * 64 - 1 - size_t(i)] = (unsigned char)(bits >> (8 * i));
  for (size_t b = 0; b < blocks; ++b) compress(h, last + 64 * b);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Each of the 8 state words gives 8 hex digits, most significant first, so the result is always
  // 64 lower-case characters.
  for (uint32_t v : h)
    for (int s = 28; s >= 0; s -= 4) out += hex[(v >> s) & 15];
  return out;
}

// Each entry of folders is relative to dir and is either one file, kept as named, or a folder
// walked recursively; every path is stored relative to dir with forward slashes. Fails at the
// first missing entry, listing error or unreadable file.
bool build(const std::string& dir, const std::vector<std::string>& folders, std::string& text, std::string& error) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // A single file (one of the tower's own) is listed as it is.
    if (fs::is_regular_file(fs::path(dir) / folder, ec)) {
      paths.push_back(folder);
      continue;
    }
    if (!fs::is_directory(fs::path(dir) / folder, ec)) {
      error = "no folder " + folder;
      return false;
    }
    // increment(ec) keeps errors out of exceptions; the loop stops at the first one, and the check
    // below reports it. Links to folders are not followed with the iterator's default options.
    for (fs::recursive_directory_iterator it(fs::path(dir) / folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) paths.push_back(it->path().lexically_relative(dir).generic_string());
    if (ec) {
      error = "cannot list " + folder + ": " + ec.message();
      return false;
    }
  }
  // Sorting makes the text independent of the order the file system lists files in. A path reached
  // twice (named as a file and inside a listed folder) stays twice.
  std::sort(paths.begin(), paths.end());
  text.clear();
  for (const std::string& p : paths) {
    std::string bytes;
    if (!readFile(fs::path(dir) / p, bytes)) {
      error = "cannot read " + p;
      return false;
    }
    // Two spaces after the digest, the layout checkData expects at positions 64 and 65.
    text += sha256(bytes) + "  " + p + "\n";
  }
  return true;
}

}  // namespace manifest

namespace {

// Installed data reaches the play folder through links (the player's folder links the installed
// folders); a file reached through one is the installation's, which only reinstalling mends. Any
// other is the player's own or a tower designer's, named where it is.
bool installed(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  // Only the first component counts: for "monsters/a.png" the test is whether dir/monsters is a
  // symlink.
  const fs::path top = *fs::path(name).begin();
  return fs::is_symlink(dir / top, ec);
}

// The file as the player can find it: through the links, in full.
std::string shown(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  // weakly_canonical resolves links and dots as far as the path exists; on an error it returns an
  // empty path, and the plain joined path is shown instead.
  fs::path p = fs::weakly_canonical(fs::absolute(dir / name, ec), ec);
  if (p.empty()) p = dir / name;
  return p.string();
}

// A path for the terminal: control bytes are written as \xNN, never echoed as they are.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // Bytes from 0x80 up pass through, so UTF-8 names stay readable; a newline becomes \x0a.
    if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// A manifest entry names a file inside the data folder: relative, no "..", no odd bytes.
bool insideName(const std::string& p) {
  // Absolute paths, empty names and names over 255 bytes are refused.
  if (p.empty() || p.size() > 255 || p[0] == '/') return false;
  for (unsigned char c : p)
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  // Tested per component: "a/../b" and "./a" are refused, while a file named "a..b" is allowed.
  for (const auto& part : fs::path(p))
    if (part == ".." || part == ".") return false;
  return true;
}

bool isHex64(const std::string& s) {
  // Lower-case digits only, as sha256 above writes them; an upper-case digest fails the line.
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// No manifest means ok with a warning; an unreadable or malformed manifest, or one with no
// entries, is not ok; otherwise every entry is hashed and the first failing file is reported.
DataCheck checkData(const std::string& dir) {
  const fs::path listPath = fs::path(dir) / manifest::FILE_NAME;
  std::error_code ec;
  // An error while testing for existence counts as no manifest.
  if (!fs::exists(listPath, ec))
    return {true, "gloamreach: the data folder " + printable(shown(dir, ".")) + " has no " + manifest::FILE_NAME +
                      "; its files are played as they are, unchecked"};
  // The reinstall hint is added only when the manifest itself is reached through a link.
  const std::string mend = installed(dir, manifest::FILE_NAME) ? "; please reinstall Gloamreach" : "";
  std::ifstream in(listPath, std::ios::binary);
  if (!in) return {false, "gloamreach: the data folder's list of files " + printable(shown(dir, manifest::FILE_NAME)) +
                              " cannot be read" + mend};
  // bad and why keep the first failing entry only; badCount counts them all.
  std::string line, bad, why;
  int badCount = 0, entries = 0;
  bool readable = true;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A line is 64 digest characters, two spaces, then the name from position 66; a line of 66
    // characters or fewer has no name.
    const std::string sum = line.substr(0, 64), name = line.size() > 66 ? line.substr(66) : "";
    // One malformed line ends the reading, and the whole manifest is then reported damaged,
    // whatever the entries before it gave.
    if (line.size() <= 66 || line.compare(64, 2, "  ") != 0 || !isHex64(sum) || !insideName(name)) {
      readable = false;
      break;
    }
    ++entries;
    const fs::path file = fs::path(dir) / name;
    std::string problem;
    // is_regular_file follows links, so a link to a file passes; a folder or anything else in the
    // entry's place counts as missing.
    if (!fs::is_regular_file(file, ec)) {
      problem = "is missing";
    } else if (std::ifstream f(file, std::ios::binary); !f) {
      problem = "cannot be read";
    } else {
      std::ostringstream ss;
      ss << f.rdbuf();
      // After a full read eof is set and good is false, which is fine; failure without eof means
      // the read broke off.
      if (!f.good() && !f.eof()) problem = "cannot be read";
      else if (manifest::sha256(ss.str()) != sum) problem = "is damaged";
    }
    if (problem.empty()) continue;
    // Only the first failure is kept for the message; later ones just raise the count.
    if (badCount++ == 0) bad = name, why = problem;
  }
  // A manifest of nothing but blank lines has no entries and is reported damaged.
  if (!readable || entries == 0)
    return {false, "gloamreach: the data folder's list of files " + printable(shown(dir, manifest::FILE_NAME)) +
                       " is damaged" + mend};
  if (badCount == 0) return {true, ""};
  // Three bad files give " (and 2 more)".
  const std::string more = badCount > 1 ? " (and " + std::to_string(badCount - 1) + " more)" : "";
  // The wording (reinstall, or the file and the manifest it was checked against) follows the first
  // bad file only.
  if (installed(dir, bad))
    return {false, "gloamreach: the game's data file " + printable(shown(dir, bad)) + " " + why + more +
                       "; please reinstall Gloamreach"};
  return {false, "gloamreach: the data file " + printable(shown(dir, bad)) + " " + why + more + " (checked against " +
                     printable(shown(dir, manifest::FILE_NAME)) + ")"};
}
