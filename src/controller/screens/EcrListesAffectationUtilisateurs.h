#pragma once
// EcrListesAffectationUtilisateurs: the assignments screen of the main window's users tab
// (TFicheListesAffectationUtilisateurs). On the left the server profiles the operator administers;
// on the right, for the one selected, every user profile followed by the users that hold it there.
// A click on a profile row opens the selection of the users to add to it (EcranSelection.h), a user
// dragged onto a profile row takes that profile, the list's deletion removes a user's assignment.
//
// Both lists draw their rows from the screen's models (ModeleEcran.h), rebuilt by Actualiser; drops
// and deletions take the rows' identifiers. The rows under the pointer come from the list's own hit test. A drop the
// directory refuses (a user who is no potential administrator dropped on the administration profile) is said in a box
// and changes nothing.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ModeleEcran.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

// A row of the right list: a user profile (Ordre 1) or a user holding it (Ordre: the user's position
// in the code index + 10), after the profile's row.
struct TLigneAffectation {
  uint32_t Ident = 0;
  int32_t RangGroupe = 0;  // the profile's position in the profiles' name index
  int32_t Ordre = 0;
  std::string Code;  // the user's; empty on a profile's row
  std::string Nom;   // the profile's or the user's
  bool EstProfil() const { return Ordre == 1; }
  friend bool operator==(const TLigneAffectation&, const TLigneAffectation&) = default;
};

// A row of the left list: a server profile the operator administers.
struct TLigneProfilAffectations {
  uint32_t Ident = 0;
  std::string Nom;
};

// The screen's state between two rebuilds: the server profile selected on the left, the user profile
// selected on the right, the right list's data rows under the pointer at the last press and release
// (0 for none).
struct TEtatAffectations {
  uint32_t ProfilServeurSelectionne = 0;
  uint32_t GroupeSelectionne = 0;
  int32_t LigneAppui = 0;
  int32_t LigneLacher = 0;
};
TEtatAffectations& EtatAffectations();

class TFicheListesAffectationUtilisateurs : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFicheListesAffectationUtilisateurs, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFicheListesAffectationUtilisateurs(TComponent* Owner);
  bool InitialiserDepuisRessource() override;
  // Both lists rebuilt from the directory, the left title set.
  void Actualiser() override;

  TVMSkinListe* ListeProfilsServeur() const { return FListeProfilsServeur; }
  TVMSkinListe* ListeProfilsUtilEtUtil() const { return FListeProfilsUtilEtUtil; }
  TVMSkinPanelTitre* TitreListeProfils() const { return FTitreListeProfils; }
  // Shown in place of the right list while no planning is listed: why the lists are empty.
  TLabel* LibelleAucunPlanning() const { return FLibelleAucunPlanning; }
  std::vector<uint32_t> VueProfilsServeur() const;
  const std::vector<TLigneAffectation>& VueAffectations() const { return FVueAffectations.Lignes(); }

  // The right list's data row under a point of the inner list, 0 when none.
  int32_t LigneSousPoint(int32_t X, int32_t Y) const;
  // A user row dropped on a profile row: the user takes the profile on the selected server profile.
  // False when nothing changed (not a user onto a profile, or the directory refused, which is said).
  bool Deposer(int32_t LigneSource, int32_t LigneCible);
  void SelectionProfilServeur();
  void SelectionAffectation();
  void Suppression();

 private:
  void Disposer();
  void RemplirUtilisateurs();
  void AppuiSouris(int32_t X, int32_t Y);
  void LacherSouris(int32_t X, int32_t Y);
  const TLigneAffectation* Ligne(int32_t Ligne) const;

  uint32_t FOperateur = 0;
  TModeleEcran<TLigneProfilAffectations> FVueProfilsServeur;
  TModeleEcran<TLigneAffectation> FVueAffectations;
  TVMSkinPanel* FPanelPrincipal = nullptr;
  TVMSkinPanel* FPanelGauche = nullptr;
  TVMSkinPanel* FPanelDroit = nullptr;
  TVMSkinPanelTitre* FTitreListeProfils = nullptr;
  TVMSkinPanelTitre* FTitreUtilisateurs = nullptr;
  TVMSkinListe* FListeProfilsServeur = nullptr;
  TVMSkinListe* FListeProfilsUtilEtUtil = nullptr;
  TLabel* FLibelleAucunPlanning = nullptr;
};

}  // namespace kz
