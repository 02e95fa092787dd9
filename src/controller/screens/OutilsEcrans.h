#pragma once
// OutilsEcrans: what the directory's administration screens share: the saved position of a table of
// the directory around a screen's own walk, the box that tells an edit refused by the directory's
// save, the panel with a title band, and the writing of a list cell's text.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "network/users/BaseUtilisateurs.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

// Around a screen's edit of the directory: when the scope ends, an edit the directory refused because
// its file could not be written (BaseUtilisateurs::NombreRefusEnregistrement), or because a record's
// rule refused it (a name holding a control character: BaseUtilisateurs::NombreRefusRegle), is told
// in a box with the reason, once whatever the number of changes the edit tried. The directory is then
// as it was before the refused change, which the screen shows when it refreshes.
class TRefusAnnuaireSignale {
 public:
  TRefusAnnuaireSignale();
  ~TRefusAnnuaireSignale();
  TRefusAnnuaireSignale(const TRefusAnnuaireSignale&) = delete;
  TRefusAnnuaireSignale& operator=(const TRefusAnnuaireSignale&) = delete;
  // Whether an edit has been refused that way so far (the screen then says nothing else of it).
  bool Survenu() const;

 private:
  uint64_t FRefusAvant;
  uint64_t FReglesAvant;
};

// The indexes of the directory's tables the screens walk: user profiles and server profiles by name,
// users by code.
constexpr int32_t IndexNomGroupesBase = 1;
constexpr int32_t IndexNomProfilsServeurBase = 1;
constexpr int32_t IndexCodeUtilisateursBase = 2;

// The height of the screens' title bands.
constexpr int32_t HauteurTitreEcran = 24;

// A skinned panel of Owner placed in Parent (aligned as asked).
TVMSkinPanel* NouveauPanneauEcran(TComponent* Owner, TWinControl* Parent, const char* Nom, TAlign Alignement);
// A transparent label of Owner in Parent at (Gauche, Haut), as wide as its caption.
TLabel* NouveauLibelleEcran(TComponent* Owner, TWinControl* Parent, const char* Nom, const std::string& Texte,
                            int32_t Gauche, int32_t Haut);
// A title band at the top of Parent.
TVMSkinPanelTitre* NouveauTitreEcran(TComponent* Owner, TWinControl* Parent, const char* Nom);

// Writes a cell's text on a transparent background, Retrait pixels from its left, centred vertically;
// Format adds DrawText flags (DT_CENTER...).
void EcrireCelluleEcran(TZelStringList* Liste, const std::string& Valeur, TRect Rect, int32_t Retrait,
                        uint32_t Format = 0);

// A column title: bold, in the first fixed row, also while a row is being created; centred or 3 pixels
// from the left.
TDessinerCelluleListe TitreColonneEcran(const std::string& Libelle, bool Centre);

}  // namespace kz
