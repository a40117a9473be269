#pragma once
// A trial's date and time (`trialident`): seconds since 1904-01-01 00:00:00,
// counted on the local calendar and clock (a stored trial shows the wall time
// at which it was taken, wherever it is opened).  Both ways, and the label the
// windows show: the system's abbreviated date, three blanks, its short time.
#include <string>

namespace pivora::trialident {

struct LocalTime {
  int year = 1904;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// 2024-03-05 14:30:00 gives 3 792 493 800.
double fromLocal(const LocalTime& t);
// Whole seconds, cut toward minus infinity; a value that is not finite or lies
// beyond the years 1 to 9999 gives 1904-01-01 00:00:00.
LocalTime toLocal(double seconds);
// The local wall clock now, as seconds.
double now();

// The system's abbreviated date form ("05/03/2024", "3/5/24", ...).
std::string abbreviatedDate(double seconds);
// The system's short time form ("14:30", "2:30 PM", ...).
std::string shortTime(double seconds);
// abbreviatedDate + "   " + shortTime: the trial window's date label.
std::string dateLabel(double seconds);

}  // namespace pivora::trialident
