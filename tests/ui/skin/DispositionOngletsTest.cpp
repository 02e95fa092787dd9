// The tab strips' geometry and their hover timer, as tables.
#include <gtest/gtest.h>

#include "ui/skin/DispositionOnglets.h"

namespace kz {
namespace {

TEST(DispositionOnglets, TabWidths) {
  EXPECT_EQ(LargeurOnglet(10, 10, 13), 40);
  EXPECT_EQ(LargeurOnglet(50, 10, 13), 73);
  struct TCas {
    int32_t Base, Marge, Rayon, N;
    bool Courant;
    int32_t Largeur;
  };
  const TCas Cas[] = {
      {60, 6, 5, 0, true, 60},  {60, 6, 5, 3, true, 60 + 54 + 40},      {60, 6, 5, 1, true, 60 + 18 + 20},
      {60, 6, 5, 3, false, 60}, {40, 6, 5, 10, false, 5 + 12 + 70 - 2},  // ten squares need more than the caption
  };
  for (const TCas& K : Cas)
    EXPECT_EQ(LargeurOngletAvecAffichages(K.Base, K.Marge, K.Rayon, K.N, K.Courant), K.Largeur) << K.N;
}

TEST(DispositionOnglets, ModeAndPlaces) {
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Normal, Court;
    int32_t Largeur, Chevauchement;
    bool Droite;
    int32_t Mode;
    std::vector<int32_t> Gauches;
  };
  const TCas Cas[] = {
      // The first tab of the list at the right.
      {"right, overlap 5", {60, 80}, {60, 80}, 300, 5, true, 0, {232, 157}},
      {"left, from the last", {60, 80}, {60, 80}, 300, 5, false, 0, {83, 8}},
      {"left, no overlap", {60, 80, 40}, {60, 80, 40}, 300, 0, false, 0, {128, 48, 8}},
      // Three captions of 120 pixels need 358 > 300: short captions.
      {"too wide: short captions", {120, 120, 120}, {50, 50, 50}, 300, 5, true, 1, {242, 197, 152}},
      // The total must stay below the width.
      {"exactly the width", {100, 100}, {50, 50}, 203, 5, false, 1, {53, 8}},
      {"one pixel more", {100, 100}, {50, 50}, 204, 5, false, 0, {103, 8}},
      {"short captions as the last resort", {400}, {300}, 100, 5, true, 1, {-208}},
      {"no tab", {}, {}, 100, 5, true, 0, {}},
  };
  for (const TCas& K : Cas) {
    const std::vector<int32_t> Largeurs[2] = {K.Normal, K.Court};
    const TDispositionOnglets D = DisposerOnglets(Largeurs, K.Largeur, K.Chevauchement, K.Droite);
    EXPECT_EQ(D.Mode, K.Mode) << K.Nom;
    EXPECT_EQ(D.Gauches, K.Gauches) << K.Nom;
  }
}

// The tab is hovered from time 0; the timer ticks every 100 ms.
TEST(SurvolOnglets, TheMenuOpensAfterOneAndAHalfSeconds) {
  TEtatSurvol E;
  TConstatSurvol C;
  C.Onglet = C.CurseurSurOnglet = true;
  for (int Tic = 1; Tic <= 14; ++Tic) {
    C.Maintenant = Tic * 100;
    EXPECT_EQ(TicSurvol(E, C, 100, 1500), asAucune) << "nothing at " << C.Maintenant << " ms";
  }
  EXPECT_EQ(E.Compteur, 1400);
  C.Maintenant = 1500;
  EXPECT_EQ(TicSurvol(E, C, 100, 1500), asOuvrirMenu);
  // The menu closes at 3 s; another tab hovered right after opens its menu at the next tick.
  E = TEtatSurvol{0, true, 3000};
  C.Maintenant = 3100;
  EXPECT_EQ(TicSurvol(E, C, 100, 1500), asOuvrirMenu);
  // Long after the last closing, the full delay again.
  C.Maintenant = 4600;
  EXPECT_EQ(TicSurvol(E, C, 100, 1500), asAucune);
  EXPECT_EQ(E.Compteur, 100);
}

TEST(SurvolOnglets, WhatEachTickDoes) {
  struct TCas {
    const char* Nom;
    TConstatSurvol C;
    TActionSurvol Action;
  };
  auto Constat = [](bool Onglet, bool Presse, bool Menu, bool Dessus, bool Controle, bool FenetreMenu) {
    TConstatSurvol C;
    C.Onglet = Onglet;
    C.Presse = Presse;
    C.MenuVisible = Menu;
    C.CurseurSurOnglet = Dessus;
    C.FenetreEstControle = Controle;
    C.FenetreEstMenu = FenetreMenu;
    return C;
  };
  const TCas Cas[] = {
      {"no tab", Constat(false, false, false, true, true, false), asArreter},
      {"pressed", Constat(true, true, false, true, true, false), asAucune},
      {"menu, cursor on the tab", Constat(true, false, true, true, true, false), asAucune},
      {"menu, cursor in the menu", Constat(true, false, true, false, false, true), asAucune},
      {"menu, cursor elsewhere", Constat(true, false, true, false, false, false), asFermerMenu},
      {"menu, cursor on the control beside the tab", Constat(true, false, true, false, true, false), asFermerMenu},
      {"cursor outside", Constat(true, false, false, false, true, false), asQuitter},
  };
  for (const TCas& K : Cas) {
    TEtatSurvol E;
    EXPECT_EQ(TicSurvol(E, K.C, 100, 1500), K.Action) << K.Nom;
    EXPECT_EQ(E.Compteur, 0) << K.Nom;
  }
}

}  // namespace
}  // namespace kz
