#pragma once
// Every game is recorded as the commands the rules received, with a check of the world after each,
// so that a recording replays to exactly the same game, and proves it. The same record gives undo.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/step.h"
#include "rules/world.h"

struct Recording {
  std::string tower;      // the identity of the data it was played on (maps and scenes)
  // The save tag of the tower it was played on (empty: the game's own tower, which has none), so
  // that another tower can say which tower it was. Written only when there is one: a recording of
  // the game's own tower reads and is written as it always was.
  std::string towerTag;
  int language = 0;
  std::string startSave;  // the save the game was loaded from; empty: New Game
  struct Step {
    Command command;
    uint32_t check = 0;   // the world's hash after the command
  };
  std::vector<Step> steps;
};

// A recording as text: a header, the starting save (if any), then one command a line. This is its
// one form: every file the game writes is in it, and the readers take nothing else.
std::string writeRecording(const Recording& r);
// Reads a recording; an empty string on success, otherwise what is wrong and on which line.
std::string readRecording(const std::string& text, Recording& out);

// The limits of a recording file, far beyond real play (a command every fifth of a second for a
// hundred hours is under two million): its steps, and its starting save's lines and bytes.
constexpr size_t RECORDING_MAX_STEPS = 2'000'000;
constexpr size_t RECORDING_MAX_SAVE_LINES = 100'000;
constexpr size_t RECORDING_MAX_SAVE_BYTES = size_t(4) << 20;

// Reads a recording as it goes, in memory bounded whatever the file's size: the header and the
// starting save first, then one step at a time. Every line must be exactly as writeRecording()
// writes it; anything else stops the reading with its line and what was expected there.
class RecordingReader {
 public:
  // Fills buf with up to n bytes of the file; 0 at its end.
  using Source = std::function<size_t(char* buf, size_t n)>;
  // With withDigest, every byte read goes into a SHA-256 as well (see digest()).
  explicit RecordingReader(Source source, bool withDigest = false);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  // The tower, language and starting save into out (its steps are left alone); false with why().
  bool header(Recording& out);
  size_t steps() const { return count_; }
  // The next step: true; false after the last one, once the end mark closes the file (why() is
  // empty), or at a fault (why() says it).
  bool next(Recording::Step& s);
  const std::string& why() const { return why_; }
  // The SHA-256 of every byte read (in hex; empty when not asked for): of the whole file, once
  // next() has returned false with no fault. A file is read only in its one form, so this names
  // the recorded game.
  std::string digest() const;

 private:
  bool line(std::string_view& out, size_t max, const char* expected);
  bool fail(const std::string& expected, std::string_view found);
  Source source_;
  std::string buf_;
  size_t at_ = 0, lineNo_ = 0, count_ = 0, done_ = 0;
  bool eof_ = false, closed_ = false;
  std::string why_;
  struct Digest;
  Digest* digest_;
};

// The short name of a command in recordings ("Move 1", "SceneEnd", ...) and back.
std::string commandText(const Command& c);
bool commandFromText(std::string_view text, Command& out);

// The world a recording starts from; false (with why) when its starting save cannot be read.
bool startOf(const Recording& r, const TowerPtr& tower, World& w, std::string& why);

// Replays a recording on the rules alone, as fast as they go.
struct Verdict {
  bool ok = false;
  size_t failedStep = 0;  // 1-based; 0 when the start itself failed
  std::string why;
  World world;            // where the replay stopped
  bool scoreCard = false; // the game reached the score card
};
// With history, the replay is also kept there, step by step, for undo.
class History;
Verdict verify(const Recording& r, const TowerPtr& tower, const std::string& towerId, History* history = nullptr);
// The same as the recording is read, its header already read into head: the steps are replayed one
// by one and never held. A fault in the file ends it with readFault set (and reader.why()).
struct ReadVerdict : Verdict {
  bool readFault = false;
};
ReadVerdict verify(RecordingReader& reader, const Recording& head, const TowerPtr& tower,
                   const std::string& towerId);

// A game's recording with checkpoints, for undo: the world can be rebuilt after any command.
class History {
 public:
  // Starts afresh from a world (New Game or a load), recorded as such.
  void begin(const World& start, const std::string& tower, int language, const std::string& startSave);
  // Notes a command the rules took, with the world after it.
  void add(const Command& c, const World& after);
  // Takes back the last command the player gave (with the scene cues that followed it); the world
  // as it was before it, or false when nothing is left to take back.
  bool undo(World& w, Command* undone = nullptr);
  // Gives again the command the last undo took back (and its scene cues), until a new command is
  // added: the world as it was after it, the command and the events it brought; false when there
  // is nothing to give again.
  bool redo(World& w, Command* redone = nullptr, Events* events = nullptr);
  bool canRedo() const { return !redo_.empty(); }
  const Recording& recording() const { return rec_; }
  size_t bytes() const;  // memory held by the checkpoints and the steps

 private:
  Recording rec_;
  World start_;
  struct Checkpoint {
    size_t at;  // after this many steps
    World world;
  };
  std::vector<Checkpoint> checkpoints_;
  size_t every_ = 64;  // steps between checkpoints; doubles when there are too many
  // What undo took back, the latest last: each a command with its scene cues.
  std::vector<std::vector<Recording::Step>> redo_;
  void record(const Command& c, const World& after);
};
