/*
 * Prints the machine's current date by adding the midnights passed since power-on to the start
 * date.
 */
#include "pc/date_text.h"

#include <string>

#include "pc/pc.h"

namespace {

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Keeps only the last two digits, so 1987 gives "87" and 1987 / 100 gives "19".
std::string two_digits(int value) {
  return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

}  // namespace

std::string date_text(Pc& pc) {
  Backend::Date date = pc.backend().start_date();
  // The date moves on at midnight, as the time of day does.
  int days = int((pc.backend().start_time_of_day_s() + pc.now_s()) / 86400.0);
  // Power-on at 86000 s plus 500 s of running is one midnight: 12-31-1999 becomes 01-01-2000.
  while (days-- > 0) {
    if (++date.day > days_in(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  return two_digits(date.month) + "-" + two_digits(date.day) + "-" + two_digits(date.year / 100) +
         two_digits(date.year);
}
