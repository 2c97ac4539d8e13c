// Files replaced whole: a temporary beside the file, synced, then renamed over it.
#include "platform/files.h"
#ifdef __EMSCRIPTEN__
#include "platform/web.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace platform {
namespace {

const char kTempSuffix[] = ".tmp";

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A name for a temporary beside path: "<folder>/.<name>.<6 letters>.tmp", most likely free.
std::string temporaryName(const std::string& path) {
  static unsigned counter = 0;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  unsigned long long mix = (unsigned long long)ts.tv_nsec * 2654435761ULL ^ (unsigned long long)getpid() << 20 ^
                           (unsigned long long)++counter * 40503ULL;
  std::string tag;
  for (int i = 0; i < 6; ++i, mix /= 36) tag += "0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
  return folderOf(path) + "/." + nameOf(path) + "." + tag + kTempSuffix;
}

// Creates a temporary for path holding bytes, synced to the disk; the temporary's name on
// success, empty (and nothing left behind) on failure.
std::string writeTemporary(const std::string& path, const std::string& bytes) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp = temporaryName(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) return tmp;
    ::unlink(tmp.c_str());
    return "";
  }
  return "";
}

// Makes the renames in a folder durable. Folders whose file system cannot sync them say EINVAL.
bool syncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

}  // namespace

bool writeFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> temps, backups;
  auto removeAll = [](const std::vector<std::string>& names) {
    for (const std::string& t : names)
      if (!t.empty()) ::unlink(t.c_str());
  };
  for (const auto& [path, bytes] : files) {
    std::string tmp = path.empty() ? "" : writeTemporary(path, bytes);
    if (tmp.empty()) {
      removeAll(temps);
      return false;
    }
    temps.push_back(tmp);
  }
  // The files being replaced are kept under a second name (a hard link) until every rename has
  // worked, so that a rename that fails puts back the ones made before it: all or none.
  std::vector<bool> existed;
  for (const auto& file : files) {
    std::string keep;
    struct stat st {};
    existed.push_back(::lstat(file.first.c_str(), &st) == 0);
    if (existed.back() && S_ISREG(st.st_mode)) {
      keep = temporaryName(file.first);
      if (::link(file.first.c_str(), keep.c_str()) != 0) keep.clear();
    }
    backups.push_back(keep);
  }
  size_t done = 0;
  while (done < files.size() && std::rename(temps[done].c_str(), files[done].first.c_str()) == 0) ++done;
  const bool ok = done == files.size();
  if (!ok) {
    for (size_t i = 0; i < done; ++i) {
      const std::string& path = files[i].first;
      if (!backups[i].empty() && std::rename(backups[i].c_str(), path.c_str()) == 0)
        backups[i].clear();
      else if (!existed[i])
        ::unlink(path.c_str());
    }
    for (size_t i = done; i < temps.size(); ++i) ::unlink(temps[i].c_str());
  }
  removeAll(backups);
  std::set<std::string> folders;
  for (const auto& file : files) folders.insert(folderOf(file.first));
  bool synced = true;
  for (const std::string& dir : folders) synced = syncFolder(dir) && synced;
#ifdef __EMSCRIPTEN__
  // In the browser a file lasts only once IndexedDB holds it.
  synced = synced && web::persistFiles();
#endif
  return ok && synced;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) { return writeFilesAtomic({{path, bytes}}); }

bool isTemporaryName(const std::string& name) {
  // Ours end in ".tmp"; the first save writer left "<save>.tmp" and "<save>.png.tmp.png".
  return endsWith(name, kTempSuffix) || endsWith(name, ".tmp.png");
}

int removeStaleTemporaries(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
    if (!isTemporaryName(it->path().filename().string())) continue;
    if (fs::remove(it->path(), sec)) ++removed;
  }
  return removed;
}

}  // namespace platform
