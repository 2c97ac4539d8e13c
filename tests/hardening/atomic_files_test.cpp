// Files replaced whole: saves, thumbnails and pictures on a disk that fills up, and the
// temporaries that a killed write leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "full_disk.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using testfiles::slurp;

class AtomicFiles : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          (std::string("atomic_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(AtomicFiles, ReplacesTogetherOrNotAtAll) {
  ASSERT_TRUE(platform::writeFilesAtomic({{at("a.sav"), "old save"}, {at("a.sav.png"), "old picture"}}));
  // The second file cannot be made: the first is not replaced either.
  EXPECT_FALSE(platform::writeFilesAtomic({{at("a.sav"), "new save"}, {at("no/such/folder.png"), "x"}}));
  EXPECT_EQ(slurp(dir / "a.sav"), "old save");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.sav", "a.sav.png"}));
  ASSERT_TRUE(platform::writeFileAtomic(at("a.sav"), "new save"));
  EXPECT_EQ(slurp(dir / "a.sav"), "new save");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.sav", "a.sav.png"}));
}

// A write that fails part-way (a full disk) is refused and leaves the old file and nothing else.
TEST_F(AtomicFiles, FullDiskLeavesTheOldFile) {
  ASSERT_TRUE(platform::writeFileAtomic(at("a.sav"), "old save"));
  const std::string big(100000, 'x');
  EXPECT_FALSE(withFileSizeLimit(4096, [&] { return platform::writeFileAtomic(at("a.sav"), big); }));
  EXPECT_EQ(slurp(dir / "a.sav"), "old save");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.sav"}));
}

// The picture writer reported success for a cut-short file and put it in place of the good one.
TEST_F(AtomicFiles, PictureOnAFullDiskIsRefused) {
  IMAGE pic(320, 240);
  for (size_t i = 0; i < size_t(320) * 240; ++i) pic.pixels()[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  IMAGE small(4, 4);
  ASSERT_TRUE(saveimage(at("shot.png"), &small));
  const std::string good = slurp(dir / "shot.png");
  EXPECT_FALSE(withFileSizeLimit(8192, [&] { return saveimage(at("shot.png"), &pic); }));
  EXPECT_EQ(slurp(dir / "shot.png"), good);
  EXPECT_EQ(names(), (std::vector<std::string>{"shot.png"}));
}

TEST_F(AtomicFiles, StaleTemporariesAreRemovedAndNothingElse) {
  const std::vector<std::string> stale = {".quicksave.sav.k3v9qz.tmp", "save2.sav.tmp", "save2.sav.png.tmp.png"};
  const std::vector<std::string> kept = {"quicksave.sav", "quicksave.sav.png", "save2.sav", "savelist.ini",
                                         "tmp", "notes.tmpl"};
  for (const auto& n : stale) std::ofstream(dir / n) << "cut";
  for (const auto& n : kept) std::ofstream(dir / n) << "keep";
  fs::create_directories(dir / "folder.tmp");
  EXPECT_EQ(platform::removeStaleTemporaries(dir.string()), int(stale.size()));
  std::vector<std::string> left = kept;
  left.push_back("folder.tmp");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names(), left);
  EXPECT_EQ(platform::removeStaleTemporaries((dir / "missing").string()), 0);
}

}  // namespace
