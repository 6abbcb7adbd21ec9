#include "output/report_file_name.h"

#include <cctype>

#include "output/word_characters.h"
#include "platform/pc/cp866.h"

namespace veld {

namespace {
constexpr std::size_t kMaxNameCharacters = 40;

// Keeps only digits of the time, so that nothing but "YYYY-MM-DD_HHMMSS" can
// come from it whatever the text holds.
std::string Digits(std::string_view text, std::size_t from, std::size_t count) {
  std::string digits;
  for (std::size_t i = from; i < from + count; ++i) {
    const char c = i < text.size() ? text[i] : '0';
    digits += std::isdigit(static_cast<unsigned char>(c)) ? c : '0';
  }
  return digits;
}
}  // namespace

std::string SafeSubjectName(std::string_view name) {
  if (name.empty()) return "subject";
  std::string safe;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < name.size() && characters < kMaxNameCharacters; ++characters) {
    const std::size_t start = pos;
    const char32_t codepoint = NextCodepoint(name, pos);
    if (IsWordCharacter(codepoint)) {
      safe.append(name.substr(start, pos - start));
    } else {
      safe += '_';
    }
  }
  return safe;
}

std::string ReportFileStem(std::string_view started, std::string_view name) {
  // 2026-12-23T16:10:05: date at 0, hours at 11, minutes at 14, seconds at 17.
  return Digits(started, 0, 4) + "-" + Digits(started, 5, 2) + "-" + Digits(started, 8, 2) + "_" +
         Digits(started, 11, 2) + Digits(started, 14, 2) + Digits(started, 17, 2) + "_" + SafeSubjectName(name);
}

}  // namespace veld
