#include "controller/app/ControleurActiviteUtilisateur.h"

namespace kz {

namespace {

TControleurActiviteUtilisateur*& Courant() {
  static TControleurActiviteUtilisateur* C = nullptr;
  return C;
}

}  // namespace

bool EntreeCompte(const TEntreeUtilisateur& Entree, TPoint& DerniereSouris) {
  if (Entree.Genre != EU_DeplacementSouris) return true;
  // A window moving under a still pointer, or another program's windows, make moves nobody made here.
  if (!Entree.ApplicationActive || Entree.Position == DerniereSouris) return false;
  DerniereSouris = Entree.Position;
  return true;
}

KZ_IMPLEMENTER_CLASSE(TControleurActiviteUtilisateur)

TControleurActiviteUtilisateur::TControleurActiviteUtilisateur(IBoucleEvenements* Minuteries)
    : FMinuteries(Minuteries) {
  Courant() = this;
  FObservateur = AjouterObservateurEntrees([this](const TEntreeUtilisateur& E) { SignalerEntree(E); });
}

TControleurActiviteUtilisateur::~TControleurActiviteUtilisateur() {
  RetirerObservateurEntrees(FObservateur);
  Arreter();
  if (Courant() == this) Courant() = nullptr;
}

IBoucleEvenements* TControleurActiviteUtilisateur::Boucle() const {
  return FMinuteries ? FMinuteries : BoucleCourante();
}

void TControleurActiviteUtilisateur::DefinirMinuteries(IBoucleEvenements* Minuteries) {
  Arreter();
  FMinuteries = Minuteries;
}

void TControleurActiviteUtilisateur::DefinirDelai(uint32_t Secondes) {
  FDelai = Secondes;
  if (Secondes == 0)
    Arreter();
  else if (!EnMarche())
    Relancer();
}

void TControleurActiviteUtilisateur::Relancer() {
  Arreter();
  IBoucleEvenements* B = Boucle();
  if (FDelai == 0 || !B) return;
  FBoucleMinuterie = B;
  FMinuterie = B->DemarrerMinuterie(static_cast<int32_t>(FDelai * 1000), false, [this] { Ecoule(); });
}

void TControleurActiviteUtilisateur::Arreter() {
  // A timer of a loop that is no longer current went with it (the loop ends before the watcher).
  if (FMinuterie != 0 && FBoucleMinuterie && (FBoucleMinuterie == FMinuteries || FBoucleMinuterie == BoucleCourante()))
    FBoucleMinuterie->Arreter(FMinuterie);
  FMinuterie = 0;
  FBoucleMinuterie = nullptr;
}

void TControleurActiviteUtilisateur::SignalerEntree(const TEntreeUtilisateur& Entree) {
  if (!EnMarche()) return;
  if (EntreeCompte(Entree, FDerniereSouris)) Relancer();
}

void TControleurActiviteUtilisateur::Ecoule() {
  // A one-shot timer: it is already gone from its loop.
  FMinuterie = 0;
  FBoucleMinuterie = nullptr;
  SurDelaiEcoule();
  Arreter();
}

TControleurActiviteUtilisateur* ControleurCourant() { return Courant(); }

bool FermerFenetresSecondaires(TCustomForm* Fenetre) {
  TApplication* A = Application();
  if (!Fenetre && A) Fenetre = A->MainForm();
  bool Resultat = false;
  TScreen* Ecran = Screen();
  if (!Ecran) return false;
  for (int32_t I = Ecran->FormCount() - 1; I >= 0; --I) {
    TCustomForm* F = Ecran->Forms(I);
    if (!F || F == Fenetre || F->Name() == "FicheProfile") continue;
    if (!F->Visible() && F->Name() != "AttenteReponseServeur") continue;
    Resultat = true;
    F->SetModalResult(mrCancel);
    if (!F->Modal()) F->Hide();
  }
  // The toolkit's own windows (the file window, a menu dropped down) are cancelled as well.
  if (FermerFenetresBoiteAOutils()) Resultat = true;
  return Resultat;
}

KZ_IMPLEMENTER_CLASSE(TControleurActiviteUtilisateurControleur)

void TControleurActiviteUtilisateurControleur::SurDelaiEcoule() {
  DefinirDelai(0);
  if (PreparerVerrouillage) PreparerVerrouillage();
  TApplicationVelmora* A = ApplicationCourante();
  FSurInactiviteSauvee = A->SurInactivite;
  // The lock waits for the next idle moment: the windows closed just now have handled their closing.
  A->SurInactivite = [this, A](TObject*, bool&) {
    // A nested loop still runs: what opened again as the windows closed (an entry given back after the
    // box that refused its value, a box a closing dialog raised) is ended and closed in its turn, until
    // none is left. The lock never waits for the user.
    if (BoucleImbriqueeEnCours && BoucleImbriqueeEnCours()) {
      if (PreparerVerrouillage) PreparerVerrouillage();
      return;
    }
    TSurInactivite Sauvee = std::move(FSurInactiviteSauvee);
    FSurInactiviteSauvee = nullptr;
    if (Verrouiller) Verrouiller();
    A->SurInactivite = std::move(Sauvee);
  };
}

}  // namespace kz
