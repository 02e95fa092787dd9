#pragma once
// Separators and units of the duration texts, set at module start. Nothing else reads them.
namespace kz {

extern char SeparateurDecimalTimes;  // the locale's decimal separator (',' in the French settings)
extern char SeparateurPoint;         // '.'
extern const char* UniteMinutes;     // "mn"
extern char UniteSecondes;           // 's'

void InitialiserModuleTimes();

}  // namespace kz
