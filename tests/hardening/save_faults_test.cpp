// Saves against faults: a saving process killed at random moments, and a full file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/graphics.h"
#include "rules/files.h"
#include "tests/support/tower.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using testfiles::slurp;

int temporariesIn(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += platform::isTemporaryName(e.path().filename().string());
  return n;
}

// Runs the saver on dir, kills it after delayUs, and returns what it printed.
std::string runAndKill(const fs::path& dir, useconds_t delayUs, int& status) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(SAVE_LOOP, SAVE_LOOP, GLOAMREACH_RUN_DIR, dir.c_str(), (char*)nullptr);
    _exit(127);
  }
  close(out[1]);
  usleep(delayUs);
  kill(pid, SIGKILL);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  waitpid(pid, &status, 0);
  return text;
}

// The serial number of the last save the saver said it made, 0 when none.
int lastSaved(const std::string& text) {
  size_t at = text.rfind("saved ");
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
}

// The previous save always loads complete: a save that reads back and writes out the same bytes.
TEST(SaveFaults, KilledSaverAlwaysLeavesACompleteSave) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("killed_saver_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto tower = loadTower(GLOAMREACH_RUN_DIR);
  const unsigned seed = std::random_device{}();
  std::printf("kill seed %u\n", seed);
  std::mt19937 rng(seed);
  const int kKills = 60;
  int reported = 0, leftTemporaries = 0, saves = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round) + ", seed " + std::to_string(seed));
    int status = 0;
    const std::string said = runAndKill(dir, useconds_t(rng() % 500000), status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself: " << said;
    const int last = lastSaved(said);
    if (last > 0) reported = last;
    saves += int(std::count(said.begin(), said.end(), '\n'));
    leftTemporaries += temporariesIn(dir) > 0;
    if (reported == 0) continue;
    std::string bytes;
    ASSERT_TRUE(readFile((dir / "quicksave.sav").string(), bytes));
    World w;
    ASSERT_EQ(readSave(bytes, tower, w), "");
    EXPECT_EQ(writeSave(w, saveTime(bytes)), bytes);
    // Every save it reported is on the disk; at most one more got there before the kill.
    EXPECT_GE(w.hero.hp, reported);
    EXPECT_LE(w.hero.hp, reported + 1);
    reported = w.hero.hp;
    const std::string png = slurp(dir / "quicksave.sav.png");
    ASSERT_GT(png.size(), 20u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    EXPECT_EQ(png.compare(png.size() - 8, 8, std::string("IEND\xae\x42\x60\x82", 8)), 0);
  }
  // The next start removes what the last kill left.
  int status = 0;
  runAndKill(dir, 0, status);
  std::printf("%d kills, %d saves made, %d kills left a temporary file\n", kKills, saves, leftTemporaries);
  EXPECT_GT(saves, 0);
  fs::remove_all(dir);
}

// Mounts a small tmpfs for the test and takes it away after.
class FullFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a full file system needs root to mount a small tmpfs; not tested";
    char tmpl[] = "/tmp/gloam_full_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    if (mount("tmpfs", tmpl, "tmpfs", 0, "size=1m") != 0) {
      std::string why = std::strerror(errno);
      fs::remove(dir);
      dir.clear();
      GTEST_SKIP() << "cannot mount a tmpfs here (" << why << "); not tested";
    }
  }
  void TearDown() override {
    if (dir.empty()) return;
    umount2(dir.c_str(), MNT_DETACH);
    fs::remove(dir);
  }
  std::string dir;
};

// Every refused save leaves the old save and thumbnail byte for byte, and nothing beside them.
TEST_F(FullFileSystem, EveryRefusedSaveKeepsTheOldFiles) {
  World w = newGame(loadTower(GLOAMREACH_RUN_DIR), 0);
  IMAGE thumb(160, 120);
  auto save = [&] {
    w.hero.hp += 1;
    for (size_t i = 0; i < size_t(160) * 120; ++i) thumb.pixels()[i] = uint32_t((i + w.hero.hp) * 2654435761u) & 0xFFFFFF;
    std::string png;
    EXPECT_TRUE(imageToPng(&thumb, png));
    const std::string path = dir + "/quicksave.sav";
    return platform::writeFilesAtomic({{path + ".png", png}, {path, writeSave(w, "t")}});
  };
  ASSERT_TRUE(save());
  const std::string sav = slurp(dir + "/quicksave.sav"), png = slurp(dir + "/quicksave.sav.png");
  // Fill the rest of the file system.
  const std::string filler = dir + "/filler";
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  off_t full = 0;
  while (write(fd, block.data(), block.size()) == ssize_t(block.size())) full += off_t(block.size());
  const off_t page = 4096, pngPages = off_t(png.size() + page - 1) / page;
  const off_t bothPages = pngPages + off_t(sav.size() + page - 1) / page;
  // Room for nothing, for part of the thumbnail (written first), for the thumbnail but not the
  // save, for all but the save's last page.
  for (off_t room : {off_t(0), page, pngPages * page / 2, (pngPages + 1) * page, (bothPages - 1) * page}) {
    SCOPED_TRACE("room " + std::to_string(room));
    ASSERT_EQ(ftruncate(fd, full - room), 0);
    EXPECT_FALSE(save());
    EXPECT_EQ(slurp(dir + "/quicksave.sav"), sav);
    EXPECT_EQ(slurp(dir + "/quicksave.sav.png"), png);
    EXPECT_EQ(temporariesIn(dir), 0);
  }
  close(fd);
  fs::remove(filler);
  EXPECT_TRUE(save());
  EXPECT_NE(slurp(dir + "/quicksave.sav"), sav);
}

}  // namespace
