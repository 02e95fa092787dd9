/*
 * Checks dates kept as a floating-point count of days from 30 December 1899, with the time of day
 * as the fraction: encoding and decoding, calendar rules, conversion to and from Unix time, and
 * French text formats. Expected values are fixed anchors or round trips through both directions.
 * Unix time conversions depend on the local zone, so their test sets TZ for a scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

TEST(DateTime, EncodingAnchors) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  // 30 December 1899 is 0 and the 31st is 1, hence 2 for New Year's Day.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
  EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // Equality is exact, so the encoder must reach the very same double as this division of
  // milliseconds by those in a day.
  EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999 / 86400000.0);
  EXPECT_THROW(EncodeDate(2003, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2000, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  try {
    EncodeDate(2001, 2, 29);
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Invalid argument to date encode");
  }
}

TEST(DateTime, CalendarRules) {
  // A century year is a leap year only when 400 divides it: 1900 is not, 2000 is.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month out of range gives 0 here, whereas EncodeDate throws.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_EQ(DayOfWeek(0), 7);                             // Saturday
  EXPECT_EQ(DayOfWeek(-1), 6);                            // Friday
  // Days run from 1 for Sunday to 7 for Saturday, and the time is cut off: 0.9 of a day must not
  // push Sunday into Monday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7) + 0.9), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);           // Monday
}

TEST(DateTime, EveryDayRoundTrips) {
  for (int Annee : {1, 1582, 1899, 1900, 1999, 2000, 2024, 2100, 9999}) {
    for (int Mois = 1; Mois <= 12; ++Mois) {
      for (int Jour = 1; Jour <= DaysInMonth(Annee, Mois); ++Jour) {
        int A, M, J;
        DecodeDate(EncodeDate(Annee, Mois, Jour), A, M, J);
        // Packs the date into one number, 20240229 for 29 February 2024, so a single assertion
        // compares the three parts.
        ASSERT_EQ(A * 10000 + M * 100 + J, Annee * 10000 + Mois * 100 + Jour);
      }
    }
  }
  // Consecutive serials are consecutive days.
  TDateTime Precedent = EncodeDate(1899, 12, 31);
  // Round trips alone would miss a gap or an overlap made alike in both directions. From 31
  // December to 1 January, the count must grow by exactly 1.
  for (int Annee = 1900; Annee <= 2100; ++Annee) {
    const TDateTime Premier = EncodeDate(Annee, 1, 1);
    ASSERT_EQ(Premier - Precedent, 1) << Annee;
    Precedent = EncodeDate(Annee, 12, 31);
  }
}

TEST(DateTime, DecodingTimesAndNegativeDates) {
  int A, M, J, H, N, S, Z;
  // -1 is 29 December 1899 and 0.25 is 06:00 on that same day. Rounding down to -2 with 0.75 left
  // would give 18:00 on the 28th.
  DecodeDateTime(-1.25, A, M, J, H, N, S, Z);  // the fraction counts away from day -1
  EXPECT_EQ(std::to_string(A) + "-" + std::to_string(M) + "-" + std::to_string(J), "1899-12-29");
  EXPECT_EQ(H * 60 + N, 6 * 60);
  const TDateTime Instant = EncodeDate(2008, 3, 5) + EncodeTime(14, 7, 9, 45);
  DecodeDateTime(Instant, A, M, J, H, N, S, Z);
  EXPECT_EQ((std::vector<int>{A, M, J, H, N, S, Z}), (std::vector<int>{2008, 3, 5, 14, 7, 9, 45}));
  // A time that rounds to 24:00:00.000 is midnight of the next day.
  DecodeDateTime(EncodeDate(2020, 12, 31) + (86400000 - 0.4) / 86400000, A, M, J, H, N, S, Z);
  // 0.4 ms before midnight rounds to a full day of 86400000 ms, and the carry has to run through
  // day, month and year.
  EXPECT_EQ((std::vector<int>{A, M, J, H, N, S, Z}), (std::vector<int>{2021, 1, 1, 0, 0, 0, 0}));
  for (int Ms : {0, 1, 999, 43200000, 86399999}) {
    // Adding the day number costs the fraction some precision, so decoding must round to the
    // nearest millisecond; cutting off could lose one.
    DecodeTime(EncodeDate(2000, 1, 1) + Ms / 86400000.0, H, N, S, Z);
    EXPECT_EQ(((H * 60 + N) * 60 + S) * 1000 + Z, Ms);
  }
  // Not a number, then values beyond 2958465 and below -693593, the last and first days that
  // encoding gives.
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::quiet_NaN(), A, M, J), EConvertError);
  EXPECT_THROW(DecodeDate(3e6, A, M, J), EConvertError);
  EXPECT_THROW(DecodeDate(-7e5, A, M, J), EConvertError);
}

// Sets TZ for the duration of a test.
class TFuseauHoraire {
 public:
  explicit TFuseauHoraire(const char* Fuseau) {
    if (const char* Ancien = std::getenv("TZ")) FAncien = Ancien, FAvaitAncien = true;
    setenv("TZ", Fuseau, 1);
    // localtime_r is not required to look at TZ again, so the new zone is loaded explicitly, here
    // and on restoring.
    tzset();
  }
  ~TFuseauHoraire() {
    if (FAvaitAncien)
      setenv("TZ", FAncien.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string FAncien;
  // Tells an unset TZ from an empty one: unset means the system's zone, while empty means UTC.
  bool FAvaitAncien = false;
};

TEST(DateTime, TimeTConversionsUseLocalTime) {
  {
    TFuseauHoraire Fuseau("UTC0");
    // 25569 days separate 30 December 1899 from 1 January 1970.
    EXPECT_EQ(DateTimeDepuisTimeT(0), 25569);
    EXPECT_EQ(DateTimeDepuisTimeT(1204726029), EncodeDate(2008, 3, 5) + EncodeTime(14, 7, 9, 0));
    // Anything below a millisecond is cut off, not rounded: 123999999 ns count as 123 ms.
    EXPECT_EQ(DateTimeDepuisTimespec(timespec{0, 123999999}), 25569 + 123 / 86400000.0);
    EXPECT_EQ(DateTimeVersTimeT(25569.5), 43200);
    // 1500 ms split into 1 whole second and 500000000 ns.
    const timespec T = DateTimeVersTimespec(25569 + 1500 / 86400000.0);
    EXPECT_EQ(T.tv_sec, 1);
    EXPECT_EQ(T.tv_nsec, 500000000);
  }
  {
    // POSIX zones count the other way round: -1 means one hour ahead of UTC, so the Unix epoch
    // reads 01:00 locally. The string holds no daylight saving rule.
    TFuseauHoraire Fuseau("CET-1");
    EXPECT_EQ(DateTimeDepuisTimeT(0), 25569 + 1.0 / 24);
    for (std::time_t T : {std::time_t{0}, std::time_t{951782400}, std::time_t{1700000000}})
      EXPECT_EQ(DateTimeVersTimeT(DateTimeDepuisTimeT(T)), T);
  }
}

TEST(DateTimeToStr, FrenchShortFormats) {
  const TDateTime Instant = EncodeDate(2008, 3, 5) + EncodeTime(14, 7, 9, 45);
  EXPECT_EQ(DateTimeToStr(Instant), "05/03/2008 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2008, 3, 5)), "05/03/2008");
  // The time is left out when it would read 00:00:00, so 400 ms after midnight still shows only
  // the date.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2008, 3, 5) + EncodeTime(0, 0, 0, 400)), "05/03/2008");
  EXPECT_EQ(DateTimeToStr(0), "30/12/1899");
  EXPECT_EQ(DateTimeToStr(-1.25), "29/12/1899 06:00:00");
  EXPECT_EQ(DateToStr(Instant), "05/03/2008");
  EXPECT_EQ(TimeToStr(0.75), "18:00:00");
}

TEST(FormatDateTime, Specifiers) {
  const TDateTime Mercredi = EncodeDate(2008, 3, 5) + EncodeTime(14, 7, 9, 45);
  const TDateTime Nuit = EncodeDate(2008, 8, 17) + EncodeTime(0, 30, 0, 0);
  const TDateTime Fevrier = EncodeDate(2009, 2, 1) + EncodeTime(9, 5, 0, 0);
  // Some rows differ by little: z writes 45 ms as 45 and zzz as 045. An am/pm marker switches the
  // hour to the 12-hour clock, so 00:30 gives 12; ampm writes nothing itself here but still
  // switches it. An empty format gives date and time, as c does.
  struct {
    const char* Fmt;
    TDateTime Valeur;
    const char* Attendu;
  } const Table[] = {
      {"d/m/yy", Mercredi, "5/3/08"},
      {"dd/mm/yyyy", Mercredi, "05/03/2008"},
      {"yyyy-mm-dd", Mercredi, "2008-03-05"},
      {"ddd dddd", Mercredi, "mer. mercredi"},
      {"mmm mmmm", Mercredi, "mars mars"},
      {"mmm mmmm", Nuit, "août août"},
      {"dddd d mmmm yyyy", Fevrier, "dimanche 1 février 2009"},
      {"mmm", Fevrier, "févr."},
      {"ddddd", Mercredi, "05/03/2008"},
      {"dddddd", Mercredi, "mercredi 5 mars 2008"},
      {"hh:mm", Mercredi, "14:07"},  // m after h is the minute
      {"h:n:s.zzz", Mercredi, "14:7:9.045"},
      {"hh:nn:ss.z", Mercredi, "14:07:09.45"},
      {"hh:nn am/pm", Mercredi, "02:07 pm"},
      {"h AM/PM", Mercredi, "2 PM"},
      {"h a/p", Nuit, "12 a"},
      {"hh ampm", Nuit, "12 "},
      {"t|tt", Mercredi, "14:07|14:07:09"},
      {"c", Mercredi, "05/03/2008 14:07:09"},
      {"", Fevrier, "01/02/2009 09:05:00"},
      {"'le' dd \"à\" hh'h'nn", Mercredi, "le 05 à 14h07"},
      {"hh 'am/pm'", Mercredi, "14 am/pm"},  // quoted text is no specifier
      {"[x]", Mercredi, "[x]"},
  };
  for (const auto& Cas : Table) EXPECT_EQ(FormatDateTime(Cas.Fmt, Cas.Valeur), Cas.Attendu) << Cas.Fmt;
}

}  // namespace
}  // namespace kz
