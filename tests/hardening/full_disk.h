#pragma once
// Runs a step with every file write limited to a size, as a disk that fills up part-way through a
// file would: writes past the limit fail (EFBIG) instead of stopping the process.
#include <signal.h>
#include <sys/resource.h>

template <class F>
auto withFileSizeLimit(rlim_t bytes, F step) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tight = old;
  tight.rlim_cur = bytes;
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  setrlimit(RLIMIT_FSIZE, &tight);
  auto result = step();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);
  return result;
}
