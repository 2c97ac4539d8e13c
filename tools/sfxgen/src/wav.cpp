/*
 * Writes and reads 16-bit mono PCM WAV data in little-endian byte order. encodeWav emits a 44-byte
 * header and then the samples; decodeWav walks the RIFF chunks, requires a matching fmt chunk
 * before data, and stops at the first data chunk.
 */
#include "wav.h"

#include <cstring>

namespace sfx {
namespace {

// Little-endian: low byte first.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + i]);
  return v;
}
uint16_t get16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

}  // namespace

std::string encodeWav(const std::vector<int16_t>& samples, int rate) {
  std::string s;
  uint32_t data = uint32_t(samples.size() * 2);
  s += "RIFF";
  // Bytes after the 8-byte RIFF header: "WAVE", the 24-byte fmt chunk and the data header make 36;
  // 100 samples give 236.
  put32(s, 36 + data);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, uint32_t(rate));
  // Bytes per second, then 2 bytes per frame.
  put32(s, uint32_t(rate) * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, data);
  for (int16_t v : samples) put16(s, uint16_t(v));
  return s;
}

bool decodeWav(const std::string& b, std::vector<int16_t>& samples, int& rate) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  bool fmt = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    uint32_t len = get32(b, at + 4);
    size_t body = at + 8;
    // Written as a subtraction so a huge length cannot overflow; body is within the buffer because
    // at + 8 fits.
    if (len > b.size() - body) return false;
    if (id == "fmt ") {
      // Format 1, one channel, 16 bits; any rate is accepted.
      if (len < 16 || get16(b, body) != 1 || get16(b, body + 2) != 1 || get16(b, body + 14) != 16) return false;
      rate = int(get32(b, body + 4));
      fmt = true;
    } else if (id == "data") {
      if (!fmt) return false;
      samples.resize(len / 2);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(get16(b, body + 2 * i));
      return true;
    }
    // Chunks are padded to an even length.
    at = body + len + (len & 1);
  }
  return false;
}

}  // namespace sfx
