// The 24 items over an arbitrary answer.dat and question.dat. The input is
// a two-byte little-endian length, that many bytes of answer.dat, and the
// rest question.dat. After each item the texts on it must be the ones the
// line rules give: nine answer lines in sequence, the situation lines up to
// the terminator (at most nine kept, blanks for the rest), and the reading
// must stay aligned across the items and end at the end of the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "items/item.h"
#include "model/run_state.h"
#include "platform/device/headless/headless.h"
#include "platform/pc/graphics.h"
#include "platform/pc/image_buffer.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/platform_state.h"
#include "platform/services/exit.h"
#include "text_lines.h"

using namespace veld;

namespace {

constexpr int kItems = 24;
constexpr int kItemLines = 9;
const std::string kBlankSituation(11, ' ');

void ExpectItemTexts(const RunState& state, fuzz::ExpectedReader& answers, fuzz::ExpectedReader& questions, int item) {
  for (int line = 1; line <= kItemLines; ++line) {
    if (state.Item.AnswerLines[line] != answers.Read())
      fuzz::Fail("item " + std::to_string(item) + ": answer line differs");
  }
  std::array<std::string, kItemLines> situation;
  situation.fill(kBlankSituation);
  std::size_t count = 0;
  for (;;) {
    const bool at_end = questions.AtEnd();
    const std::string line = questions.Read();
    if (at_end || (!line.empty() && line[0] == '!')) break;
    if (count < kItemLines) situation[count++] = line;
  }
  for (int line = 1; line <= kItemLines; ++line) {
    if (state.Item.SituationLines[line] != situation[line - 1]) {
      fuzz::Fail("item " + std::to_string(item) + ": situation line " + std::to_string(line) + " differs");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::EnterScratchDirectory(argc, argv);
  // One small picture for every item, and no glyphs for codes 128..255
  // (they draw as blanks): this harness is about reading the texts.
  IndexedImage picture{16, 4, std::vector<std::uint8_t>(64, 9)};
  const std::vector<std::uint8_t> bytes = EncodeImageBuffer(picture);
  for (int item = 1; item <= kItems; ++item) {
    fuzz::WriteFile("pic" + std::to_string(item) + ".img", fuzz::AsText(bytes.data(), bytes.size()));
  }
  platform_reset();
  HeadlessConfigure({});
  gr_register_driver();
  gr_enter(kEgaDriver, kEgaHighMode, "");
  gr_set_bk_colour(15);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::DescriptorGuard no_file_left_open;
  if (size < 2) return -1;
  const std::size_t answer_size = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::string_view answer_text = fuzz::AsText(data + 2, answer_size);
  const std::string_view question_text = fuzz::AsText(data + 2 + answer_size, size - 2 - answer_size);
  fuzz::WriteFile("answer.dat", answer_text);
  fuzz::WriteFile("question.dat", question_text);

  fuzz::ExpectedReader answers{fuzz::ExpectedLines(answer_text)};
  fuzz::ExpectedReader questions{fuzz::ExpectedLines(question_text)};
  RunState state;
  ItemFiles files;
  try {
    OpenItemFiles(files);
    for (int item = 1; item <= kItems; ++item) {
      kbd_reset();
      kbd_push_char(kKeyEnter);  // the first answer
      RunItem(state, files, static_cast<std::uint8_t>(item));
      fuzz::Check(state.Protocol[item] == kResponseCodes[0], "the confirmed answer was not stored");
      ExpectItemTexts(state, answers, questions, item);
    }
    CloseItemFiles(files);
  } catch (const ProgramExit& exit) {
    fuzz::Fail("readable item files ended the program with code " + std::to_string(exit.code));
  }
  return 0;
}
