// In the browser the persistent folder is Emscripten's IDBFS: files live in memory until
// FS.syncfs writes them to IndexedDB. Every save ends here, so a reload keeps it.
#include "platform/device/folder_sync.h"

#include <emscripten.h>

namespace qs {

// Writes are queued one behind the other: a second syncfs while one runs is refused.
// clang-format off
EM_JS(void, qs_sync_persistent_folder, (), {
  if (typeof IDBFS === 'undefined') return;
  Module.qsSync = Module.qsSync || {running: false, again: false, done: 0};
  const sync = Module.qsSync;
  if (sync.running) {
    sync.again = true;
    return;
  }
  const run = () => {
    sync.running = true;
    sync.again = false;
    FS.syncfs(false, (err) => {
      sync.running = false;
      if (err) console.warn('Quayside: saving to IndexedDB failed: ' + err);
      else sync.done++;
      if (sync.again) run();
    });
  };
  run();
});
// clang-format on

// Whatever the folder: syncfs copies only what changed under the IndexedDB mount.
void SyncFolder(const std::string& /*folder*/) { qs_sync_persistent_folder(); }

}  // namespace qs
