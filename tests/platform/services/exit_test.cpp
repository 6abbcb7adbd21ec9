#include "platform/services/exit.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/files/files.h"

namespace veld {

namespace {

std::string shown;
void Capture(std::string_view message) { shown = message; }

}  // namespace

// A fatal file error reaches the operator through the show the program
// installed, and ends with the error's number; with none installed it goes
// to standard error alone.
TEST(FatalMessageShow, AFatalFileErrorIsShownThroughTheInstalledShow) {
  SetFatalMessageShow(Capture);
  shown.clear();
  try {
    FatalIoError(kIoFileNotFound, "question.dat");
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kIoFileNotFound);
  }
  EXPECT_NE(shown.find("question.dat"), std::string::npos) << shown;
  EXPECT_NE(shown.find('2'), std::string::npos) << shown;

  shown.clear();
  EXPECT_EQ(ReportInternalError("x"), kExitInternalError);
  EXPECT_EQ(shown, "Внутренняя ошибка программы: x");

  SetFatalMessageShow(nullptr);
  shown.clear();
  EXPECT_EQ(ReportOutOfMemory(), kExitOutOfMemory);
  EXPECT_EQ(shown, "") << "no show installed: standard error only";
}

}  // namespace veld
