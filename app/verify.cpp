/*
 * Checks a recording file against the tower in towerDir and reports the result as a VerifyStatus,
 * with a report on out and failures on err. verifyRecordingFile streams the file through a
 * RecordingReader fed by fread. It reads the header, opens the tower and compares data identities,
 * then builds the starting world with startOf and replays the steps with verify. The digest is
 * printed only after every step has been read. checkRecordingFile reads the whole file as text and
 * stops after startOf, so nothing is replayed. Both use recordedElsewhere for a recording made on
 * other data.
 */
#include "app/verify.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include "recording/recording.h"
#include "app/towers.h"
#include "rules/files.h"
#include "rules/printable.h"

namespace {

// Why a recording of other data is refused: the tower it was made on, named when it is another
// tower than this one (its save tag differs), and the two data identities.
std::string recordedElsewhere(const Recording& head, const Tower& tower) {
  // The base reason is always given; the other tower is named only when the save tags differ,
  // because an equal tag means the same tower with other data, which only the identities tell
  // apart.
  std::string why = "recorded on a different tower";
  if (head.towerTag != tower.saveTag)
    why += ", " + printable(towerMadeOn(head.towerTag, towerNameOfTag(head.towerTag, &tower)));
  return why + " (its data " + printable(head.tower) + ", this data " + tower.identity + "); nothing was replayed";
}

}  // namespace

int verifyRecordingFile(const std::string& path, std::ostream& out, std::ostream& err, bool newGameOnly,
                        const std::string& towerDir) {
  std::error_code ec;
  // A folder is refused by name before fopen is tried, so its report says what it is rather than
  // giving a read error.
  if (std::filesystem::is_directory(path, ec)) {
    err << "gloamreach: " << path << ": cannot be read: it is a folder\n";
    return VERIFY_NOT_RECORDING;
  }
  // The deleter closes the file on every return path below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    // errno from the failed fopen separates a missing file from any other failure.
    if (errno == ENOENT) err << "gloamreach: " << printable(path) << ": no such file\n";
    else err << "gloamreach: " << printable(path) << ": cannot be read: " << std::strerror(errno) << "\n";
    return VERIFY_NOT_RECORDING;
  }
  bool readError = false;
  // The reader pulls bytes through this callback; a zero-byte read with the stream's error flag
  // set marks readError, so notRecording reports an I/O failure instead of the reader's parse
  // reason.
  RecordingReader reader([&](char* buf, size_t n) {
    const size_t got = std::fread(buf, 1, n, file.get());
    if (got == 0 && std::ferror(file.get())) readError = true;
    return got;
  }, true);
  // Shared by a bad header, a read fault during replay and a parse error found while draining the
  // rest of the file; each case exits with status 2.
  auto notRecording = [&]() {
    if (readError) err << "gloamreach: " << path << ": cannot be read\n";
    else err << "gloamreach: " << path << ": not a valid recording: " << reader.why() << "\n";
    return VERIFY_NOT_RECORDING;
  };
  Recording head;
  if (!reader.header(head)) return notRecording();
  // The tower is opened only after the header has been read; openTower writes its own problem
  // lines to err, so a null result returns without another line.
  const TowerPtr tower = openTower(towerDir, ".", 0, err);
  if (!tower) return VERIFY_NOT_RECORDING;
  const std::string id = tower->identity;
  if (head.tower != id) {
    err << "gloamreach: " << path << ": " << recordedElsewhere(head, *tower) << "\n";
    return VERIFY_OTHER_TOWER;
  }
  const bool fromSave = !head.startSave.empty();
  // A non-empty startSave means the recording begins from a save; with newGameOnly it is refused
  // before any step is replayed.
  if (newGameOnly && fromSave) {
    err << "gloamreach: " << path << ": starts from a save, not from New Game; refused (--from-new-game)\n";
    return VERIFY_NOT_NEW_GAME;
  }
  World start;
  std::string why;
  out << "recording: " << path << " (" << reader.steps() << " steps, " << (fromSave ? "from a save" : "from New Game")
      << ", " << (head.language ? "Chinese" : "English") << ")\n";
  if (!startOf(head, tower, start, why)) {
    err << "gloamreach: " << path << ": " << why << "\n";
    return VERIFY_BAD_STEP;
  }
  const ReadVerdict v = verify(reader, head, tower, id);
  if (v.readFault) return notRecording();
  // A failure with step 0 is reported without a step number, and with no outcome and no digest.
  if (!v.ok && v.failedStep == 0) {
    err << "gloamreach: " << path << ": " << v.why << "\n";
    return VERIFY_BAD_STEP;
  }
  const Player& p = v.world.hero;
  auto floorName = [&](int f) {
    // Only a floor in [0, floorCount) is named; for example, f = -1 gives plain "floor -1".
    const std::string& name = f >= 0 && f < tower->floorCount ? tower->floors[size_t(f)].en : std::string();
    return "floor " + std::to_string(f) + (name.empty() ? "" : " (" + name + ")");
  };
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
    // The rest of the file is still read, in its one form, so that its digest can be given.
    Recording::Step s;
    while (reader.next(s)) {
    }
    // A parse error met while draining takes precedence over the step failure, so the exit status
    // is 2, not 1.
    if (!reader.why().empty()) return notRecording();
    err << "gloamreach: " << path << ": invalid at step " << v.failedStep << ": " << v.why << "\n";
    out << "digest: sha256 " << reader.digest() << "\n";
    return VERIFY_BAD_STEP;
  }
  out << "valid: all " << reader.steps() << " steps replay as recorded\n";
  // On failure the error_code overload returns an empty path, so the text then names no folder.
  const std::string tw = "the tower in " + std::filesystem::current_path(ec).string() +
                         " (data identity " + id + ")";
  if (fromSave)
    out << "proved: a climb from a save of " << floorName(start.hero.nowf) << " on " << tw
        << "; the save's own contents (the hero, the floors, the flags) are not proved\n";
  else
    out << "proved: a climb from New Game on " << tw << "\n";
  out << "digest: sha256 " << reader.digest() << "\n";
  return VERIFY_VALID;
}

// Uses the same checks as verifyRecordingFile up to the start, but a start that cannot be built is
// reported as not a valid recording (2), not as a bad step.
int checkRecordingFile(const std::string& path, std::ostream& err, const std::string& towerDir) {
  std::string text;
  Recording rec;
  if (!readFile(path, text)) {
    std::error_code ec;
    err << "gloamreach: " << printable(path)
        << (std::filesystem::exists(path, ec) ? ": cannot be read\n" : ": no such file\n");
    return VERIFY_NOT_RECORDING;
  }
  if (std::string why = readRecording(text, rec); !why.empty()) {
    err << "gloamreach: " << printable(path) << ": not a valid recording: " << printable(why) << "\n";
    return VERIFY_NOT_RECORDING;
  }
  const TowerPtr tower = openTower(towerDir, ".", 0, err);
  if (!tower) return VERIFY_NOT_RECORDING;
  if (rec.tower != tower->identity) {
    err << "gloamreach: " << printable(path) << ": " << recordedElsewhere(rec, *tower) << "\n";
    return VERIFY_OTHER_TOWER;
  }
  World start;
  std::string why;
  if (!startOf(rec, tower, start, why)) {
    err << "gloamreach: " << printable(path) << ": not a valid recording: " << printable(why) << "\n";
    return VERIFY_NOT_RECORDING;
  }
  // 0 is VERIFY_VALID.
  return 0;
}
