// The data manifest: its checksums, the build's own manifest, and the check at start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "datacheck/manifest.h"

namespace fs = std::filesystem;

namespace {

void spit(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// A fresh folder, removed afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("gloam_manifest_" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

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

// The check names the file with its folder and what is wrong with it. Reached through the links
// of the player's folder, the data is the installation's: only reinstalling mends it. A folder of
// the player's own or a tower designer's is not the installation's to mend, so no reinstall is
// asked for.
TEST(Manifest, CheckNamesTheMissingOrDamagedFile) {
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& dir);
    bool ok;
    std::vector<std::string> said;  // parts of the message, in order, after the folder's name
  };
  const Case cases[] = {
      {"intact", [](const fs::path&) {}, true, {}},
      {"no manifest", [](const fs::path& d) { fs::remove(d / manifest::FILE_NAME); }, true, {"has no", "unchecked"}},
      {"a file missing", [](const fs::path& d) { fs::remove(d / "map/1.map"); }, false, {"map/1.map is missing"}},
      {"one byte changed", [](const fs::path& d) { spit(d / "text/start.txt", "2\nhello!\n"); }, false,
       {"text/start.txt is damaged"}},
      {"two files spoiled", [](const fs::path& d) { fs::remove(d / "map/0.map"), fs::remove(d / "map/1.map"); }, false,
       {"map/0.map", "and 1 more"}},
      {"a folder where a file was", [](const fs::path& d) { fs::remove(d / "map/1.map"), fs::create_directory(d / "map/1.map"); },
       false, {"map/1.map is missing"}},
      {"a file that cannot be read",
       [](const fs::path& d) { fs::permissions(d / "map/1.map", fs::perms::none); }, false,
       {"map/1.map cannot be read"}},
      {"an entry outside the folder",
       [](const fs::path& d) { spit(d / manifest::FILE_NAME, manifest::sha256("") + "  ../outside\n"); }, false,
       {manifest::FILE_NAME, "damaged"}},
      {"a garbled manifest", [](const fs::path& d) { spit(d / manifest::FILE_NAME, "\x01\x02 not a manifest\n"); },
       false, {manifest::FILE_NAME, "damaged"}},
      {"an empty manifest", [](const fs::path& d) { spit(d / manifest::FILE_NAME, ""); }, false,
       {manifest::FILE_NAME, "damaged"}},
  };
  for (bool linked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (linked ? ", installed" : ", own folder"));
      // Reading a file without permission is not refused to root.
      if (std::string(c.name) == "a file that cannot be read" && geteuid() == 0) continue;
      TempDir tmp;
      const fs::path data = tmp.path / "data";
      spit(data / "map/0.map", "floor zero");
      spit(data / "map/1.map", "floor one");
      spit(data / "text/start.txt", "2\nhello\n");
      std::string text, error;
      ASSERT_TRUE(manifest::build(data.string(), {"map", "text"}, text, error)) << error;
      spit(data / manifest::FILE_NAME, text);
      c.spoil(data);
      // The player's folder links the installed folders and the manifest.
      fs::path dir = data;
      if (linked) {
        dir = tmp.path / "player";
        fs::create_directories(dir);
        for (const char* name : {"map", "text", manifest::FILE_NAME.c_str()})
          fs::create_symlink(data / name, dir / name);
      }
      const DataCheck r = checkData(dir.string());
      std::error_code ec;
      fs::permissions(data / "map/1.map", fs::perms::owner_all, ec);
      EXPECT_EQ(r.ok, c.ok);
      EXPECT_EQ(r.message.find('\n'), std::string::npos);
      if (c.said.empty()) {
        EXPECT_EQ(r.message, "");
        continue;
      }
      EXPECT_EQ(r.message.rfind("gloamreach: ", 0), 0u) << r.message;
      // A file is named where it is; a missing manifest by the folder played in.
      size_t at = r.message.find((c.ok ? dir : data).string());
      EXPECT_NE(at, std::string::npos) << "the folder in: " << r.message;
      for (const std::string& part : c.said) {
        at = r.message.find(part, at);
        EXPECT_NE(at, std::string::npos) << part << " in: " << r.message;
      }
      if (!c.ok) {
        EXPECT_EQ(r.message.find("reinstall") != std::string::npos, linked) << r.message;
      }
    }
  }
}

TEST(Manifest, BuildRefusesAMissingFolder) {
  TempDir dir;
  std::string text, error;
  EXPECT_FALSE(manifest::build(dir.path.string(), {"map"}, text, error));
  EXPECT_NE(error.find("map"), std::string::npos);
}

// The real program in a folder whose manifest names a file that is gone: it stops with the
// message before the launcher and before any window (the display it is given does not exist).
TEST(Manifest, TheGameStopsBeforeTheWindowOnADamagedFolder) {
  TempDir dir;
  spit(dir.path / "map/0.map", "floor zero");
  fs::create_directories(dir.path / "text");
  spit(dir.path / manifest::FILE_NAME, manifest::sha256("floor zero") + "  map/0.map\n" +
                                           manifest::sha256("gone") + "  map/5.map\n");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout)) _exit(126);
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
  EXPECT_NE(said.find((dir.path / "map/5.map").string() + " is missing"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(dir.path / "setting.ini"));  // the launcher never ran
}

}  // namespace
