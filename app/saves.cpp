#include "app/saves.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/towers.h"
#include "platform/files.h"
#include "platform/input.h"
#include "playerfiles/playerfiles.h"
#include "recording/recording.h"
#include "rules/files.h"
#include "rules/printable.h"

std::string newSavePath(const std::vector<std::string>& paths) {
  // The number is the length of the list, moved on past any name that is taken already.
  for (size_t n = paths.size();; ++n) {
    std::string p = "./save/save" + std::to_string(n) + ".sav";
    bool taken = std::filesystem::exists(p);
    for (const std::string& q : paths) taken = taken || q == p;
    if (!taken) return p;
  }
}

SlotInfo readSlot(const std::string& path) {
  SlotInfo s;
  s.path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return s;
  s.exists = true;
  std::string word;
  char c;
  while (in.get(c) && std::isspace((unsigned char)c)) {
  }
  if (in) {
    do {
      if (std::isspace((unsigned char)c)) break;
      if (c >= 0x21 && c <= 0x7E) word += c;
    } while (word.size() < 40 && in.get(c));
  }
  s.time = word;
  s.thumb = true;
  return s;
}

bool writeSaveFiles(const World& w, const std::string& path, const IMAGE& thumb, const std::string& recording) {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  // The thumbnail, the recording and the save are written together or not at all; the save goes in
  // last, so that a crash between the renames leaves the old save, which the loader then takes
  // with a recording that no longer ends on it (a new recording starts there).
  std::string png;
  const bool ok =
      imageToPng(&thumb, png) &&
      platform::writeFilesAtomic(
          {{path + ".png", png}, {path + ".rec", recording}, {path, writeSave(w, playerfiles::timeText(false))}});
  if (!ok) std::cerr << "gloamreach: could not save " << shownPath(path) << std::endl;
  return ok;
}

text::Message saveProblemText(const SaveProblem& p) {
  using text::msg;
  switch (p.kind) {
    case SaveProblem::None: return text::Message();
    case SaveProblem::Missing: return msg("slot.problem.missing");
    case SaveProblem::CutShort: return msg("slot.problem.cut_short", p.line);
    case SaveProblem::Damaged:
      return p.line > 0 ? msg("slot.problem.damaged_at", p.line) : msg("slot.problem.unreadable");
    case SaveProblem::Newer: return msg("slot.problem.newer");
    case SaveProblem::OtherTower:
      // The tower it was made on: its tag (none: the game's own), and its name once found.
      return msg("slot.problem.other_tower_named", towerMadeOn(p.tag, p.tower));
    case SaveProblem::OutOfRange: return msg("slot.problem.out_of_range", msg(p.field), p.value);
  }
  return text::Message();
}

void nameOtherTower(SaveProblem& p, const TowerPtr& inPlay) { p.tower = towerNameOfTag(p.tag, inPlay.get()); }

text::Message loadFailedText(const SaveProblem& p) { return text::msg("line.load_failed", saveProblemText(p)); }

void checkSlot(SlotInfo& slot, const TowerPtr& tower) {
  std::string bytes;
  if (!slot.exists) return;
  if (!readFile(slot.path, bytes)) {
    slot.problem.kind = SaveProblem::Damaged;
    slot.problem.detail = "cannot be read";
    return;
  }
  World w;
  slot.problem = loadSave(bytes, tower, w);
  if (slot.problem.kind == SaveProblem::OtherTower) nameOtherTower(slot.problem, tower);
  if (!slot.problem.ok()) return;
  slot.place = dstring(w.here().en, w.here().cn);
  slot.floor = w.floor;
  slot.hp = w.hero.hp;
  slot.atk = w.hero.calcAtk();
  slot.def = w.hero.calcDef();
  // The length of the game so far, from the recording kept beside the save.
  std::ifstream rec(slot.path + ".rec", std::ios::binary);
  if (!rec) return;
  RecordingReader reader([&rec](char* buf, size_t n) {
    rec.read(buf, std::streamsize(n));
    return size_t(rec.gcount());
  });
  Recording header;
  if (!reader.header(header)) return;
  Recording::Step step;
  while (reader.next(step)) {
  }
  if (reader.why().empty()) slot.steps = long(reader.steps());
}

text::Message slotStats(const SlotInfo& s) {
  if (s.steps < 0) return text::msg("slot.stats", s.hp, s.atk, s.def);
  if (s.steps == 1) return text::msg("slot.stats_one_move", s.hp, s.atk, s.def);
  return text::msg("slot.stats_moves", s.hp, s.atk, s.def, s.steps);
}

text::Message slotFloor(const SlotInfo& s) {
  return text::msg("slot.floor", s.floor, text::Arg::both(s.place.en, s.place.cn));
}
