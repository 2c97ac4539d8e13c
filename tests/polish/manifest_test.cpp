// The data manifest: its checksums, the build's own manifest, and the check at start.
#include "datacheck/manifest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using testfiles::spit;

using testfiles::TempDir;

TEST(Manifest, Sha256MatchesTheStandardVectors) {
  // The empty text, one block, and a text whose padding spills into a second block.
  EXPECT_EQ(manifest::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(manifest::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(manifest::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(manifest::sha256(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(Manifest, TheBuildListsEveryShippedFileAndTheFolderPasses) {
  std::ifstream in(std::string(GLOAMREACH_RUN_DIR) + "/" + manifest::FILE_NAME);
  ASSERT_TRUE(in) << "the build wrote no manifest";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  for (const char* file : {"  map/0.map\n", "  map/31.map\n", "  text/start.txt\n", "  text/end.txt\n"})
    EXPECT_NE(text.find(file), std::string::npos) << file;
  EXPECT_EQ(text.find("  save/"), std::string::npos);
  EXPECT_EQ(text.find("setting.ini"), std::string::npos);
  const DataCheck c = checkData(GLOAMREACH_RUN_DIR);
  EXPECT_TRUE(c.ok) << c.message;
  EXPECT_EQ(c.message, "");
}

TEST(Manifest, CheckNamesTheMissingOrDamagedFile) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& dir);
    bool ok;
    std::vector<std::string> said;  // parts of the message, in order
  };
  const Case cases[] = {
      {"intact", [](const fs::path&) {}, true, {}},
      {"no manifest", [](const fs::path& d) { fs::remove(d / manifest::FILE_NAME); }, true, {"Warning", "unchecked"}},
      {"a file missing", [](const fs::path& d) { fs::remove(d / "map/1.map"); }, false,
       {"map/1.map", "missing", "reinstall"}},
      {"one byte changed", [](const fs::path& d) { spit(d / "text/start.txt", "2\nhello!\n"); }, false,
       {"text/start.txt", "damaged", "reinstall"}},
      {"two files spoiled", [](const fs::path& d) { fs::remove(d / "map/0.map"), fs::remove(d / "map/1.map"); }, false,
       {"map/0.map", "and 1 more", "reinstall"}},
      {"a folder where a file was", [](const fs::path& d) { fs::remove(d / "map/1.map"), fs::create_directory(d / "map/1.map"); },
       false, {"map/1.map", "missing"}},
      {"an entry outside the folder",
       [](const fs::path& d) { spit(d / manifest::FILE_NAME, manifest::sha256("") + "  ../outside\n"); }, false,
       {manifest::FILE_NAME, "damaged", "reinstall"}},
      {"a garbled manifest", [](const fs::path& d) { spit(d / manifest::FILE_NAME, "\x01\x02 not a manifest\n"); },
       false, {manifest::FILE_NAME, "damaged"}},
      {"an empty manifest", [](const fs::path& d) { spit(d / manifest::FILE_NAME, ""); }, false,
       {manifest::FILE_NAME, "damaged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    spit(dir.path() / "map/0.map", "floor zero");
    spit(dir.path() / "map/1.map", "floor one");
    spit(dir.path() / "text/start.txt", "2\nhello\n");
    std::string text, error;
    ASSERT_TRUE(manifest::build(dir.str(), {"map", "text"}, text, error)) << error;
    spit(dir.path() / manifest::FILE_NAME, text);
    c.spoil(dir.path());
    const DataCheck r = checkData(dir.str());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    size_t at = 0;
    for (const std::string& part : c.said) {
      at = r.message.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << " in: " << r.message;
    }
    if (c.said.empty()) {
      EXPECT_EQ(r.message, "");
    }
  }
}

TEST(Manifest, BuildRefusesAMissingFolder) {
  TempDir dir;
  std::string text, error;
  EXPECT_FALSE(manifest::build(dir.str(), {"map"}, text, error));
  EXPECT_NE(error.find("map"), std::string::npos);
}

// The real program in a folder whose manifest names a file that is gone: it stops with the
// message before the launcher and before any window (the display it is given does not exist).
TEST(Manifest, TheGameStopsBeforeTheWindowOnADamagedFolder) {
  TempDir dir;
  spit(dir.path() / "map/0.map", "floor zero");
  spit(dir.path() / manifest::FILE_NAME,
       manifest::sha256("floor zero") + "  map/0.map\n" + manifest::sha256("gone") + "  map/5.map\n");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    if (chdir(dir.str().c_str()) != 0) _exit(126);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    setenv("DISPLAY", ":gloamreach-no-such-display", 1);
    unsetenv("WAYLAND_DISPLAY");
    execl(GLOAMREACH_BIN, GLOAMREACH_BIN, (char*)nullptr);
    _exit(127);
  }
  close(err[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 1);
  EXPECT_NE(said.find("map/5.map is missing"), std::string::npos) << said;
  EXPECT_NE(said.find("reinstall"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir.path() / "setting.ini"));  // the launcher never ran
}

}  // namespace
