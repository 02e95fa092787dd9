#pragma once
// The geometry and the hover timing of the main window's tab strips, as pure functions: how wide a
// tab is, which caption mode fits, where each tab goes, and what the shared hover timer does at each
// tick. The tab controls (VMControleCollectionAffichage, VMControleOngletsEtAffichages) apply them.
#include <cstdint>
#include <vector>

namespace kz {

// A plain tab: its caption, the left margin and the rounded corner; at least 40.
int32_t LargeurOnglet(int32_t LargeurTexte, int32_t MargeTexte, int32_t Rayon);
// A work group's tab showing n displays (NbAffichages). The current enabled tab makes room for its
// display buttons: base + 18n, + 10n + 10 when n > 0; another shows n small squares 7 pixels apart.
int32_t LargeurOngletAvecAffichages(int32_t LargeurBase, int32_t MargeTexte, int32_t Rayon, int32_t NbAffichages,
                                    bool CourantActif);

struct TDispositionOnglets {
  int32_t Mode = 0;              // 0: captions, 1: short captions
  std::vector<int32_t> Gauches;  // each tab's left edge, in list order
};
// Largeurs[m][i]: the width of tab i (in list order) in mode m (0 and 1). The first mode whose total
// (8 + the widths - Chevauchement between neighbours) is below LargeurControle is chosen, mode 1 as
// the last resort. Right-aligned, tabs go leftwards from LargeurControle - 8 in list order; otherwise
// rightwards from 8 in reverse list order; each overlaps the one placed before by Chevauchement.
TDispositionOnglets DisposerOnglets(const std::vector<int32_t> (&Largeurs)[2], int32_t LargeurControle,
                                    int32_t Chevauchement, bool Droite);

// The shared hover timer: what one tick finds, and what it does.
struct TConstatSurvol {
  bool Onglet = false;              // a tab is bound to the timer
  bool Presse = false;              // the tab is pressed or being destroyed
  bool MenuVisible = false;         // a popup menu window is shown
  bool CurseurSurOnglet = false;    // the cursor is over the tab (or its menu zone, while a menu shows)
  bool FenetreEstControle = false;  // the window under the cursor is the tab's control
  bool FenetreEstMenu = false;      // the window under the cursor is a menu window
  int64_t Maintenant = 0;           // ms
};
struct TEtatSurvol {
  int32_t Compteur = 0;           // ms of hovering counted
  bool MenuDejaFerme = false;     // a menu closed already
  int64_t DerniereFermeture = 0;  // ms, when it closed
};
enum TActionSurvol : uint8_t {
  asAucune,      // keep waiting
  asArreter,     // no tab: the timer stops
  asFermerMenu,  // the cursor went elsewhere: Escape closes the menu
  asOuvrirMenu,  // the tab's popup menu opens
  asQuitter,     // the cursor left the tab: it receives a leave
};
// One tick of Intervalle ms: the menu opens once Compteur reaches Delai, or at once when the last
// menu closed less than Delai ago.
TActionSurvol TicSurvol(TEtatSurvol& Etat, const TConstatSurvol& Constat, int32_t Intervalle, int32_t Delai);

}  // namespace kz
