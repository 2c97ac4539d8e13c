#include "app/verify.h"

#include <filesystem>
#include <ostream>

#include "recording/recording.h"
#include "rules/files.h"
#include "rules/printable.h"

namespace {

// Reads the recording at path for this data: 0, or the exit status with the reason said on err.
int openRecording(const std::string& path, Recording& rec, std::string& id, std::ostream& err) {
  std::string text;
  if (!readFile(path, text)) {
    std::error_code ec;
    err << "gloamreach: " << printable(path) << (std::filesystem::exists(path, ec) ? ": cannot be read\n" : ": no such file\n");
    return 2;
  }
  if (std::string why = readRecording(text, rec); !why.empty()) {
    err << "gloamreach: " << printable(path) << ": not a valid recording: " << printable(why) << "\n";
    return 2;
  }
  id = dataIdentity(".");
  if (rec.tower != id) {
    err << "gloamreach: " << printable(path) << ": recorded on a different tower (its data " << printable(rec.tower) << ", this data " << id
        << "); nothing was replayed\n";
    return 3;
  }
  return 0;
}

}  // namespace

int checkRecordingFile(const std::string& path, std::ostream& err) {
  Recording rec;
  std::string id, why;
  if (int status = openRecording(path, rec, id, err)) return status;
  World start;
  if (!startOf(rec, loadTower("."), start, why)) {
    err << "gloamreach: " << printable(path) << ": not a valid recording: " << printable(why) << "\n";
    return 2;
  }
  return 0;
}

int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err) {
  Recording rec;
  std::string id;
  if (int status = openRecording(path, rec, id, err)) return status;
  const Verdict v = verify(rec, loadTower("."), id);
  const Player& p = v.world.hero;
  out << "recording: " << path << " (" << rec.steps.size() << " steps, "
      << (rec.startSave.empty() ? "from New Game" : "from a save") << ", " << (rec.language ? "Chinese" : "English")
      << ")\n";
  if (!v.ok && v.failedStep == 0) {
    err << "gloamreach: " << printable(path) << ": " << printable(v.why) << "\n";
    return 1;
  }
  out << "floor " << p.nowf << ", cell (" << p.nowx << "," << p.nowy << ")\n";
  out << "hit points " << p.hp << ", attack " << p.calcAtk() << ", defence " << p.calcDef() << ", magic defence "
      << p.calcMag() << "\n";
  out << "keys yellow " << p.ykey << ", blue " << p.bkey << ", red " << p.rkey << ", green " << p.gkey << "\n";
  if (v.scoreCard || v.world.gameEnd) {
    const char* diff = p.gkey == 1 ? "Easy" : p.gkey == 2 ? "Normal" : "Very Easy";
    out << "score card: reached (difficulty " << diff << ", hit points " << p.hp << ", ending NE)\n";
  } else {
    out << "score card: not reached\n";
  }
  if (!v.ok) {
    err << "gloamreach: " << printable(path) << ": invalid at step " << v.failedStep << ": " << printable(v.why) << "\n";
    return 1;
  }
  out << "valid: all " << rec.steps.size() << " steps replay as recorded\n";
  return 0;
}
