/*
 * Converts between the trial's seconds count and calendar fields using whole-day integer
 * arithmetic, with no time zone applied. fromLocal and toLocal both go through the day count of
 * daysFromCivil and civilFromDays, shifted by kEpochDays to the trial epoch. The label functions
 * turn seconds back into fields with toLocal and let Qt's system locale format them.
 */
#include "trial/trialident.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <cstdint>

namespace pivora::trialident {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls last. Eras of 400 years, each 146097 days,
  // keep the divisions exact for negative years too.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalTime civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  LocalTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  return t;
}

// The trial epoch's day number in the same count: subtracted on the way in and added on the way
// out.
const std::int64_t kEpochDays = daysFromCivil(1904, 1, 1);

QDateTime asQt(double seconds) {
  const LocalTime t = toLocal(seconds);
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

}  // namespace

double fromLocal(const LocalTime& t) {
  const std::int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - kEpochDays;
  return static_cast<double>(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second);
}

LocalTime toLocal(double seconds) {
  // Years 1 to 9999 lie within these bounds.
  if (!std::isfinite(seconds) || seconds < -60000000000.0 || seconds > 250000000000.0) return {};
  const auto whole = static_cast<std::int64_t>(std::floor(seconds));
  std::int64_t days = whole / 86400;
  std::int64_t rest = whole % 86400;
  // Integer division truncates toward zero, so a negative count is corrected here. For −1, days is
  // 0 and rest is −1, which become rest 86399 and days −1: 23:59:59 on the day before the epoch.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  LocalTime t = civilFromDays(days + kEpochDays);
  if (t.year < 1 || t.year > 9999) return {};
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

double now() {
  const QDateTime local = QDateTime::currentDateTime();
  const QDate d = local.date();
  const QTime c = local.time();
  return fromLocal({d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()});
}

std::string abbreviatedDate(double seconds) {
  return QLocale::system().toString(asQt(seconds).date(), QLocale::ShortFormat).toStdString();
}

std::string shortTime(double seconds) {
  return QLocale::system().toString(asQt(seconds).time(), QLocale::ShortFormat).toStdString();
}

std::string dateLabel(double seconds) { return abbreviatedDate(seconds) + "   " + shortTime(seconds); }

}  // namespace pivora::trialident
