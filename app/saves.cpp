#include "app/saves.h"

#include <filesystem>
#include <fstream>
#include <iostream>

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

dstring saveProblemText(const SaveProblem& p) {
  const std::string n = std::to_string(p.line), v = std::to_string(p.value);
  switch (p.kind) {
    case SaveProblem::None: return dstring();
    case SaveProblem::Missing: return dstring("the save file is missing", "存档文件不存在");
    case SaveProblem::CutShort: return dstring("cut short at line " + n, "存档在第 " + n + " 行被截断");
    case SaveProblem::Damaged:
      return p.line > 0 ? dstring("damaged at line " + n, "存档第 " + n + " 行已损坏")
                        : dstring("the file can't be read", "无法读取存档文件");
    case SaveProblem::Newer: return dstring("made by a newer version", "存档来自更新版本的游戏");
    case SaveProblem::OtherTower:
      return p.field.en.empty()
                 ? dstring("made on another tower", "存档来自另一座塔")
                 : dstring("made on another tower (" + p.field.en + ")", "存档来自另一座塔（" + p.field.cn + "）");
    case SaveProblem::OutOfRange:
      return dstring(p.field.en + " of " + v + " is out of range", "存档中的" + p.field.cn + "数值 " + v + " 超出范围");
  }
  return dstring();
}

dstring loadFailedText(const SaveProblem& p) {
  const dstring why = saveProblemText(p);
  return dstring("Couldn't load: " + why.en + ".", "读档失败：" + why.cn + "。");
}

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

dstring slotStats(const SlotInfo& s) {
  const std::string hp = std::to_string(s.hp), atk = std::to_string(s.atk), def = std::to_string(s.def);
  std::string en = "HP " + hp + "  Atk " + atk + "  Def " + def, cn = "生命 " + hp + "  攻击 " + atk + "  防御 " + def;
  if (s.steps >= 0) {
    const std::string n = std::to_string(s.steps);
    en += "  " + n + (s.steps == 1 ? " move" : " moves");
    cn += "  " + n + " 步";
  }
  return dstring(en, cn);
}

dstring slotFloor(const SlotInfo& s) {
  const std::string n = std::to_string(s.floor);
  return dstring("Floor " + n + ": " + s.place.en, "第 " + n + " 层：" + s.place.cn);
}
