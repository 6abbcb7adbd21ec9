#pragma once
// SHA-256 (FIPS 180-4), for naming exactly which item files a subject saw.
// Kept here rather than taken from a crypto library because the Windows
// build has none.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace veld {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything given so far; the object is spent afterwards.
  std::array<std::uint8_t, 32> Finish();

 private:
  void Block(const std::uint8_t* block);
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The digest in lowercase hexadecimal, 64 digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace veld
