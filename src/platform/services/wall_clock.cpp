/*
 * Tells the time as UTC milliseconds with a local offset in minutes, and converts it to and from
 * ISO 8601 text. The time comes from the system unless both a start and a clock function are fixed
 * in the platform state; then it is that start plus what the clock has counted since. Dates are
 * computed through whole days from the epoch, with division rounded down so that times before 1970
 * come out right.
 */
#include "platform/services/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/pc/platform_state.h"

namespace veld {

namespace {

using namespace std::chrono;

// Rounds down where plain division rounds towards zero: -1 / 1000 is 0, but the remainder is not 0
// and the signs differ, so the result is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Seconds since the epoch of a civil date and time taken as UTC.
std::int64_t CivilSeconds(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + hour * 3600 + minute * 60 + second;
}

WallTime SystemWallTime() {
  const std::int64_t unix_ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(unix_ms, 1000));
  // The program is single-threaded, so localtime's shared result is safe.
  const std::tm* local = std::localtime(&seconds);
  int offset_min = 0;
  if (local) {
    // Reading the local fields as if they were UTC and subtracting the true seconds leaves the
    // offset: local 15:00 at 12:00 UTC gives 10800 s, or 180 minutes. It stays 0 when localtime
    // fails.
    const std::int64_t local_seconds =
        CivilSeconds(local->tm_year + 1900, static_cast<unsigned>(local->tm_mon + 1),
                     static_cast<unsigned>(local->tm_mday), local->tm_hour, local->tm_min, local->tm_sec);
    offset_min = static_cast<int>(FloorDiv(local_seconds - static_cast<std::int64_t>(seconds), 60));
  }
  return {unix_ms, offset_min};
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

WallTime ReadWallClock() {
  const PlatformState& p = Platform();
  if (!p.wall_clock_start || !p.wall_clock_ms) return SystemWallTime();
  const std::uint64_t elapsed_ms = p.wall_clock_ms() - p.wall_clock_start_ms;
  return {p.wall_clock_start->unix_ms + static_cast<std::int64_t>(elapsed_ms), p.wall_clock_start->utc_offset_min};
}

WallTime ReadWallClockAt(std::uint64_t then_ms, std::uint64_t now_ms) {
  WallTime time = ReadWallClock();
  // A then_ms later than now_ms leaves the time as read, since the unsigned difference would wrap.
  if (then_ms < now_ms) time.unix_ms -= static_cast<std::int64_t>(now_ms - then_ms);
  return time;
}

void FixWallClock(std::optional<WallTime> start, std::uint64_t (*clock_ms)()) {
  PlatformState& p = Platform();
  p.wall_clock_start = start;
  p.wall_clock_ms = clock_ms;
  // Reading the clock now makes the elapsed time start at 0. A null clock brings the system time
  // back.
  p.wall_clock_start_ms = clock_ms ? clock_ms() : 0;
}

namespace {

std::string FormatLocal(const WallTime& time, bool with_ms) {
  const std::int64_t local_seconds = FloorDiv(time.unix_ms, 1000) + std::int64_t{time.utc_offset_min} * 60;
  // With unix_ms 0 and offset -60 the local seconds are -3600, so the day is -1 and the second of
  // the day 82800: 1969-12-31T23:00:00-01:00.
  const std::int64_t days = FloorDiv(local_seconds, 86400);
  const std::int64_t second_of_day = local_seconds - days * 86400;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  // The sign is printed separately, so hours and minutes must both be positive: -90 becomes
  // -01:30.
  const int offset = time.utc_offset_min < 0 ? -time.utc_offset_min : time.utc_offset_min;
  char fraction[8] = "";
  // Taken from the rounded-down second, the remainder stays in 0..999: -1 ms gives -1 + 1000 =
  // 999.
  if (with_ms)
    std::snprintf(fraction, sizeof fraction, ".%03d",
                  static_cast<int>(time.unix_ms - FloorDiv(time.unix_ms, 1000) * 1000));
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%s%c%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                static_cast<int>(second_of_day % 60), fraction, time.utc_offset_min < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

}  // namespace

std::string FormatIso8601(const WallTime& time) { return FormatLocal(time, false); }
std::string FormatIso8601Ms(const WallTime& time) { return FormatLocal(time, true); }

std::optional<WallTime> ParseIso8601(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Digits checks its own range; the size test must precede the single-character reads that follow
  // it.
  if (!Digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second)) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Turns away days the calendar lacks, such as 30 February, and also a leap second written as 60.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  int offset_min = 0;
  // Fractions of a second are refused here, so text from FormatIso8601Ms cannot be read back.
  const std::string_view zone = text.substr(19);
  if (zone != "Z") {
    int offset_hours = 0, offset_minutes = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || !Digits(zone, 1, 2, offset_hours) || zone[3] != ':' ||
        !Digits(zone, 4, 2, offset_minutes) || offset_hours > 23 || offset_minutes > 59) {
      return std::nullopt;
    }
    offset_min = (zone[0] == '-' ? -1 : 1) * (offset_hours * 60 + offset_minutes);
  }
  const std::int64_t local_seconds =
      CivilSeconds(year, static_cast<unsigned>(month), static_cast<unsigned>(day), hour, minute, second);
  // UTC is local time minus the offset: 15:00+03:00 is stored as 12:00 UTC with offset 180.
  return WallTime{(local_seconds - std::int64_t{offset_min} * 60) * 1000, offset_min};
}

}  // namespace veld
