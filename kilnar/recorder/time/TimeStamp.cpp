/*
 * Keeps a point in time as unsigned seconds since 1970 and turns it into local date parts through
 * the C library. Both directions check for the years 1970 to 2105: the date constructor stores a
 * reserved value when the check fails, and the getters and the text repeat it at each call. The
 * time zone is applied on reading and is not stored.
 */
#include "kilnar/recorder/time/TimeStamp.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2105;
// A value no date of the convertible range reaches: 2106 in every zone.
constexpr uint32_t kUnconvertible = 0xFFFFFFFFu;

uint32_t Now() {
  const time_t now = time(nullptr);
  // Clamped to the value's range: a clock at or before 1970 gives 0, one past the range the last
  // number below the reserved one.
  return now <= 0 ? 0 : now >= static_cast<time_t>(kUnconvertible) ? kUnconvertible - 1 : static_cast<uint32_t>(now);
}

// The local broken-down time of a value; false when it has none in range.
bool ToLocal(uint32_t value, tm& local) {
  const time_t seconds = static_cast<time_t>(value);
  if (!localtime_r(&seconds, &local)) return false;
  const int year = local.tm_year + 1900;
  return year >= kFirstYear && year <= kLastYear;
}

// The pointer to a tm member lets one range check serve all getters; the offset turns tm's years
// from 1900 and months from 0 into calendar numbers.
uint16_t LocalPart(uint32_t value, int tm::*part, int offset) {
  tm local{};
  if (!ToLocal(value, local)) return 0;
  return static_cast<uint16_t>(local.*part + offset);
}

}  // namespace

TimeStamp::TimeStamp(uint32_t value) : m_Value(value) {
  if (m_Value == 0) SetToNow();
}

TimeStamp::TimeStamp(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                     uint16_t second) {
  tm local{};
  // 2024 is stored as 124 and 99 stays 99; 5 means 1905, which the range check below refuses.
  local.tm_year = year < 100 ? year : year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  // mktime rolls excess parts over (31 April becomes 1 May), so the year is checked on its result.
  const time_t seconds = mktime(&local);
  const bool inRange = seconds != static_cast<time_t>(-1) && seconds >= 0 &&
                       seconds < static_cast<time_t>(kUnconvertible) && local.tm_year + 1900 >= kFirstYear &&
                       local.tm_year + 1900 <= kLastYear;
  m_Value = inRange ? static_cast<uint32_t>(seconds) : kUnconvertible;
}

uint32_t TimeStamp::SetToNow() {
  m_Value = Now();
  return m_Value;
}

uint16_t TimeStamp::GetYear() const { return LocalPart(m_Value, &tm::tm_year, 1900); }
uint16_t TimeStamp::GetMonth() const { return LocalPart(m_Value, &tm::tm_mon, 1); }
uint16_t TimeStamp::GetDay() const { return LocalPart(m_Value, &tm::tm_mday, 0); }
uint16_t TimeStamp::GetHour() const { return LocalPart(m_Value, &tm::tm_hour, 0); }
uint16_t TimeStamp::GetMinute() const { return LocalPart(m_Value, &tm::tm_min, 0); }
uint16_t TimeStamp::GetSecond() const { return LocalPart(m_Value, &tm::tm_sec, 0); }

const char* TimeStamp::ToText() const {
  static char text[64];
  tm local{};
  if (!ToLocal(m_Value, local)) {
    std::snprintf(text, sizeof text, "??.??.???? ??:??");
    return text;
  }
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return text;
}

int TimeStamp::Compare(const TimeStamp& other) const {
  if (m_Value < other.m_Value) return -1;
  return m_Value == other.m_Value ? 0 : 1;
}
