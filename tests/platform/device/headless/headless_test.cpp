// The headless device's script semantics, driven through the keyboard and clock.
#include "platform/device/headless/headless.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/sound.h"
#include "platform/services/exit.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

// The script is handed over before the device opens. The device's time then starts at 0 ms, so the
// tests can compare NowMs() with plain sums of their waits.
void Start(const std::string& script) {
  StartHeadless(script);
  device::Open();
}

TEST(ReplayScriptTest, ParsesEveryKindOfLine) {
  std::string error;
  const auto lines = ParseReplayScript(
      "# a comment\n\nkey Enter\nkey Down\nkey т\nkey Ctrl-F\nkey F12\nkey Space\ntype Иван  Ив\nwait 250\n"
      "snap a.png\ndump b.txt\nkey Enter  Down x\n",
      &error);
  ASSERT_TRUE(lines) << error;
  // The comment line and the blank line yield no entry, so lines[0] is already `key Enter`.
  ASSERT_EQ(lines->size(), 11u);
  EXPECT_EQ((*lines)[0].keys[0].code, 13);
  EXPECT_TRUE((*lines)[1].keys[0].extended);
  EXPECT_EQ((*lines)[1].keys[0].code, 80);
  // Letters are UTF-8 in the script but arrive as CP866 bytes: т is 0xE2, and И below is 0x88.
  // Ctrl with a letter gives its place in the alphabet, so Ctrl-F is 6.
  EXPECT_EQ((*lines)[2].keys[0].code, 0xE2);
  EXPECT_EQ((*lines)[3].keys[0].code, 6);
  EXPECT_EQ((*lines)[4].keys[0].code, 134);
  EXPECT_EQ((*lines)[5].keys[0].code, 32);
  // Four letters, two blanks and two letters make 8 keys.
  EXPECT_EQ((*lines)[6].keys.size(), 8u) << "blanks inside and at the end of `type` count";
  EXPECT_EQ((*lines)[6].keys[0].code, 0x88);
  EXPECT_EQ((*lines)[7].wait_ms, 250);
  EXPECT_EQ((*lines)[8].path, "a.png");
  EXPECT_EQ((*lines)[9].kind, ScriptLine::Kind::Dump);
  // Several names on a `key` line: queued at once.
  ASSERT_EQ((*lines)[10].keys.size(), 3u);
  EXPECT_EQ((*lines)[10].keys[0].code, 13);
  EXPECT_TRUE((*lines)[10].keys[1].extended);
  EXPECT_EQ((*lines)[10].keys[2].code, 'x');
}

TEST(ReplayScriptTest, RefusesMalformedLines) {
  for (const char* bad : {"key Nothing\n", "wait soon\n", "wait -5\n", "jump 3\n", "snap\n", "type €\n", "key\n",
                          "key Enter Nothing\n"}) {
    std::string error;
    EXPECT_FALSE(ParseReplayScript(bad, &error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

TEST(HeadlessTest, NextLineWaitsUntilTheQueueIsEmptyAndTheProgramAsks) {
  Start("key a\nkey b\n");
  ASSERT_TRUE(kbd_pressed());
  EXPECT_EQ(kbd_read(), 'a');
  clk_delay(1000);
  EXPECT_TRUE(kbd_queue_empty()) << "a delay is not asking for input";
  // This read is itself the request that brings in the second line. With the script then used up,
  // the next read could never be answered, so it ends the program with code 120.
  EXPECT_EQ(kbd_read(), 'b');
  EXPECT_EQ(ExitCodeOf([] { kbd_read(); }), 120);
}

TEST(HeadlessTest, KeysAfterAWaitArriveDuringDelays) {
  Start("wait 500\nkey x\n");
  clk_delay(499);
  EXPECT_TRUE(kbd_queue_empty());
  clk_delay(1);
  EXPECT_FALSE(kbd_queue_empty());
  EXPECT_EQ(device::NowMs(), 500u);
}

TEST(HeadlessTest, PollsLetOneMillisecondPass) {
  Start("wait 10\nkey x\n");
  int polls = 0;
  while (!kbd_pressed()) ++polls;
  // Polls one to nine leave the time at 1 to 9 ms and find nothing; the loop stops on the tenth
  // without counting it.
  EXPECT_EQ(polls, 9) << "the tenth poll brings the time to 10 ms and finds the key";
  EXPECT_EQ(device::NowMs(), 10u);
  EXPECT_EQ(kbd_read(), 'x');
  EXPECT_EQ(ExitCodeOf([] { kbd_pressed(); }), 120) << "polling after the script ended";
}

TEST(HeadlessTest, BlockingReadJumpsToTheEndOfAWait) {
  Start("wait 3000\nkey Esc\n");
  // No delay or poll comes before this read, so the whole 3000 ms must pass inside it.
  EXPECT_EQ(kbd_read(), 27);
  EXPECT_EQ(device::NowMs(), 3000u);
  EXPECT_EQ(ExitCodeOf([] { kbd_wait(250); }), 120) << "waiting with a timeout is waiting too";
}

TEST(HeadlessTest, ExtendedKeysArriveAsZeroThenScanCode) {
  Start("key Up\n");
  // One extended key takes two reads. Between them the scan code counts as pending, which tells
  // this 0 apart from a complete key.
  EXPECT_EQ(kbd_read(), 0);
  EXPECT_TRUE(kbd_scan_code_pending());
  EXPECT_EQ(kbd_read(), 72);
  EXPECT_FALSE(kbd_scan_code_pending());
}

TEST(HeadlessTest, SnapshotAfterAKeyWaitsForTheProgramToBlock) {
  TempDir dir;
  const std::string snap = (dir / "s.txt").string();
  Start("key a\ndump " + snap + "\nkey b\n");
  EXPECT_EQ(kbd_read(), 'a');
  EXPECT_FALSE(kbd_pressed()) << "first poll after the key: nothing yet";
  EXPECT_FALSE(std::filesystem::exists(snap)) << "the program may still draw before it blocks";
  // A wait without a time limit blocks, so the dump is written first and then `key b` is queued,
  // which lets the wait return true.
  EXPECT_TRUE(kbd_wait(-1));
  EXPECT_TRUE(std::filesystem::exists(snap));
  EXPECT_EQ(kbd_read(), 'b');
}

TEST(HeadlessTest, LogsEverySpeakerChangeWithItsTime) {
  Start("");
  snd_tone(440);
  clk_delay(140);
  snd_tone(18);  // ignored: the tone goes on
  snd_off();
  const auto& tones = HeadlessTones();
  // The ignored tone leaves no entry: only the start at 0 ms and the stop at 140 ms are logged,
  // the stop as 0 Hz.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].ms, 0u);
  EXPECT_EQ(tones[0].hz, 440);
  EXPECT_EQ(tones[1].ms, 140u);
  EXPECT_EQ(tones[1].hz, 0);
}

TEST(HeadlessTest, RandomNumbersStayInRange) {
  Start("");
  clk_randomize();
  for (int i = 0; i < 10000; ++i) {
    const int r = clk_random(15);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 15);
  }
  // No number lies below a limit of 0, so the result is fixed at 0.
  EXPECT_EQ(clk_random(0), 0);
}

}  // namespace

}  // namespace veld
