#pragma once
// The program's named mouse cursors, in the screen's cursor table (slots 1 to 28).
//
// ChargerCurseurs loads them from the program's resource module when nobody holds them yet, and
// counts one more holder; LibererCurseurs counts one less (the cursors stay in the table). The grid
// list loads them at creation and releases them at destruction. Without an application (no screen)
// only the count moves.
#include <cstdint>

namespace kz {

constexpr int32_t crCurseurDoubleClic = 1;
constexpr int32_t crCurseurClicDroit = 2;
constexpr int32_t crCurseurFlecheAvecPoigneeVersLeBas = 3;
constexpr int32_t crCurseurFlecheAvecPoigneeVersLeHaut = 4;
constexpr int32_t crCurseurFlecheAvecPoigneeDoubleVerticale = 5;
constexpr int32_t crCurseurFlecheAvecPoigneeVersLaDroite = 6;
constexpr int32_t crCurseurFlecheAvecPoigneeVersLaGauche = 7;
constexpr int32_t crCurseurFlecheAvecPoigneeDoubleHorizontale = 8;
constexpr int32_t crCurDeplacerFichier = 9;
constexpr int32_t crCurRangerFichier = 10;
constexpr int32_t crCurDetruireFichier = 11;
constexpr int32_t crCurseurAbsence = 12;
constexpr int32_t crCurseurRetard = 13;
constexpr int32_t crCurseurEclusion = 14;
constexpr int32_t crCurseurSensInterdit = 15;
constexpr int32_t crCurseurPinceau = 16;
constexpr int32_t crCurseurPinceauBleu = 17;
constexpr int32_t crCurseurPinceauMagenta = 18;
constexpr int32_t crCurseurPinceauViolet = 19;
constexpr int32_t crCurseurPinceauBleuClair = 20;
constexpr int32_t crCurseurPinceauOrange = 21;
constexpr int32_t crCurseurPinceauRouge = 22;
constexpr int32_t crCurseurPinceauVert = 23;
constexpr int32_t crCurseurCliclong = 24;
constexpr int32_t crCurseurMainOuverte = 25;
constexpr int32_t crCurseurCreationCours = 26;
constexpr int32_t crCurseurInfirmerie = 27;
constexpr int32_t crCurseurClic = 28;
constexpr int32_t NombreCurseursNommes = 28;

// The resource name of slot Index (1 to 28), null outside.
const char* NomCurseur(int32_t Index);

void ChargerCurseurs();
void LibererCurseurs();
int32_t DetenteursCurseurs();

}  // namespace kz
