/*
 * Tells the operator, on standard error and in a box on the text screen, what was completed after
 * an interrupted run. ShowRecoveryNotice takes its lines from NoticeLines, leaves graphics for
 * text mode, waits a fixed time and goes back to the mode kept in the run state, so graphics must
 * have been entered before the call.
 */
#include "run/recovery_notice.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/cp866.h"
#include "platform/pc/graphics.h"
#include "run/shadow_box.h"

namespace veld {

namespace {

// Long enough to read; a key is not waited for, so that no key meant for
// the title is taken.
constexpr int kNoticeShownMs = 6000;
constexpr ShadowBox kRecoveryBox = {8, 8, 76, 17, 6, 6, 74, 15, 1};

// The notice's lines, UTF-8.
std::vector<std::string> NoticeLines(const FolderRecovery& recovery) {
  std::vector<std::string> lines = {"Прошлая работа программы была прервана."};
  if (recovery.outputs_written > 0) {
    lines.push_back("Недописанные результаты последнего испытуемого");
    lines.push_back("дописаны (файлов: " + std::to_string(recovery.outputs_written) + ").");
  }
  for (const std::string& name : recovery.reports_kept_apart) {
    // The name comes in CP866 and joins the UTF-8 line; the console output turns the whole line
    // back.
    lines.push_back("Его отчёт сохранён в файле " + Utf8FromCp866(name) + ",");
    lines.push_back("чтобы отчёт следующего испытуемого его не заменил.");
  }
  return lines;
}

}  // namespace

void ShowRecoveryNotice(const RunState& state, const FolderRecovery& recovery) {
  if (recovery.outputs_written == 0 && recovery.reports_kept_apart.empty()) return;
  const std::vector<std::string> lines = NoticeLines(recovery);
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  gr_text_mode();
  con_text_background(7);
  con_clear();
  DrawShadowBox(kRecoveryBox);
  con_text_colour(14);
  // With outputs written and one report kept apart there are five lines, in rows 2 to 6.
  int row = 2;
  for (const std::string& line : lines) {
    con_goto(3, row++);
    con_write_line(Cp866FromUtf8(line));
  }
  clk_delay(kNoticeShownMs);
  con_window(1, 1, kConsoleColumns, kConsoleRows);
  gr_graph_mode(state.GraphMode);
}

}  // namespace veld
