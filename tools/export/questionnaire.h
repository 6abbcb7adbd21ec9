#pragma once
// What analysis can use from the free-text questionnaire answers: the year
// of birth as a number, the sex as m or f, the test's date and the age. The
// raw answers stay as typed; these go beside them.
#include <optional>
#include <string>
#include <string_view>

namespace veld {

struct CalendarDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CalendarDate&) const = default;
};

// "1990", "1990 г.", "1990г", "1990 года": the year; nothing for anything
// else (also for a year before 1900 or after 2100, which is no birth year).
std::optional<int> ReadBirthYear(std::string_view answer);

// The usual spellings, case and surrounding blanks aside: м, муж, мужской,
// m, male -> "m"; ж, жен, женский, f, female -> "f"; anything else "".
std::string SexCode(std::string_view answer);

// A date answer as subjects and operators type it: 23.12.2026, 23.12.26
// (a two-digit year is 20yy below 70, 19yy from 70 on), 23/12/2026,
// 23-12-2026 or 2026-12-23; nothing when it is no valid date.
std::optional<CalendarDate> ReadDateAnswer(std::string_view answer);

// The calendar date of an ISO 8601 time (its local date), when valid.
std::optional<CalendarDate> DateOfIsoTime(std::string_view time);

// The test's date: the local date of `started` when the row has one, else
// the date answer (paper protocols, whose start is unknown).
std::optional<CalendarDate> TestDate(std::string_view started, std::string_view date_answer);

// Age in whole years as far as a year of birth allows: the test's year
// minus the year of birth; nothing when either is missing or the result is
// not 0 to 120.
std::optional<int> AgeAtTest(std::optional<int> birth_year, std::optional<CalendarDate> test_date);

// "2026-12-23".
std::string IsoDate(const CalendarDate& date);

// Whether the date exists (1900-01-01 .. 9999-12-31: a spreadsheet's dates).
bool ValidDate(const CalendarDate& date);

}  // namespace veld
