/*
 * Shows and edits which user holds which user profile on a chosen server profile. Actualiser
 * copies the directory's tables into two row models, and the lists paint from those copies, so a
 * drawing callback does not touch a table's current record. Selection handlers write identifiers
 * into the single shared EtatAffectations; Actualiser reads the server profile back from there,
 * while the mouse and deletion handlers use it to know where a change applies. Changes go to the
 * directory first and the rows are rebuilt afterwards, never patched in place. The press must be
 * recorded before the release, since comparing the two rows is what tells a click from a drop.
 */
#include "controller/screens/EcrListesAffectationUtilisateurs.h"

#include <algorithm>

#include "controller/screens/EcranSelection.h"
#include "controller/screens/OutilsEcrans.h"
#include "framework/Xi.h"
#include "localisation/Traduction.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "platform/gui/DrawText.h"
#include "platform/os/ServiceMessages.h"
#include "ui/controls/Saisies.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/GeometrieSkinListe.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

namespace BU = BaseUtilisateurs;

namespace {

// The left panel has this fixed width; the right value is only a ceiling for the right list, which
// shrinks with its panel.
constexpr int32_t LargeurGauche = 250;
constexpr int32_t LargeurDroite = 300;

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteOuFrancais(Cle, Francais); }

}  // namespace

// One instance for the whole program, made on the first call and kept outside the screen object.
// It therefore outlives a screen, which is why InitialiserDepuisRessource resets it.
TEtatAffectations& EtatAffectations() {
  static TEtatAffectations Etat;
  return Etat;
}

KZ_IMPLEMENTER_CLASSE(TFicheListesAffectationUtilisateurs)

TFicheListesAffectationUtilisateurs::TFicheListesAffectationUtilisateurs(TComponent* Owner) : TVMSkinFrame(Owner) {}

bool TFicheListesAffectationUtilisateurs::InitialiserDepuisRessource() {
  SetBounds(0, 0, 840, 560);
  // Without this reset, a screen created later would start with the selections and the pressed row
  // left by the previous one.
  EtatAffectations() = {};
  // Copied now because later work moves the users table's current record: RemplirUtilisateurs
  // selects one user after another. Reading the operator at that point could give somebody else.
  // An identifier of 0 leaves the left list empty.
  FOperateur = BU::UtilisateurCourant().Ident;
  FPanelPrincipal = NouveauPanneauEcran(this, this, "PanelPrincipal", alClient);
  FPanelPrincipal->SetBorderWidth(2);
  FPanelPrincipal->OnPostResize = [this](TObject*) { Disposer(); };
  FPanelGauche = NouveauPanneauEcran(this, FPanelPrincipal, "PanelGauche", alNone);
  FPanelDroit = NouveauPanneauEcran(this, FPanelPrincipal, "PanelDroit", alNone);
  FTitreListeProfils = NouveauTitreEcran(this, FPanelGauche, "TitreListeProfils");
  FTitreUtilisateurs = NouveauTitreEcran(this, FPanelDroit, "PanelTitreUtilisateurs");
  FTitreUtilisateurs->SetCaption(
      std::string(" ").append(Texte("ListesAffectationUtilisateursAffectationUtilisateursDansLesProfils",
                                    "Affectation des utilisateurs dans les profils")));
  FTitreUtilisateurs->SetBoutonAide(true);
  FTitreUtilisateurs->SetIdentifiantAide("MFicheAffectationUtilisateurs");

  // The server profiles.
  FListeProfilsServeur = Create<TVMSkinListe>(this);
  FListeProfilsServeur->SetName("ListeProfilsServeur");
  FListeProfilsServeur->SetParent(FPanelGauche);
  FListeProfilsServeur->SetZelOptions(0);
  FListeProfilsServeur->AjouterColonne(
      "Nom", LargeurGauche, TitreColonneEcran(Texte("ListesAffectationUtilisateursSupConstNom", "Nom"), false), nullptr,
      [this](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
        // Grid rows count the title row, model rows start at 1: with one fixed row, grid row 1
        // gives 1 - 1 + 1 = 1. The same conversion is used for the right list, its ghost and its
        // hit test.
        if (const TLigneProfilAffectations* P = FVueProfilsServeur.Ligne(Row - Liste->FixedRows() + 1))
          EcrireCelluleEcran(Liste, P->Nom, Rect, 3);
      },
      nullptr, "");
  FListeProfilsServeur->SetFixedCols(0);
  FListeProfilsServeur->SetFixedRows(1);
  FListeProfilsServeur->SurSelection = [this](TObject*) { SelectionProfilServeur(); };

  // The user profiles and their users.
  FListeProfilsUtilEtUtil = Create<TVMSkinListe>(this);
  FListeProfilsUtilEtUtil->SetName("ListeProfilsUtilEtUtil");
  FListeProfilsUtilEtUtil->SetParent(FPanelDroit);
  FListeProfilsUtilEtUtil->SetZelOptions(AvecSuppression);
  // Builds the drawing routine of either column; Code is captured by value and tells which one is
  // painted. On a profile's row both columns draw the same name from the same origin, on a user's
  // row each draws its own field.
  const auto Cellule = [this](bool Code) {
    return [this, Code](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
      const TLigneAffectation* L = Ligne(Row - Liste->FixedRows() + 1);
      if (!L) return;
      if (L->EstProfil()) {
        // The profile's row runs across both columns: the second continues the first, over the grid
        // line between them.
        TRect R = Rect;
        // In the second column the origin moves back by the first column's width and the grid
        // line, so the name falls exactly where the first column draws it. With a Code column of
        // 60 and a line of 1, Left goes back 61 pixels. The fill then hides the grid line that
        // would cut the name.
        if (!Code) {
          R.Left -= Liste->ColWidths(0) + Liste->ListLineWidth();
          Liste->Canvas()->FillRect(kz::Rect(Rect.Left - Liste->ListLineWidth(), Rect.Top, Rect.Left, Rect.Bottom));
        }
        // The name 20 pixels from the left, or 4 pixels after the picture when it is wider.
        int32_t Retrait = 20;
        if (TVMbsSkinData* S = SkinDataParIndex(0))
          if (TBitmap* Image = S->TrouverBitmap("+AjoutItem")) {
            if (Code) Liste->Canvas()->Draw(R.Left + 4, R.Top + 4, Image);
            // A picture 10 wide needs 4 + 10 + 4 = 18, so 20 stands; one 16 wide needs 24, and the
            // name moves to 24. Both columns must compute this, although only the first draws the
            // picture, or the two halves of the name would not meet.
            Retrait = std::max(Retrait, 4 + Image->Width() + 4);
          }
        // The right edge is that of the second column in both cases, so the text is laid out over
        // the full row whichever cell is being painted.
        R.Right = R.Left + Liste->ColWidths(0) + Liste->ListLineWidth() + Liste->ColWidths(1);
        Liste->Canvas()->Font()->SetStyle(Styles({fsBold}));
        EcrireCelluleEcran(Liste, L->Nom, R, Retrait);
        return;
      }
      // The leading spaces set users in under their profile's row.
      EcrireCelluleEcran(Liste, "     " + (Code ? L->Code : L->Nom), Rect, 0);
    };
  };
  FListeProfilsUtilEtUtil->AjouterColonne(
      "Code", 60, TitreColonneEcran(Texte("ListesAffectationUtilisateursSupConstCode", "Code"), false), nullptr,
      Cellule(true), nullptr, "");
  FListeProfilsUtilEtUtil->AjouterColonne(
      "Nom", 150, TitreColonneEcran(Texte("ListesAffectationUtilisateursSupConstNom", "Nom"), false), nullptr,
      Cellule(false), nullptr, "");
  FListeProfilsUtilEtUtil->SetFixedCols(0);
  FListeProfilsUtilEtUtil->SetFixedRows(1);
  FListeProfilsUtilEtUtil->SurSelection = [this](TObject*) { SelectionAffectation(); };
  FListeProfilsUtilEtUtil->SurSuppression = [this](TObject*) { Suppression(); };
  FListeProfilsUtilEtUtil->SurAccederInfoFantome = [this](TObject*, int32_t, int32_t Row) {
    const TLigneAffectation* L = Ligne(Row - FListeProfilsUtilEtUtil->FixedRows() + 1);
    if (!L) return std::string();
    // A user without a name is shown by its code, so the ghost is not blank.
    return L->EstProfil() || !L->Nom.empty() ? L->Nom : L->Code;
  };
  FListeProfilsUtilEtUtil->OnMouseDown = [this](TObject*, TMouseButton Bouton, TShiftState, int32_t X, int32_t Y) {
    if (Bouton == mbLeft) AppuiSouris(X, Y);
  };
  FListeProfilsUtilEtUtil->OnMouseUp = [this](TObject*, TMouseButton Bouton, TShiftState, int32_t X, int32_t Y) {
    if (Bouton == mbLeft) LacherSouris(X, Y);
  };

  FLibelleAucunPlanning = NouveauLibelleEcran(this, FPanelDroit, "LabelAucunPlanning", std::string(), 10, 0);
  FLibelleAucunPlanning->SetAutoSize(false);
  FLibelleAucunPlanning->SetWordWrap(true);
  FLibelleAucunPlanning->Hide();

  Disposer();
  Actualiser();
  // Takes up whatever row the list holds as selected once filled; the handler then runs Actualiser
  // again to load the right list for it.
  if (FVueProfilsServeur.Nombre() != 0) SelectionProfilServeur();
  return true;
}

// Places the panels and lists by hand, since both side panels are created with alNone. With the
// left panel visible the right one starts at 250 + 10 = 260, so a client width of 800 leaves it
// 540; with the left one hidden it starts at 0. The lower bounds of 0 and 20 keep sizes from going
// negative in a very small window.
void TFicheListesAffectationUtilisateurs::Disposer() {
  const int32_t L = FPanelPrincipal->ClientWidth(), H = FPanelPrincipal->ClientHeight();
  const bool Gauche = FPanelGauche->Visible();
  if (Gauche) FPanelGauche->SetBounds(0, 0, LargeurGauche, H);
  const int32_t X = Gauche ? LargeurGauche + 10 : 0;
  FPanelDroit->SetBounds(X, 0, std::max(0, L - X), H);
  const int32_t Haut = HauteurTitreEcran + 5;
  FListeProfilsServeur->SetBounds(0, Haut, FPanelGauche->ClientWidth(), std::max(0, H - Haut));
  FListeProfilsServeur->SetLargeurColonneNommee(
      "Nom", std::max(20, FListeProfilsServeur->Width() - EpaisseurPanneauLateral - 4));
  FListeProfilsUtilEtUtil->SetBounds(0, Haut, std::min(LargeurDroite, FPanelDroit->ClientWidth()),
                                     std::max(0, H - Haut));
  // The 60 is the width given to the Code column when it was added; the two must change together,
  // or the Nom column no longer fills the rest.
  FListeProfilsUtilEtUtil->SetLargeurColonneNommee(
      "Nom", std::max(20, FListeProfilsUtilEtUtil->Width() - 60 - EpaisseurPanneauLateral - 5));
  // The main panel's resize event is connected before this label is created, so a layout may run
  // without it.
  if (FLibelleAucunPlanning)
    FLibelleAucunPlanning->SetBounds(10, Haut + 10, std::max(0, FPanelDroit->ClientWidth() - 20),
                                     std::max(0, H - Haut - 10));
}

const TLigneAffectation* TFicheListesAffectationUtilisateurs::Ligne(int32_t Numero) const {
  return FVueAffectations.Ligne(Numero);
}

std::vector<uint32_t> TFicheListesAffectationUtilisateurs::VueProfilsServeur() const {
  std::vector<uint32_t> Idents;
  for (const TLigneProfilAffectations& P : FVueProfilsServeur.Lignes()) Idents.push_back(P.Ident);
  return Idents;
}

// ---- Showing the directory

void TFicheListesAffectationUtilisateurs::Actualiser() {
  // Rebuilds in dependency order: server profiles first, then the check that the selected one is
  // still listed, then the right list, which needs that selection.
  TEtatAffectations& E = EtatAffectations();
  std::vector<TLigneProfilAffectations> Administres;
  {
    const BaseUtilisateurs::TCourantGarde GardeProfils(TBU_ProfilsServeur);
    uint8_t* Table = BU::Table(TBU_ProfilsServeur);
    for (bool Ok = Table && XiPremier(Table, IndexNomProfilsServeurBase); Ok;
         Ok = XiSuivant(Table, IndexNomProfilsServeurBase))
      Administres.push_back({BU::ProfilServeurCourant().Ident, BU::ProfilServeurCourant().Nom.Chaine()});
  }
  // Rights are checked after the walk and outside its guard, so the lookups cannot disturb the
  // position XiSuivant continues from.
  std::erase_if(Administres, [this](const TLigneProfilAffectations& P) {
    return FOperateur == 0 || !BU::UtilisateurPeutAdministrerProfilServeur(FOperateur, P.Ident);
  });
  FVueProfilsServeur.Remplir(std::move(Administres));
  // The selection is found again by identifier, not by row, so it survives a reordering. When the
  // profile was deleted or is no longer administered by the operator, the selection falls to 0 and
  // the right list is emptied below.
  const TLigneProfilAffectations* Selectionne =
      FVueProfilsServeur.Ligne(FVueProfilsServeur.Rang(E.ProfilServeurSelectionne));
  if (!Selectionne) E.ProfilServeurSelectionne = 0;
  FListeProfilsServeur->SetNombreLignes(FVueProfilsServeur.Nombre(), 1, 0);

  if (E.ProfilServeurSelectionne != 0) {
    std::vector<TLigneAffectation> Profils;
    {
      const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
      uint8_t* Table = BU::Table(TBU_GroupesUtilisateurs);
      int32_t Rang = 0;
      for (bool Ok = Table && XiPremier(Table, IndexNomGroupesBase); Ok; Ok = XiSuivant(Table, IndexNomGroupesBase)) {
        const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
        // Each profile takes the next rank, 1, 2, 3..., in name order, and Ordre 1, which marks it
        // as a profile. RemplirUtilisateurs relies on both to place users.
        Profils.push_back({G.Ident, ++Rang, 1, std::string(), G.Nom.Chaine()});
      }
    }
    FVueAffectations.Remplir(std::move(Profils));
    RemplirUtilisateurs();
  } else {
    FVueAffectations.Vider();
    FListeProfilsUtilEtUtil->SetNombreLignes(0, 1, 0);
  }

  // No planning to choose: the right list gives way to why.
  const bool Aucun = FVueProfilsServeur.Nombre() == 0;
  // Tells two cases apart: no server profile exists at all, or some exist but the operator
  // administers none of them.
  if (Aucun)
    FLibelleAucunPlanning->SetCaption(
        XiNombre(BU::Table(TBU_ProfilsServeur)) == 0
            ? Texte("ListeProfilsServeurAucunPlanningCree", "Aucun planning n'a encore été créé.") + "\r\n\r\n" +
                  Texte("ListesAffectationUtilisateursAucunPlanning",
                        "Les utilisateurs s'affectent aux profils planning par planning : chaque planning paraît "
                        "à gauche dès que son serveur s'est connecté au contrôleur.")
            : Texte("ListesAffectationUtilisateursAucunPlanningAdministre",
                    "Vous n'administrez aucun planning : seuls les plannings que vous administrez paraissent ici."));
  FLibelleAucunPlanning->SetVisible(Aucun);
  FListeProfilsUtilEtUtil->SetVisible(!Aucun);

  if (Selectionne)
    FTitreListeProfils->SetCaption(std::string(" ")
                                       .append(Texte("ListesAffectationUtilisateursConfiguration", "Configuration"))
                                       .append(" ")
                                       .append(Selectionne->Nom));
  else
    FTitreListeProfils->SetCaption(std::string(" ").append(
        Texte("ListesAffectationUtilisateursSelectionnerConfiguration", "Sélectionnez une configuration")));
  FListeProfilsServeur->Invalidate();
  FListeProfilsUtilEtUtil->Invalidate();
}

// Adds the users under the profile rows already in the model, so Actualiser must have put those
// there first. User rows from an earlier call are dropped before adding, so repeating the call
// does not duplicate them.
void TFicheListesAffectationUtilisateurs::RemplirUtilisateurs() {
  std::vector<TLigneAffectation> Lignes = FVueAffectations.Lignes();
  std::erase_if(Lignes, [](const TLigneAffectation& L) { return !L.EstProfil(); });
  const uint32_t Serveur = EtatAffectations().ProfilServeurSelectionne;
  // The assignments are copied out first, so that the walk is finished before users are looked up
  // one by one.
  std::vector<TypeAffectationUtilisateur> Affectations;
  {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Affectations);
    uint8_t* Table = BU::Table(TBU_Affectations);
    for (bool Ok = Table && XiPremier(Table, 1); Ok; Ok = XiSuivant(Table, 1)) {
      const TypeAffectationUtilisateur A = BU::AffectationUtilisateurCourante();
      if (A.IdentProfilServeur == Serveur) Affectations.push_back(A);
    }
  }
  const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
  std::vector<TLigneAffectation> Utilisateurs;
  for (const TypeAffectationUtilisateur& A : Affectations) {
    // An assignment whose user cannot be found is passed over, as are the supervisor and internal
    // users.
    if (!BU::SelectionnerUtilisateur(A.IdentUtilisateur) || BU::EstSuperviseur() || BU::EstUtilisateurInterne())
      continue;
    const auto Profil = std::find_if(Lignes.begin(), Lignes.end(), [&A](const TLigneAffectation& L) {
      return L.EstProfil() && L.Ident == A.IdentGroupe;
    });
    // An assignment to a profile that has no row has nowhere to be shown.
    if (Profil == Lignes.end()) continue;
    const TypeUtilisateur U = BU::UtilisateurCourant();
    // XiRang gives the position of the user just selected, so it must be read before the next
    // selection. Adding 10 keeps every user after its profile's 1: under the profile of rank 2,
    // users at positions 3 and 1 get the keys (2, 13) and (2, 11), and the rows sort as (2, 1),
    // (2, 11), (2, 13).
    Utilisateurs.push_back({A.IdentUtilisateur, Profil->RangGroupe,
                            static_cast<int32_t>(XiRang(BU::Table(TBU_Utilisateurs), IndexCodeUtilisateursBase)) + 10,
                            U.Code.Chaine(), U.Nom.Chaine()});
  }
  Lignes.insert(Lignes.end(), Utilisateurs.begin(), Utilisateurs.end());
  std::stable_sort(Lignes.begin(), Lignes.end(), [](const TLigneAffectation& A, const TLigneAffectation& B) {
    return A.RangGroupe != B.RangGroupe ? A.RangGroupe < B.RangGroupe : A.Ordre < B.Ordre;
  });
  FVueAffectations.Remplir(std::move(Lignes));
  FListeProfilsUtilEtUtil->SetNombreLignes(FVueAffectations.Nombre(), 1, 0);
  FListeProfilsUtilEtUtil->Invalidate();
}

// ---- Selections

void TFicheListesAffectationUtilisateurs::SelectionProfilServeur() {
  TEtatAffectations& E = EtatAffectations();
  E.ProfilServeurSelectionne = 0;
  if (FListeProfilsServeur->NombreLignesSelectionnees() == 1) {
    const auto Rang = static_cast<int32_t>(FListeProfilsServeur->LigneSelectionnee(1));
    if (const TLigneProfilAffectations* P = FVueProfilsServeur.Ligne(Rang)) E.ProfilServeurSelectionne = P->Ident;
  }
  // The right selection belonged to the previous server profile's rows. It is dropped before the
  // rebuild, or the same row number would point at another user or profile.
  FListeProfilsUtilEtUtil->ViderSelection();
  E.GroupeSelectionne = 0;
  Actualiser();
}

void TFicheListesAffectationUtilisateurs::SelectionAffectation() {
  TEtatAffectations& E = EtatAffectations();
  // Cleared first, so a user's row, an empty selection or a multiple one leaves 0. LacherSouris
  // depends on this to open the addition of users for a profile's row only.
  E.GroupeSelectionne = 0;
  if (FListeProfilsUtilEtUtil->NombreLignesSelectionnees() != 1) return;
  const TLigneAffectation* L = Ligne(static_cast<int32_t>(FListeProfilsUtilEtUtil->LigneSelectionnee(1)));
  if (L && L->EstProfil()) E.GroupeSelectionne = L->Ident;
}

// ---- Mouse, drops and deletion

int32_t TFicheListesAffectationUtilisateurs::LigneSousPoint(int32_t X, int32_t Y) const {
  TZelStringList* L = FListeProfilsUtilEtUtil->Liste();
  const TListCoord C = L->MouseCoord(X, Y);
  const int32_t Ligne = C.Y - L->FixedRows() + 1;
  // The title row gives 0 - 1 + 1 = 0, which is no model row, and so 0 is returned as for a point
  // beyond the last row.
  return C.X >= 0 && FVueAffectations.Ligne(Ligne) ? Ligne : 0;
}

void TFicheListesAffectationUtilisateurs::AppuiSouris(int32_t X, int32_t Y) {
  EtatAffectations().LigneAppui = LigneSousPoint(X, Y);
}

void TFicheListesAffectationUtilisateurs::LacherSouris(int32_t X, int32_t Y) {
  TEtatAffectations& E = EtatAffectations();
  // A release outside the list is neither a drop nor a click, and LigneLacher keeps its former
  // value.
  if (!PtInRect(FListeProfilsUtilEtUtil->Liste()->ClientRect(), {X, Y})) return;
  E.LigneLacher = LigneSousPoint(X, Y);
  // Different rows mean a drag; Deposer itself checks that it goes from a user to a profile.
  if (E.LigneLacher != E.LigneAppui) {
    Deposer(E.LigneAppui, E.LigneLacher);
    return;
  }
  // A click made while an entry is open only ends that entry; it does not start another.
  if (SaisieEnCours()) {
    TerminerSaisieEnCours(true);
    return;
  }
  if (E.GroupeSelectionne == 0 || E.ProfilServeurSelectionne == 0) return;
  // The screen may be destroyed while users are being chosen, so the weak reference is tested
  // before any member is used again.
  TReferenceFaible<TFicheListesAffectationUtilisateurs> Moi(this);
  AjouterUtilisateursProfil(FListeProfilsUtilEtUtil, E.GroupeSelectionne, E.ProfilServeurSelectionne);
  if (Moi) Actualiser();
}

bool TFicheListesAffectationUtilisateurs::Deposer(int32_t LigneSource, int32_t LigneCible) {
  const TLigneAffectation* Source = Ligne(LigneSource);
  const TLigneAffectation* Cible = Ligne(LigneCible);
  const uint32_t Serveur = EtatAffectations().ProfilServeurSelectionne;
  bool Change = false;
  if (Source && Cible && !Source->EstProfil() && Cible->EstProfil() && Serveur != 0) {
    // Identifiers are copied before the directory is changed: Source and Cible point into
    // FVueAffectations, and a refresh during the change would replace its rows.
    const uint32_t Utilisateur = Source->Ident, Groupe = Cible->Ident;
    const BaseUtilisateurs::TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
    const BaseUtilisateurs::TCourantGarde GardeUtilisateurs(TBU_Utilisateurs);
    // Goes on only if the user already holds a profile on this server profile and it differs from
    // the target. The target is selected last, so that the current group read next is the target.
    if (SelectionnerGroupeAffecte(Utilisateur, Serveur) && BU::GroupeUtilisateursCourant().Ident != Groupe &&
        BU::SelectionnerGroupeUtilisateurs(Groupe)) {
      // A copy, because the check after the assignment moves the current group, and the message
      // still needs the target's Genre.
      const TypeGroupeUtilisateurs Profil = BU::GroupeUtilisateursCourant();
      const TRefusAnnuaireSignale Refus;
      AffecterGroupeUtilisateurs(Utilisateur, Groupe, Serveur);
      // Success is judged by reading the assignment back, not by an answer from the call. The box
      // below appears only if the profile did not change and Refus recorded no refusal.
      Change = SelectionnerGroupeAffecte(Utilisateur, Serveur) && BU::GroupeUtilisateursCourant().Ident == Groupe;
      if (!Change && !Refus.Survenu()) {
        std::string Code;
        if (BU::SelectionnerUtilisateur(Utilisateur)) Code = BU::UtilisateurCourant().Code.Chaine();
        AfficherMessage(
            true,
            Profil.Genre == GenreAdministration
                ? Texte("ListesAffectationUtilisateursAdministrateurImpossible",
                        "Cet utilisateur ne peut pas administrer : il ne peut pas recevoir le profil "
                        "d'administration.") +
                      " (" + Code + ")"
                : Texte("ListesAffectationUtilisateursAffectationRefusee", "Cette affectation a été refusée.") + " (" +
                      Code + ")",
            Texte("EcranSelectionAffectationImpossible", "Affectation impossible"), GM_Information, BM_OK);
      }
    }
  }
  // Runs for drops that were ignored or refused as well, so the list shows the directory's state
  // in every case.
  Actualiser();
  return Change;
}

void TFicheListesAffectationUtilisateurs::Suppression() {
  const uint32_t Serveur = EtatAffectations().ProfilServeurSelectionne;
  if (FListeProfilsUtilEtUtil->NombreLignesSelectionnees() == 1 && Serveur != 0) {
    const TLigneAffectation* L = Ligne(static_cast<int32_t>(FListeProfilsUtilEtUtil->LigneSelectionnee(1)));
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    const TRefusAnnuaireSignale Refus;
    // A profile's row is not deletable here: the request then only clears the selection. The
    // user's assignment on this server profile must be selected first, since the removal takes no
    // argument and works on the current one.
    if (L && !L->EstProfil() && SelectionnerGroupeAffecte(L->Ident, Serveur)) SupprimerAffectationCourante();
  }
  FListeProfilsUtilEtUtil->ViderSelection();
  EtatAffectations().GroupeSelectionne = 0;
  Actualiser();
}

}  // namespace kz
