// veldoransk: the program in a window, with the SDL device.
#include "run/program.h"

using namespace veld;

int main() { return ProgramMain(); }
