/*
 * Turns free-text questionnaire answers into values that can be computed with: a year of birth, a
 * sex code, a calendar date and an age. The answer readers trim the text, match it against a
 * closed set of forms and give nothing, or an empty sex code, when it does not fit. Dates pass
 * through ValidDate before they are returned. TestDate picks the source of the date that AgeAtTest
 * takes. No state is kept between calls.
 */
#include "questionnaire.h"

#include <array>
#include <cstdio>

namespace veld {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Lower case for ASCII and the Cyrillic letters in UTF-8 (А-Я, Ё).
std::string Lowered(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < text.size()) {
      // In UTF-8 these capitals are two bytes starting with D0. А-П stay under D0 with the second
      // byte raised by 20 hex (М, D0 9C, becomes D0 BC), while the small letters of Р-Я lie under
      // D1 (Р, D0 A0, becomes D1 80).
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x90 && next <= 0x9F) {  // А-П
        out += '\xD0';
        out += static_cast<char>(next + 0x20);
      } else if (next >= 0xA0 && next <= 0xAF) {  // Р-Я
        out += '\xD1';
        out += static_cast<char>(next - 0x20);
      } else if (next == 0x81) {  // Ё
        out += "\xD1\x91";
      } else {
        out += static_cast<char>(c);
        out += static_cast<char>(next);
      }
      // The second byte was handled together with the first, so the loop must step over it.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool Digits(std::string_view text) {
  // Empty text does not count as digits, which is what refuses a date with an empty group such as
  // "23..2026".
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool ValidDate(const CalendarDate& date) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1900 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  // The range test above has to come first, since month - 1 is an index into the table. February
  // gets its 29th day only in leap years: 2024 and 2000 have one, 1900 does not.
  const int days = kDays[static_cast<std::size_t>(date.month - 1)] + (date.month == 2 && LeapYear(date.year) ? 1 : 0);
  return date.day <= days;
}

std::optional<int> ReadBirthYear(std::string_view answer) {
  std::string_view text = Trimmed(answer);
  if (text.size() < 4 || !Digits(text.substr(0, 4))) return std::nullopt;
  const int year = Number(text.substr(0, 4));
  // What follows the four digits must be one of the words as a whole, so "19905" leaves "5" and is
  // refused, as is "1990-1991".
  std::string rest = Lowered(Trimmed(text.substr(4)));
  // "г.", "г", "года", "год": the year's word, nothing more.
  static constexpr std::array<std::string_view, 5> kYearWords = {"", "г", "г.", "год", "года"};
  bool known = false;
  for (std::string_view word : kYearWords) known = known || rest == word;
  if (!known || year < 1900 || year > 2100) return std::nullopt;
  return year;
}

std::string SexCode(std::string_view answer) {
  static constexpr std::array<std::string_view, 5> kMale = {"м", "муж", "мужской", "m", "male"};
  static constexpr std::array<std::string_view, 5> kFemale = {"ж", "жен", "женский", "f", "female"};
  // The whole answer has to equal a word of the lists; "Муж" matches after lowering, "муж." with a
  // dot does not.
  const std::string text = Lowered(Trimmed(answer));
  for (std::string_view word : kMale) {
    if (text == word) return "m";
  }
  for (std::string_view word : kFemale) {
    if (text == word) return "f";
  }
  return "";
}

std::optional<CalendarDate> ReadDateAnswer(std::string_view answer) {
  const std::string_view text = Trimmed(answer);
  // Three groups of digits with one separator between them.
  std::array<std::string_view, 3> parts;
  std::size_t start = 0;
  char separator = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    parts[p] = text.substr(start, end - start);
    if (!Digits(parts[p])) return std::nullopt;
    if (p == 2) {
      // The last group must reach the end of the text, so "23.12.2026 г." is refused.
      if (end != text.size()) return std::nullopt;
      break;
    }
    if (end >= text.size()) return std::nullopt;
    // The first separator found sets the one expected next: "23.12/2026" gives nothing.
    if (separator == 0) separator = text[end];
    if (text[end] != separator || (separator != '.' && separator != '/' && separator != '-')) return std::nullopt;
    start = end + 1;
  }
  CalendarDate date;
  // Year first is accepted with hyphens only. "2026.12.23" goes to the other branch and is refused
  // there, as its day would have four digits.
  if (parts[0].size() == 4 && separator == '-') {
    if (parts[1].size() > 2 || parts[2].size() > 2) return std::nullopt;
    date = {Number(parts[0]), Number(parts[1]), Number(parts[2])};
  } else {
    if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
    int year = Number(parts[2]);
    if (parts[2].size() == 2) {
      year += year < 70 ? 2000 : 1900;
    } else if (parts[2].size() != 4) {
      return std::nullopt;
    }
    date = {year, Number(parts[1]), Number(parts[0])};
  }
  if (!ValidDate(date)) return std::nullopt;
  return date;
}

std::optional<CalendarDate> DateOfIsoTime(std::string_view time) {
  // Only the first ten characters are examined. The time and offset after them are neither checked
  // nor applied, so the date is the one written.
  if (time.size() < 10 || time[4] != '-' || time[7] != '-') return std::nullopt;
  if (!Digits(time.substr(0, 4)) || !Digits(time.substr(5, 2)) || !Digits(time.substr(8, 2))) return std::nullopt;
  const CalendarDate date{Number(time.substr(0, 4)), Number(time.substr(5, 2)), Number(time.substr(8, 2))};
  if (!ValidDate(date)) return std::nullopt;
  return date;
}

std::optional<CalendarDate> TestDate(std::string_view started, std::string_view date_answer) {
  // A start that is present but unreadable gives nothing; the typed answer is not used as a
  // fallback then.
  if (!started.empty()) return DateOfIsoTime(started);
  return ReadDateAnswer(date_answer);
}

std::optional<int> AgeAtTest(std::optional<int> birth_year, std::optional<CalendarDate> test_date) {
  if (!birth_year || !test_date) return std::nullopt;
  // This can be one more than the completed years: born in December 1990 and tested in January
  // 2026 gives 36, though the subject is still 35.
  const int age = test_date->year - *birth_year;
  if (age < 0 || age > 120) return std::nullopt;
  return age;
}

std::string IsoDate(const CalendarDate& date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

}  // namespace veld
