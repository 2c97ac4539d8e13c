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

// Creates "<folder>/.<name>.<6 letters>.tmp" for path, holding bytes and synced to the disk;
// the temporary's name on success, empty (and nothing left behind) on failure.
std::string writeTemporary(const std::string& path, const std::string& bytes) {
  static unsigned counter = 0;
  const std::string stem = folderOf(path) + "/." + nameOf(path) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long long mix = (unsigned long long)ts.tv_nsec * 2654435761ULL ^ (unsigned long long)getpid() << 20 ^
                             (unsigned long long)++counter * 40503ULL;
    std::string tag;
    for (int i = 0; i < 6; ++i, mix /= 36) tag += "0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
    const std::string tmp = stem + tag + kTempSuffix;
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
  std::vector<std::string> temps;
  for (const auto& [path, bytes] : files) {
    std::string tmp = path.empty() ? "" : writeTemporary(path, bytes);
    if (tmp.empty()) {
      for (const std::string& t : temps) ::unlink(t.c_str());
      return false;
    }
    temps.push_back(tmp);
  }
  bool ok = true;
  std::set<std::string> folders;
  for (size_t i = 0; i < files.size(); ++i) {
    if (ok && std::rename(temps[i].c_str(), files[i].first.c_str()) == 0) {
      folders.insert(folderOf(files[i].first));
    } else {
      ok = false;
      ::unlink(temps[i].c_str());
    }
  }
  for (const std::string& dir : folders) ok = syncFolder(dir) && ok;
#ifdef __EMSCRIPTEN__
  // In the browser a file lasts only once IndexedDB holds it.
  ok = ok && web::persistFiles();
#endif
  return ok;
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
