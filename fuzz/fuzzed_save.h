#pragma once
// What the fuzz targets that start from a save share: a new game on the empty tower, and the fuzzed
// bytes read as a save into a world.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/empty_tower.h"
#include "rules/files.h"

// The world of a new game on the empty tower, made once.
inline const World& freshGame() {
  static const World fresh = newGame(emptyTower(), 0);
  return fresh;
}

// The fuzzed bytes as the text of a save file.
inline std::string fuzzedBytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Reads a save's text into w on the empty tower: the reader's complaint, or "" when it took it.
inline std::string readFuzzedSave(const std::string& bytes, World& w) { return readSave(bytes, emptyTower(), w); }
