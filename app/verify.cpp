#include "app/verify.h"

#include <ostream>

#include "recording/recording.h"
#include "app/towers.h"
#include "rules/files.h"

int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err, const std::string& towerDir) {
  std::string text;
  Recording rec;
  if (!readFile(path, text)) {
    err << "gloamreach: " << path << ": cannot be read\n";
    return 2;
  }
  if (std::string why = readRecording(text, rec); !why.empty()) {
    err << "gloamreach: " << path << ": not a valid recording: " << why << "\n";
    return 2;
  }
  const TowerPtr tower = openTower(towerDir, ".", 0, err);
  if (!tower) return 2;
  const std::string id = tower->identity;
  if (rec.tower != id) {
    err << "gloamreach: " << path << ": recorded on a different tower (its data " << rec.tower << ", this data " << id
        << "); nothing was replayed\n";
    return 3;
  }
  const Verdict v = verify(rec, tower, id);
  const Player& p = v.world.hero;
  out << "recording: " << path << " (" << rec.steps.size() << " steps, "
      << (rec.startSave.empty() ? "from New Game" : "from a save") << ", " << (rec.language ? "Chinese" : "English")
      << ")\n";
  if (!v.ok && v.failedStep == 0) {
    err << "gloamreach: " << path << ": " << v.why << "\n";
    return 1;
  }
  out << "floor " << p.nowf << ", cell (" << p.nowx << "," << p.nowy << ")\n";
  out << "hit points " << p.hp << ", attack " << p.calcAtk() << ", defence " << p.calcDef() << ", magic defence "
      << p.calcMag() << "\n";
  out << "keys yellow " << p.ykey << ", blue " << p.bkey << ", red " << p.rkey << ", green " << p.gkey << "\n";
  if (v.scoreCard || v.world.gameEnd) {
    const std::string diff = difficultyOf(*tower, p).en;
    out << "score card: reached (difficulty " << diff << ", hit points " << p.hp << ", ending " << tower->ending.cn << ")\n";
  } else {
    out << "score card: not reached\n";
  }
  if (!v.ok) {
    err << "gloamreach: " << path << ": invalid at step " << v.failedStep << ": " << v.why << "\n";
    return 1;
  }
  out << "valid: all " << rec.steps.size() << " steps replay as recorded\n";
  return 0;
}
