// veldoransk: the program in a window, with the SDL device.
#include "run/program.h"
#include "run/user_folder.h"

using namespace veld;

int main() {
#ifdef VELD_INSTALLED_DATA_DIR
  // Installed as a package: started from the menu, it works in the user's
  // own folder.
  WorkInUserFolderIfNeeded(VELD_INSTALLED_DATA_DIR);
#endif
  return ProgramMain();
}
