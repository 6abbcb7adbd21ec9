#include "platform/files/web/storage_sync.h"

#include <emscripten.h>

namespace veld::web_storage {
namespace {

// The page (device/web/page.js) mounts the folder and keeps the promise of
// its storage; the program waits here without running.
EM_ASYNC_JS(int, veld_web_keep_working_folder, (), { return await Module.veldKeepWorkingFolder(); });

}  // namespace

bool KeepWorkingFolder() { return veld_web_keep_working_folder() != 0; }

}  // namespace veld::web_storage
