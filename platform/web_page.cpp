// The browser page's side of the platform: lasting storage, handing control back to the page.
#include <emscripten.h>

#include "platform/web.h"

namespace {

// FS.syncfs(false) copies the file system's changes to IndexedDB; the game waits for it (Asyncify).
EM_ASYNC_JS(int, syncToStorage, (), {
  return await new Promise(function(resolve) {
    FS.syncfs(false, function(err) {
      if (err) console.warn("Could not store the player's files: " + err);
      resolve(err ? 0 : 1);
    });
  });
});

EM_JS(int, pageWidth, (), { return window.innerWidth | 0; });
EM_JS(int, pageHeight, (), { return window.innerHeight | 0; });
EM_JS(void, signalStarted, (), { if (Module.gameStarted) Module.gameStarted(); });

}  // namespace

namespace platform::web {

bool persistFiles() { return syncToStorage() != 0; }

void yieldToPage() { emscripten_sleep(0); }

void viewportSize(int& width, int& height) {
  width = pageWidth();
  height = pageHeight();
}

void started() { signalStarted(); }

}  // namespace platform::web
