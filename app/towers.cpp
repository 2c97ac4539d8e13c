#include "app/towers.h"

#include <cstdlib>
#include <filesystem>

#include "rules/files.h"
#include "text/message.h"

TowerPtr openTower(const std::string& dir, const std::string& assets, int language, std::ostream& err) {
  std::vector<TowerProblem> problems;
  TowerPtr tower = readTower(dir, problems, assets);
  for (const TowerProblem& p : problems) err << "gloamreach: " << problemLine(p, language) << "\n";
  if (problems.size() >= MAX_TOWER_PROBLEMS)
    err << "gloamreach: " << text::Voice::of(language)("cmdline.too_many_problems") << "\n";
  return tower;
}

std::string problemLine(const TowerProblem& p, int language) {
  return p.where() + ": " + text::Voice::of(language)(text::msgBoth(p.say, p.args));
}

namespace {

// The name and tag of the tower in dir, from its tower.txt; false when it names none.
bool nameOf(const std::filesystem::path& dir, dstring& name, std::string& tag) {
  std::string bytes;
  return readFile((dir / "tower.txt").string(), bytes) && readTowerName(bytes, name, tag);
}

}  // namespace

dstring towerNameOfTag(const std::string& tag, const Tower* inPlay) {
  namespace fs = std::filesystem;
  dstring name;
  std::string found;
  if (tag.empty()) return nameOf(".", name, found) && found.empty() ? name : dstring();
  // The folders that hold towers: the player's own (in the play folder; a tower other than the
  // game's own is played from towers-played/NAME-CHECK inside it), the game's data's (the
  // variable the start command sets) and the one the tower in play came from.
  std::error_code ec;
  std::vector<fs::path> places{"towers"};
  if (fs::current_path(ec).parent_path().filename() == "towers-played") places.push_back("../../towers");
  if (const char* data = std::getenv("GLOAMREACH_DATA_DIR"); data && *data) places.push_back(fs::path(data) / "towers");
  if (inPlay && !inPlay->dir.empty()) places.push_back(fs::path(inPlay->dir).parent_path());
  for (const fs::path& place : places)
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec))
      if (nameOf(it->path(), name, found) && found == tag) return name;
  return dstring();
}

text::Message towerMadeOn(const std::string& tag, const dstring& name) {
  using text::msg;
  // A name says it all (the tag is for the error stream): short enough for a slot of the load menu.
  if (!name.empty()) return text::Message::both(name.en, name.cn);
  return tag.empty() ? msg("tower.game_own") : msg("tower.tagged", tag);
}

text::Message recordedOnOtherTower(const std::string& recordingTag, const Tower& inPlay) {
  if (recordingTag == inPlay.saveTag) return text::Message();
  return text::msg("recording.other_tower", towerMadeOn(recordingTag, towerNameOfTag(recordingTag, &inPlay)));
}
