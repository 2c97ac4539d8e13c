// End to end: the launcher in a real terminal (tmux), driven as a player does, with an SGR mouse
// click and the Enter key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

using testfiles::slurp;

// Runs a program (no shell) and returns its standard output; status gets the exit status.
std::string run(const std::vector<std::string>& args, int* status = nullptr) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string l;
  while (std::getline(ss, l)) out.push_back(l);
  return out;
}

class LauncherInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = -1;
    run({"tmux", "-V"}, &status);
    if (status != 0) GTEST_SKIP() << "tmux is not installed";
    std::string tmpl = (fs::temp_directory_path() / "launcher-tmux-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    socket = "gloam-launcher-test-" + std::to_string(getpid());
  }
  void TearDown() override {
    if (!socket.empty()) run({"tmux", "-L", socket, "kill-server"});
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::string tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket});
    return run(args);
  }
  std::string capture() { return tmux({"capture-pane", "-p", "-N", "-t", "launcher"}); }
  // Waits up to ten seconds for what to hold.
  template <class F>
  bool waitFor(F what) {
    for (int i = 0; i < 200; ++i) {
      if (what()) return true;
      usleep(50000);
    }
    return false;
  }

  fs::path dir;
  std::string socket;
};

TEST_F(LauncherInTmux, ClickAResolutionAndStartWithEnter) {
  {
    std::ofstream f(dir / "setting.ini", std::ios::binary);
    f << "0\n1\n\xBA\xDA\xCC\xE5\n0\n0\n";  // 黑体 in GBK
  }
  // Two arguments: tmux runs the program itself, without a shell.
  tmux({"new-session", "-d", "-s", "launcher", "-x", "90", "-y", "35", "-c", dir.string(), LAUNCHER_DEMO,
        "--from-tmux"});
  std::string screen;
  std::vector<std::string> rows;
  // The terminal leaves out blanks at a line's end.
  auto at = [&](int row, int col, size_t len) {
    std::string r = (size_t(row) <= rows.size() ? rows[size_t(row - 1)] : "") + std::string(90, ' ');
    return r.substr(size_t(col - 1), len);
  };
  // The Start button is drawn again by the first polls, after the forms built later paint over it.
  ASSERT_TRUE(waitFor([&] {
    screen = capture();
    rows = lines(screen);
    return screen.find("Enter/Space: Start") != std::string::npos && at(16, 35, 9) == "  Start  ";
  })) << screen;
  EXPECT_EQ(at(2, 20, 10), "Gloamreach");
  EXPECT_EQ(at(2, 31, 7), std::string("v") + GAME_VERSION + " ");
  EXPECT_EQ(at(4, 20, 26), "  Game Launcher - Settings");
  EXPECT_EQ(at(6, 7, 15), " Set Resolution");
  EXPECT_EQ(at(7, 7, 15), "   640 * 480   ");
  EXPECT_EQ(at(7, 42, 11), "  English  ");
  EXPECT_EQ(at(11, 7, 15), "  1280 * 960   ");
  EXPECT_EQ(at(12, 7, 15), "  1460 * 1080  ");
  EXPECT_EQ(at(16, 35, 9), "  Start  ");
  EXPECT_NE(screen.find(std::string("Songti serif")), std::string::npos);
  EXPECT_NE(screen.find(std::string("简体中文")), std::string::npos);
  EXPECT_NE(rows[5].find("[ ]Debug Mode"), std::string::npos);

  // Click "1280 * 960" (row 11), then start with Enter.
  tmux({"send-keys", "-t", "launcher", "-l", "\x1b[<0;12;11M"});
  tmux({"send-keys", "-t", "launcher", "-l", "\x1b[<0;12;11m"});
  std::string styled;
  EXPECT_TRUE(waitFor([&] {
    // The chosen row turns light blue (ANSI 104) on screen.
    styled = tmux({"capture-pane", "-p", "-e", "-t", "launcher"});
    std::vector<std::string> r = lines(styled);
    if (r.size() < 11) return false;
    size_t was = r[6].find("104m"), now = r[10].find("104m");
    return now != std::string::npos && now < r[10].find("1280 * 960") &&
           (was == std::string::npos || was > r[6].find("640 * 480"));
  })) << styled;
  tmux({"send-keys", "-t", "launcher", "Enter"});

  fs::path result = dir / "launch-result.txt";
  ASSERT_TRUE(waitFor([&] { return fs::exists(result) && slurp(result).find('\n') != std::string::npos; }));
  EXPECT_EQ(slurp(result), "height=960 width=1280 font=" + std::string("宋体") +
                               " language=0 debug=0 load=0\n");
  EXPECT_EQ(slurp(dir / "setting.ini"), "4\n1\n\xBA\xDA\xCC\xE5\n0\n0\n300\n");  // 黑体 in GBK
}

}  // namespace
