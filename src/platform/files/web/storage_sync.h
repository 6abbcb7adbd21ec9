#pragma once
// In the browser the working folder is a copy in memory of the folder kept
// in the browser's storage; forcing a file to the disk means writing that
// copy back and waiting until the storage has taken it.
namespace veld::web_storage {

// Writes every change of the working folder to the browser's storage and
// returns when it is stored: true, or false when the storage refused it (or
// there is none, so nothing written would be kept).
bool KeepWorkingFolder();

}  // namespace veld::web_storage
