// veldoransk-picture: converts picture files (pic<N>.img) to PNG and back.
#include <iostream>

#include "picture_png.h"

using namespace veld;

int main(int argc, char** argv) { return PictureToolMain(argc, argv, std::cerr); }
