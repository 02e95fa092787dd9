/*
 * Converts between TDateTime, calendar fields and the C library's times. Decoding goes through
 * Decomposer, which rounds to the millisecond and checks the range, then through CivilDepuisJours.
 * Encoding goes through JoursDepuisCivil, and both ways shift by JoursAvant1970 between the 1899
 * and 1970 day counts. Now reads the current clock, and Date and Time are cut from its answer.
 */
#include "platform/rtl/DateTime.h"

#include <cmath>

#include "platform/rtl/Horloge.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr int64_t JoursAvant1970 = 25569;
// Serial days of 0001-01-01 and 9999-12-31.
constexpr int64_t PremierJour = -693593;
constexpr int64_t DernierJour = 2958465;
constexpr int64_t MsParJour = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date (civil calendar arithmetic on 400-year eras).
int64_t JoursDepuisCivil(int64_t A, int M, int J) {
  // The year is counted from March, so that a leap day falls at its end: January and February
  // belong to the year before.
  A -= M <= 2;
  // Division truncates toward zero, so 399 is taken off a negative year to round down: year -1 is
  // in era -1.
  const int64_t Ere = (A >= 0 ? A : A - 399) / 400;
  const int64_t AnneeEre = A - Ere * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: April gives 155 / 5 =
  // 31.
  const int64_t JourAnnee = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + J - 1;
  const int64_t JourEre = AnneeEre * 365 + AnneeEre / 4 - AnneeEre / 100 + JourAnnee;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01, a date that gives 4 * 146097 +
  // 135080 - 719468 = 0.
  return Ere * 146097 + JourEre - 719468;
}

// The inverse of JoursDepuisCivil, on the same years starting in March.
void CivilDepuisJours(int64_t Z, int& A, int& M, int& J) {
  Z += 719468;
  const int64_t Ere = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int64_t JourEre = Z - Ere * 146097;
  // The corrections take out the leap days passed so far, so that the division by 365 does not
  // reach the next year too early.
  const int64_t AnneeEre = (JourEre - JourEre / 1460 + JourEre / 36524 - JourEre / 146096) / 365;
  const int64_t JourAnnee = JourEre - (365 * AnneeEre + AnneeEre / 4 - AnneeEre / 100);
  const int64_t Mp = (5 * JourAnnee + 2) / 153;
  J = static_cast<int>(JourAnnee - (153 * Mp + 2) / 5 + 1);
  M = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
  A = static_cast<int>(AnneeEre + Ere * 400 + (M <= 2));
}

// Splits a value into its serial day and its time of day in milliseconds.
void Decomposer(TDateTime Valeur, int64_t& Jour, int64_t& Ms) {
  // The margin of one day is needed at the low end: -693593.75 is 0001-01-01 18:00, though it is
  // below PremierJour. The exact check comes after rounding.
  if (!std::isfinite(Valeur) || Valeur < PremierJour - 1 || Valeur > DernierJour + 1)
    throw EConvertError("Invalid argument to date decode");
  const double Entier = std::trunc(Valeur);
  Jour = static_cast<int64_t>(Entier);
  // For -1.25 the day is -1 and the time 0.25 * 86400000 = 21600000 ms, which is 06:00.
  Ms = static_cast<int64_t>(std::nearbyint(std::fabs(Valeur - Entier) * MsParJour));
  if (Ms >= MsParJour) {
    ++Jour;
    Ms = 0;
  }
  if (Jour < PremierJour || Jour > DernierJour) throw EConvertError("Invalid argument to date decode");
}

// A day and a time of day as one value; before day 0 the time counts away from zero.
TDateTime Combiner(TDateTime Jour, TDateTime Heure) { return Jour < 0 ? Jour - Heure : Jour + Heure; }

}  // namespace

bool IsLeapYear(int Annee) { return Annee % 4 == 0 && (Annee % 100 != 0 || Annee % 400 == 0); }

int DaysInMonth(int Annee, int Mois) {
  static constexpr int Jours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Mois < 1 || Mois > 12) return 0;
  return Jours[Mois - 1] + (Mois == 2 && IsLeapYear(Annee) ? 1 : 0);
}

bool TryEncodeDate(int Annee, int Mois, int Jour, TDateTime& Resultat) {
  // DaysInMonth answers 0 for a bad month, so the test on the day refuses it too.
  if (Annee < 1 || Annee > 9999 || Jour < 1 || Jour > DaysInMonth(Annee, Mois)) return false;
  Resultat = static_cast<double>(JoursDepuisCivil(Annee, Mois, Jour) + JoursAvant1970);
  return true;
}

TDateTime EncodeDate(int Annee, int Mois, int Jour) {
  TDateTime Resultat;
  if (!TryEncodeDate(Annee, Mois, Jour, Resultat)) throw EConvertError("Invalid argument to date encode");
  return Resultat;
}

bool TryEncodeTime(int Heure, int Minute, int Seconde, int Milliseconde, TDateTime& Resultat) {
  if (Heure < 0 || Heure > 23 || Minute < 0 || Minute > 59 || Seconde < 0 || Seconde > 59 || Milliseconde < 0 ||
      Milliseconde > 999)
    return false;
  Resultat = ((Heure * 60 + Minute) * 60 + Seconde) * 1000.0 + Milliseconde;
  Resultat /= MsParJour;
  return true;
}

TDateTime EncodeTime(int Heure, int Minute, int Seconde, int Milliseconde) {
  TDateTime Resultat;
  if (!TryEncodeTime(Heure, Minute, Seconde, Milliseconde, Resultat))
    throw EConvertError("Invalid argument to time encode");
  return Resultat;
}

void DecodeDateTime(TDateTime Valeur, int& Annee, int& Mois, int& Jour, int& Heure, int& Minute, int& Seconde,
                    int& Milliseconde) {
  int64_t Serie, Ms;
  Decomposer(Valeur, Serie, Ms);
  // The date is taken after the rounding, so a time of 23:59:59.9996 moves to the next day in both
  // parts.
  CivilDepuisJours(Serie - JoursAvant1970, Annee, Mois, Jour);
  Milliseconde = static_cast<int>(Ms % 1000);
  Seconde = static_cast<int>(Ms / 1000 % 60);
  Minute = static_cast<int>(Ms / 60000 % 60);
  Heure = static_cast<int>(Ms / 3600000);
}

void DecodeDate(TDateTime Valeur, int& Annee, int& Mois, int& Jour) {
  int H, N, S, Z;
  DecodeDateTime(Valeur, Annee, Mois, Jour, H, N, S, Z);
}

void DecodeTime(TDateTime Valeur, int& Heure, int& Minute, int& Seconde, int& Milliseconde) {
  int A, M, J;
  DecodeDateTime(Valeur, A, M, J, Heure, Minute, Seconde, Milliseconde);
}

int DayOfWeek(TDateTime Valeur) {
  int64_t Serie, Ms;
  Decomposer(Valeur, Serie, Ms);
  // 0001-01-01, serial PremierJour, was a Monday (2).
  return static_cast<int>((Serie - PremierJour + 1) % 7) + 1;
}

// Nanoseconds are cut to whole milliseconds, not rounded, which keeps them within the 0..999 that
// EncodeTime accepts.
TDateTime DateTimeDepuisTimespec(const timespec& Valeur) {
  std::tm Local{};
  if (!localtime_r(&Valeur.tv_sec, &Local)) throw EConvertError("Invalid argument to date encode");
  const int Seconde = Local.tm_sec > 59 ? 59 : Local.tm_sec;  // leap second
  return Combiner(EncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday),
                  EncodeTime(Local.tm_hour, Local.tm_min, Seconde, static_cast<int>(Valeur.tv_nsec / 1000000)));
}

TDateTime DateTimeDepuisTimeT(std::time_t Valeur) { return DateTimeDepuisTimespec(timespec{Valeur, 0}); }

timespec DateTimeVersTimespec(TDateTime Valeur) {
  std::tm Local{};
  int Milliseconde;
  DecodeDateTime(Valeur, Local.tm_year, Local.tm_mon, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec,
                 Milliseconde);
  // struct tm counts years from 1900 and months from 0.
  Local.tm_year -= 1900;
  Local.tm_mon -= 1;
  // A negative value makes mktime work out whether daylight saving applies at that date.
  Local.tm_isdst = -1;
  return timespec{std::mktime(&Local), static_cast<long>(Milliseconde) * 1000000};
}

std::time_t DateTimeVersTimeT(TDateTime Valeur) { return DateTimeVersTimespec(Valeur).tv_sec; }

TDateTime Now() { return HorlogeCourante().Maintenant(); }

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  // One reading serves both terms: two calls could fall on either side of midnight.
  const TDateTime Maintenant = Now();
  return Maintenant - std::trunc(Maintenant);
}

}  // namespace kz
