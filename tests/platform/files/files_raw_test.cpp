// The file operations for files that are not CP866 text: an append that
// keeps every byte, a probe and a seek for binary reads.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "support/program_exit.h"
#include "support/replay_harness.h"

namespace veld {

namespace {

class FilesRawTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are built in the order they stand: dir must come first because this initialiser reads
  // its path, and chdir is destroyed before it.
  ScopedChdir chdir{dir.path()};
};

TEST_F(FilesRawTest, TheRawAppendKeepsATextEndMark) {
  // Six bytes with the mark at offset 3. TextAppend would cut the text there; the raw append must
  // keep all six and put the new bytes after them.
  const std::string before = std::string("row\x1A", 4) + "\r\n";
  WriteFile("table.csv", before);
  TextFile file;
  TextAssign(file, "table.csv");
  TextAppendRaw(file);
  TextWrite(file, "next\r\n");
  TextFlush(file);
  TextClose(file);
  EXPECT_EQ(ReadFile("table.csv"), before + "next\r\n");

  TextAssign(file, "missing.csv");
  EXPECT_EQ(ExitCodeOf([&] { TextAppendRaw(file); }), kIoFileNotFound);
  EXPECT_FALSE(std::filesystem::exists("missing.csv")) << "an append never creates";
}

TEST_F(FilesRawTest, ProbeAndSeek) {
  BinaryFile file;
  BinaryAssign(file, "data.bin");
  // The probe returns its error number instead of ending the program, so ExitCodeOf is not needed
  // here as it is for the calls below.
  EXPECT_EQ(BinaryProbeReset(file), kIoFileNotFound);
  std::filesystem::create_directory("dir.bin");
  BinaryAssign(file, "dir.bin");
  EXPECT_EQ(BinaryProbeReset(file), kIoAccessDenied);
  BinaryAssign(file, "no-such-dir/data.bin");
  EXPECT_EQ(BinaryProbeReset(file), kIoPathNotFound);

  WriteFile("data.bin", "0123456789");
  BinaryAssign(file, "data.bin");
  ASSERT_EQ(BinaryProbeReset(file), kIoOk);
  std::uint8_t byte = 0;
  // Positions count from the start of the file, not from the last read: offset 7 holds '7', and
  // the seek to 0 goes back.
  BinarySeek(file, 7);
  BinaryRead(file, &byte, 1);
  EXPECT_EQ(byte, '7');
  BinarySeek(file, 0);
  BinaryRead(file, &byte, 1);
  EXPECT_EQ(byte, '0');
  // Offset 10 equals the file's size. The seek there is accepted, and only the read of a further
  // byte fails.
  BinarySeek(file, 10);
  EXPECT_EQ(ExitCodeOf([&] { BinaryRead(file, &byte, 1); }), kIoReadError) << "nothing after the end";
  BinaryClose(file);
  EXPECT_EQ(ExitCodeOf([&] { BinarySeek(file, 0); }), kIoFileNotOpen);
}

}  // namespace

}  // namespace veld
