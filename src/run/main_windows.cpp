// veldoransk.exe: the program in a window, with the Windows device.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <string>
#include <windows.h>

#include "run/program.h"

using namespace veld;

namespace {

// The program works in its current folder, as on a PC. Started from the
// desktop that is the program's own folder; started some other way (the Run
// box, a shortcut without "Start in") it may be any folder, and then the
// program's own folder is taken when it holds the test's files and the
// current one does not.
void WorkInOwnFolderIfNeeded() {
  constexpr wchar_t kMarker[] = L"question.dat";
  if (GetFileAttributesW(kMarker) != INVALID_FILE_ATTRIBUTES) return;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return;
  const std::wstring folder = path.substr(0, slash);
  if (GetFileAttributesW((folder + L"\\" + kMarker).c_str()) == INVALID_FILE_ATTRIBUTES) return;
  SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

int main() {
  WorkInOwnFolderIfNeeded();
  return ProgramMain();
}
