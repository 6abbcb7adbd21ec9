// veldoransk in the browser's page, with its device (platform/device/web);
// and the data-set check of the laboratory tool, which the operator's panel
// runs on a laboratory's own files before they go into the folder.
#include <emscripten.h>
#include <exception>
#include <string>

#include "dataset_check.h"
#include "run/program.h"

using namespace veld;

int main() { return ProgramMain(); }

// The findings on the data files in `directory` as the tool prints them
// (UTF-8); empty when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veld_web_check_data_set(const char* directory) {
  static std::string text;
  try {
    text = FormatFindings(CheckDataSet(directory));
  } catch (const std::exception& error) {
    text = std::string("Проверка не удалась: ") + error.what();
  }
  return text.c_str();
}
