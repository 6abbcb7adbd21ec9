// veldoransk-score with a protocols file dropped on it: Windows-1251 told
// from UTF-8, a new folder beside the file, the same records as the command
// line writes.
#include "desktop_score.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "protocol_encoding.h"
#include "score_run.h"
#include "support/replay_harness.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// 1798031405000 ms is 13:10:05 UTC on 23 December 2026; the 180-minute offset makes it 16:10:05
// local time, the stamp expected in the folder names below.
const WallTime kNow{1798031405000, 180};
// The first line has 24 answers and is scored; the second has six and must be refused, so one drop
// shows both outcomes. Ё is there because its Windows-1251 code lies outside the run that holds А
// to я.
const std::string kProtocols =
    "Иванов И.И.;1980;высшее;м;23.12.26;tEesIiwMmtEesIiwMmtEesIi\r\n"
    "Ёлкина;1975;среднее;ж;23.12.26;tEesIi\r\n";

TEST(Windows1251, IsToldFromUtf8AndReadAsWindowsWritesIt) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"plain ASCII", true},
      {"Ёлкина №5 — «да»", true},
      {"\xC5\xEB\xEA\xE8\xED\xE0", false},  // "Елкина" in Windows-1251
      {"\xD0", false},                      // a character cut short
      {"\xC0\x80", false},                  // an overlong form
      {"\xED\xA0\x80", false},              // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
  // The literal is split after \xB9 because a hex escape takes every hex digit that follows, so
  // the 5 would become part of it.
  EXPECT_EQ(Utf8FromWindows1251("\xA8\xEB\xEA\xE8\xED\xE0 \xB9"
                                "5 \x97 \xAB\xE4\xE0\xBB"),
            "Ёлкина №5 — «да»");
  // The two ends of the upper-case and lower-case runs: 0xC0 and 0xDF, 0xE0 and 0xFF.
  EXPECT_EQ(Utf8FromWindows1251("\xC0\xDF\xE0\xFF"), "АЯая");

  // The length is given because the text holds a zero byte, which would end a plain C string after
  // five bytes. The byte order mark FF FE must not reach the decoded text.
  const DecodedText utf16 = DecodeProtocols(std::string("\xFF\xFE\x10\x04;\x00\x16\x21", 8));
  EXPECT_EQ(utf16.utf8, "А;№");
  EXPECT_STREQ(utf16.encoding, "UTF-16");
  EXPECT_STREQ(DecodeProtocols("\xEF\xBB\xBFИванов").encoding, "UTF-8");
  EXPECT_STREQ(DecodeProtocols("\xC8\xE2\xE0\xED\xEE\xE2").encoding, "Windows-1251");
}

TEST(DesktopScore, ADroppedWindows1251FileIsScoredIntoANewFolderAsTheCommandLineScoresItsUtf8) {
  TempDir dir;
  const fs::path library = fs::path(VELD_BINARY_DIR) / "dataset" / "interpre.doc";
  fs::create_directories(dir / "Протоколы");
  std::string cp1251;
  // The same protocols as Windows' Notepad saves them in its ANSI code page.
  for (std::size_t i = 0; i < kProtocols.size();) {
    const auto lead = static_cast<unsigned char>(kProtocols[i]);
    if (lead < 0x80) {
      cp1251 += kProtocols[i++];
      continue;
    }
    // Joins the two bytes of a UTF-8 letter, which is enough because kProtocols holds nothing
    // longer. И is D0 98, giving U+0418, and 0x418 - 0x410 + 0xC0 = 0xC8. Ё, U+0401, comes before
    // А and needs its own case.
    const char32_t c = static_cast<char32_t>(((lead & 0x1F) << 6) | (kProtocols[i + 1] & 0x3F));
    cp1251 += c == U'Ё' ? '\xA8' : static_cast<char>(c - U'А' + 0xC0);
    i += 2;
  }
  WriteFile(dir / "Протоколы/отдел 1.txt", cp1251);

  const ScoreMessage message = DesktopScore((dir / "Протоколы/отдел 1.txt").string(), library.string(), kNow);
  EXPECT_TRUE(message.failed) << "the cut protocol fails: " << message.text;
  const fs::path folder = dir / "Протоколы" / "отдел 1, подсчёт 2026-12-23 16-10-05";
  ASSERT_TRUE(fs::is_directory(folder)) << message.text;
  for (const char* said : {"Кодировка: Windows-1251", "Протоколов: 2; записано: 1; с ошибками: 1",
                           "отдел 1.txt:2: 6 ответов", "Записано в папку:\n"}) {
    EXPECT_NE(message.text.find(said), std::string::npos) << said << " in " << message.text;
  }

  // The reference run gets the UTF-8 text as it stands, so equal bytes below mean that the way
  // through Windows-1251 changed nothing in these outputs.
  fs::create_directories(dir / "command");
  WriteFile(dir / "command/отдел 1.txt", kProtocols);
  ScoreOptions options;
  options.input = (dir / "command/отдел 1.txt").string();
  options.summary = (dir / "command/svod.doc").string();
  options.results = (dir / "command/results.csv").string();
  options.library = library.string();
  options.out_dir = (dir / "command").string();
  std::ostringstream out, err;
  RunScore(options, std::cin, out, err);
  EXPECT_EQ(ReadFile(folder / "svod.doc"), ReadFile(dir / "command/svod.doc"));
  EXPECT_EQ(ReadFile(folder / "0001_Иванов_И_И_.doc"), ReadFile(dir / "command/0001_Иванов_И_И_.doc"));

  // Dropped again in the same second: another folder, the first one kept.
  const ScoreMessage again = DesktopScore((dir / "Протоколы/отдел 1.txt").string(), library.string(), kNow);
  EXPECT_TRUE(fs::is_directory(dir / "Протоколы" / "отдел 1, подсчёт 2026-12-23 16-10-05 (2)")) << again.text;
}

TEST(DesktopScore, AFileWithNoSoundProtocolLeavesNoFolder) {
  TempDir dir;
  WriteFile(dir / "пусто.txt", "# nothing yet\n");
  const ScoreMessage message = DesktopScore((dir / "пусто.txt").string(), "interpre.doc", kNow);
  EXPECT_NE(message.text.find("Ничего не записано"), std::string::npos) << message.text;
  // The one entry is the dropped file itself; a folder made before the lines were judged would
  // raise the count to two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace veld
