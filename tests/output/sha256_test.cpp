/*
 * Checks the SHA-256 code against known digests, against itself with the input cut into pieces,
 * and against the sha256sum tool. The whole-string call serves as the reference for the piecewise
 * one, and the tool then confirms it on the same bytes.
 */
#include "output/sha256.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/replay_harness.h"

namespace veld {

namespace {

TEST(Sha256, KnownVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // The longest message whose length still fits in its one block.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

// Pieces of any size give the digest of the whole; and sha256sum agrees on
// bytes of every value across several blocks.
TEST(Sha256, PiecesAndTheSystemTool) {
  std::string bytes;
  // 7 and 256 share no factor, so any 256 bytes in a row hold each value once.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  const std::string whole = Sha256Hex(bytes);
  // The sizes lie around the 64-byte block, where leftover bytes must be carried from one Update
  // to the next.
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u}) {
    Sha256 hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) hash.Update(std::string_view(bytes).substr(at, piece));
    std::string hex;
    for (std::uint8_t b : hash.Finish()) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    EXPECT_EQ(hex, whole) << "pieces of " << piece;
  }
  // 55 bytes still pad within one block and 56 need a second; 119 is 64 + 55, the same edge one
  // block later.
  for (std::size_t size : {0u, 55u, 56u, 64u, 119u, 5000u}) {
    TempDir dir;
    WriteFile(dir / "data", bytes.substr(0, size));
    std::FILE* pipe = ::popen(("sha256sum " + (dir / "data").string()).c_str(), "r");
    ASSERT_TRUE(pipe);
    // Only the 64 hex digits are read; the file name that follows them is ignored.
    char line[65] = {};
    ASSERT_EQ(std::fread(line, 1, 64, pipe), 64u);
    ::pclose(pipe);
    EXPECT_EQ(Sha256Hex(bytes.substr(0, size)), std::string(line, 64)) << size << " bytes";
  }
}

}  // namespace

}  // namespace veld
