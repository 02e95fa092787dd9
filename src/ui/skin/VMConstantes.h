#pragma once
// The colour schemes of the skinned controls: a scheme is seven shades, from the lightest (Couleur1)
// to the darkest (Couleur7), and a display name. The 21 named schemes form one table whose names are
// translatable resource strings, read when the module starts (InitialiserModuleVMConstantes) and
// emptied when it ends.
//
// JeuCouleursDefaut ("Souris", grey) gives the rounded controls their default colours;
// JeuCouleursSkin ("Olive") is the scheme the skin file's pictures and the application's named
// bitmaps are drawn in, which recolouring starts from when nothing else is known.
#include <array>
#include <cstdint>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

namespace kz {

struct TJeuxCouleurs {
  TColor Couleur1 = 0, Couleur2 = 0, Couleur3 = 0, Couleur4 = 0, Couleur5 = 0, Couleur6 = 0, Couleur7 = 0;
  std::string Nom;

  // Couleur1 to Couleur7 by number (1 to 7). REQUIRES: 1 <= Numero <= 7.
  TColor Couleur(int Numero) const;
  void SetCouleur(int Numero, TColor Valeur);
  // All seven colours 0: no scheme (a new skin data's state).
  bool Vide() const;
  // The seven colours compare; the name takes no part.
  bool MemesCouleurs(const TJeuxCouleurs& Autre) const;
};

inline constexpr int NombreJeuxCouleurs = 21;
inline constexpr int IndexJeuCouleursDefaut = 0;  // "Souris"
inline constexpr int IndexJeuCouleursSkin = 3;    // "Olive"

// The 21 named schemes, in their order.
const std::array<TJeuxCouleurs, NombreJeuxCouleurs>& JeuxCouleursNommes();
const TJeuxCouleurs& JeuCouleursDefaut();
const TJeuxCouleurs& JeuCouleursSkin();

// A scheme's signature: Format("%x%x%x%x%x%x%x") of Couleur7 down to Couleur1 (upper-case digits
// without padding, darkest first; the name takes no part).
std::string SignatureJeuCouleurs(const TJeuxCouleurs& Jeu);

// The font the system's own controls start with, not their parent's: Arial 8 black.
void DonnerPoliceControles(TControl& Controle);

void InitialiserModuleVMConstantes();
void FinaliserModuleVMConstantes();

}  // namespace kz
