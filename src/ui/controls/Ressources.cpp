/*
 * Maps cursor slots to resource names and fills the screen's cursor table under a holder count.
 * Loading happens when the count is zero; further holders only raise it. Each ChargerCurseurs is
 * to be matched by one LibererCurseurs, and once the count is back to zero the next call loads
 * again.
 */
#include "ui/controls/Ressources.h"

#include "platform/gui/Forms.h"
#include "platform/os/Ressources.h"

namespace kz {

namespace {

constexpr const char* Noms[NombreCurseursNommes] = {
    "CurseurDoubleClic",
    "CurseurClicDroit",
    "CurseurFlecheAvecPoigneeVersLeBas",
    "CurseurFlecheAvecPoigneeVersLeHaut",
    "CurseurFlecheAvecPoigneeDoubleVerticale",
    "CurseurFlecheAvecPoigneeVersLaDroite",
    "CurseurFlecheAvecPoigneeVersLaGauche",
    "CurseurFlecheAvecPoigneeDoubleHorizontale",
    "CurDeplacerFichier",
    "CurRangerFichier",
    "CurDetruireFichier",
    "CurseurAbsence",
    "CurseurRetard",
    "CurseurEclusion",
    "CurseurSensInterdit",
    "CurseurPinceau",
    "CurseurPinceauBleu",
    "CurseurPinceauMagenta",
    "CurseurPinceauViolet",
    "CurseurPinceauBleuClair",
    "CurseurPinceauOrange",
    "CurseurPinceauRouge",
    "CurseurPinceauVert",
    "CurseurCliclong",
    "CurseurMainOuverte",
    "CurseurCreationCours",
    "CurseurInfirmerie",
    "CurseurClic",
};

int32_t GDetenteurs = 0;

}  // namespace

const char* NomCurseur(int32_t Index) {
  return Index >= 1 && Index <= NombreCurseursNommes ? Noms[Index - 1] : nullptr;
}

void ChargerCurseurs() {
  if (GDetenteurs == 0) {
    if (TScreen* Ecran = Screen()) {
      const THandleModule Module = FindResourceHInstance(HInstance());
      for (int32_t I = 1; I <= NombreCurseursNommes; ++I) Ecran->SetCursors(I, LoadCursor(Module, Noms[I - 1]));
    }
  }
  ++GDetenteurs;
}

void LibererCurseurs() {
  // Stops at zero: with a count of -1 the next ChargerCurseurs would not find zero and would skip
  // the loading.
  if (GDetenteurs > 0) --GDetenteurs;
}

int32_t DetenteursCurseurs() { return GDetenteurs; }

}  // namespace kz
