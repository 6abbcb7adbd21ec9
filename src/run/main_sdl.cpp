// veldoransk: the program in a window, with the SDL device.
#include "run/program.h"

int main() { return ProgramMain(); }
