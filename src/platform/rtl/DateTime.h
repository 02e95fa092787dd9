#pragma once
// TDateTime: a double of days since 1899-12-30 00:00 local time, as Delphi's. The integer part is
// the day, the fraction the time of day. Before 1899-12-30 the day is the integer part taken toward
// zero and the time is the absolute value of the fraction: -1.25 is 1899-12-29 06:00.
//
// Times are decoded to the nearest millisecond; a time that rounds to 24:00:00.000 is the next
// day's midnight. Now(), Date() and Time() read the process's current clock (Horloge.h).
#include <cstdint>
#include <ctime>

namespace kz {

using TDateTime = double;

constexpr double HeuresParJour = 24;
constexpr double MinutesParJour = 24 * 60;
constexpr double SecondesParJour = 24 * 60 * 60;
constexpr double MillisecondesParJour = 24 * 60 * 60 * 1000.0;

bool IsLeapYear(int Annee);
// 0 for a month outside 1..12.
int DaysInMonth(int Annee, int Mois);

// Year 1..9999, month 1..12, day within the month; EConvertError "Invalid argument to date encode"
// otherwise.
TDateTime EncodeDate(int Annee, int Mois, int Jour);
bool TryEncodeDate(int Annee, int Mois, int Jour, TDateTime& Resultat);
// Hour 0..23, minutes and seconds 0..59, milliseconds 0..999; EConvertError "Invalid argument to
// time encode" otherwise.
TDateTime EncodeTime(int Heure, int Minute, int Seconde, int Milliseconde);
bool TryEncodeTime(int Heure, int Minute, int Seconde, int Milliseconde, TDateTime& Resultat);

// REQUIRES: a finite value whose day lies in years 1..9999 (EConvertError otherwise).
void DecodeDate(TDateTime Valeur, int& Annee, int& Mois, int& Jour);
void DecodeTime(TDateTime Valeur, int& Heure, int& Minute, int& Seconde, int& Milliseconde);
void DecodeDateTime(TDateTime Valeur, int& Annee, int& Mois, int& Jour, int& Heure, int& Minute, int& Seconde,
                    int& Milliseconde);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime Valeur);

// Local time through the C library's time zone rules (localtime_r / mktime).
TDateTime DateTimeDepuisTimeT(std::time_t Valeur);
TDateTime DateTimeDepuisTimespec(const timespec& Valeur);
// The instant of a local date and time; an hour skipped by a daylight-saving change is taken as
// mktime takes it.
std::time_t DateTimeVersTimeT(TDateTime Valeur);
timespec DateTimeVersTimespec(TDateTime Valeur);

TDateTime Now();
// The current day at 00:00.
TDateTime Date();
// The current time of day on day 0.
TDateTime Time();

}  // namespace kz
