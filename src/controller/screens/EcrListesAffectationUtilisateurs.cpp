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

constexpr int32_t LargeurGauche = 250;
constexpr int32_t LargeurDroite = 300;

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteOuFrancais(Cle, Francais); }

}  // namespace

TEtatAffectations& EtatAffectations() {
  static TEtatAffectations Etat;
  return Etat;
}

KZ_IMPLEMENTER_CLASSE(TFicheListesAffectationUtilisateurs)

TFicheListesAffectationUtilisateurs::TFicheListesAffectationUtilisateurs(TComponent* Owner) : TVMSkinFrame(Owner) {}

bool TFicheListesAffectationUtilisateurs::InitialiserDepuisRessource() {
  SetBounds(0, 0, 840, 560);
  EtatAffectations() = {};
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
        const auto Rang = static_cast<std::size_t>(Row - Liste->FixedRows());
        if (Rang >= FVueProfilsServeur.size()) return;
        const TPositionBaseGardee Garde(TBU_ProfilsServeur);
        if (BU::SelectionnerProfilServeur(FVueProfilsServeur[Rang]))
          EcrireCelluleEcran(Liste, BU::ProfilServeurCourant().Nom.Chaine(), Rect, 3);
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
  const auto Cellule = [this](bool Code) {
    return [this, Code](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
      const TLigneAffectation* L = Ligne(Row - Liste->FixedRows() + 1);
      if (!L) return;
      if (L->EstProfil()) {
        const TPositionBaseGardee Garde(TBU_GroupesUtilisateurs);
        if (!BU::SelectionnerGroupeUtilisateurs(L->Ident)) return;
        // The profile's row runs across both columns: the second continues the first, over the grid
        // line between them.
        TRect R = Rect;
        if (!Code) {
          R.Left -= Liste->ColWidths(0) + Liste->ListLineWidth();
          Liste->Canvas()->FillRect(kz::Rect(Rect.Left - Liste->ListLineWidth(), Rect.Top, Rect.Left, Rect.Bottom));
        }
        // The name 20 pixels from the left, or 4 pixels after the picture when it is wider.
        int32_t Retrait = 20;
        if (TVMbsSkinData* S = SkinDataParIndex(0))
          if (TBitmap* Image = S->TrouverBitmap("+AjoutItem")) {
            if (Code) Liste->Canvas()->Draw(R.Left + 4, R.Top + 4, Image);
            Retrait = std::max(Retrait, 4 + Image->Width() + 4);
          }
        R.Right = R.Left + Liste->ColWidths(0) + Liste->ListLineWidth() + Liste->ColWidths(1);
        Liste->Canvas()->Font()->SetStyle(Styles({fsBold}));
        EcrireCelluleEcran(Liste, BU::GroupeUtilisateursCourant().Nom.Chaine(), R, Retrait);
        return;
      }
      const TPositionBaseGardee Garde(TBU_Utilisateurs);
      if (!BU::SelectionnerUtilisateur(L->Ident)) return;
      const TypeUtilisateur U = BU::UtilisateurCourant();
      EcrireCelluleEcran(Liste, "     " + (Code ? U.Code.Chaine() : U.Nom.Chaine()), Rect, 0);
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
    if (L->EstProfil()) {
      const TPositionBaseGardee Garde(TBU_GroupesUtilisateurs);
      return BU::SelectionnerGroupeUtilisateurs(L->Ident) ? BU::GroupeUtilisateursCourant().Nom.Chaine()
                                                          : std::string();
    }
    const TPositionBaseGardee Garde(TBU_Utilisateurs);
    if (!BU::SelectionnerUtilisateur(L->Ident)) return std::string();
    const TypeUtilisateur U = BU::UtilisateurCourant();
    return U.Nom.Chaine().empty() ? U.Code.Chaine() : U.Nom.Chaine();
  };
  FListeProfilsUtilEtUtil->OnMouseDown = [this](TObject*, TMouseButton Bouton, TShiftState, int32_t X, int32_t Y) {
    if (Bouton == mbLeft) AppuiSouris(X, Y);
  };
  FListeProfilsUtilEtUtil->OnMouseUp = [this](TObject*, TMouseButton Bouton, TShiftState, int32_t X, int32_t Y) {
    if (Bouton == mbLeft) LacherSouris(X, Y);
  };

  Disposer();
  Actualiser();
  if (!FVueProfilsServeur.empty()) SelectionProfilServeur();
  return true;
}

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
  FListeProfilsUtilEtUtil->SetLargeurColonneNommee(
      "Nom", std::max(20, FListeProfilsUtilEtUtil->Width() - 60 - EpaisseurPanneauLateral - 5));
}

const TLigneAffectation* TFicheListesAffectationUtilisateurs::Ligne(int32_t Numero) const {
  if (Numero < 1 || Numero > static_cast<int32_t>(FVueAffectations.size())) return nullptr;
  return &FVueAffectations[static_cast<std::size_t>(Numero - 1)];
}

// ---- Showing the directory

void TFicheListesAffectationUtilisateurs::Actualiser() {
  TEtatAffectations& E = EtatAffectations();
  FVueProfilsServeur.clear();
  {
    const TPositionBaseGardee GardeUtilisateurs(TBU_Utilisateurs);
    const TPositionBaseGardee GardeProfils(TBU_ProfilsServeur);
    uint8_t* Table = BU::Table(TBU_ProfilsServeur);
    std::vector<uint32_t> Profils;
    for (bool Ok = Table && XiPremier(Table, IndexNomProfilsServeurBase); Ok;
         Ok = XiSuivant(Table, IndexNomProfilsServeurBase))
      Profils.push_back(BU::ProfilServeurCourant().Ident);
    if (FOperateur != 0 && BU::SelectionnerUtilisateur(FOperateur))
      for (uint32_t P : Profils)
        if (BU::PeutAdministrerProfilServeur(P)) FVueProfilsServeur.push_back(P);
  }
  if (std::find(FVueProfilsServeur.begin(), FVueProfilsServeur.end(), E.ProfilServeurSelectionne) ==
      FVueProfilsServeur.end())
    E.ProfilServeurSelectionne = 0;
  FListeProfilsServeur->SetNombreLignes(static_cast<int32_t>(FVueProfilsServeur.size()), 1, 0);

  FVueAffectations.clear();
  if (E.ProfilServeurSelectionne != 0) {
    const TPositionBaseGardee Garde(TBU_GroupesUtilisateurs);
    uint8_t* Table = BU::Table(TBU_GroupesUtilisateurs);
    int32_t Rang = 0;
    for (bool Ok = Table && XiPremier(Table, IndexNomGroupesBase); Ok; Ok = XiSuivant(Table, IndexNomGroupesBase))
      FVueAffectations.push_back({BU::GroupeUtilisateursCourant().Ident, ++Rang, 1});
    RemplirUtilisateurs();
  } else {
    FListeProfilsUtilEtUtil->SetNombreLignes(0, 1, 0);
  }

  const TPositionBaseGardee Garde(TBU_ProfilsServeur);
  if (E.ProfilServeurSelectionne != 0 && BU::SelectionnerProfilServeur(E.ProfilServeurSelectionne))
    FTitreListeProfils->SetCaption(std::string(" ")
                                       .append(Texte("ListesAffectationUtilisateursConfiguration", "Configuration"))
                                       .append(" ")
                                       .append(BU::ProfilServeurCourant().Nom.Chaine()));
  else
    FTitreListeProfils->SetCaption(std::string(" ").append(
        Texte("ListesAffectationUtilisateursSelectionnerConfiguration", "Sélectionnez une configuration")));
  FListeProfilsServeur->Invalidate();
  FListeProfilsUtilEtUtil->Invalidate();
}

void TFicheListesAffectationUtilisateurs::RemplirUtilisateurs() {
  std::erase_if(FVueAffectations, [](const TLigneAffectation& L) { return !L.EstProfil(); });
  const uint32_t Serveur = EtatAffectations().ProfilServeurSelectionne;
  std::vector<TypeAffectationUtilisateur> Affectations;
  {
    const TPositionBaseGardee Garde(TBU_Affectations);
    uint8_t* Table = BU::Table(TBU_Affectations);
    for (bool Ok = Table && XiPremier(Table, 1); Ok; Ok = XiSuivant(Table, 1)) {
      const TypeAffectationUtilisateur A = BU::AffectationUtilisateurCourante();
      if (A.IdentProfilServeur == Serveur) Affectations.push_back(A);
    }
  }
  const TPositionBaseGardee Garde(TBU_Utilisateurs);
  std::vector<TLigneAffectation> Utilisateurs;
  for (const TypeAffectationUtilisateur& A : Affectations) {
    if (!BU::SelectionnerUtilisateur(A.IdentUtilisateur) || BU::EstSuperviseur() || BU::EstUtilisateurInterne())
      continue;
    const auto Profil =
        std::find_if(FVueAffectations.begin(), FVueAffectations.end(),
                     [&A](const TLigneAffectation& L) { return L.EstProfil() && L.Ident == A.IdentGroupe; });
    if (Profil == FVueAffectations.end()) continue;
    Utilisateurs.push_back({A.IdentUtilisateur, Profil->RangGroupe,
                            static_cast<int32_t>(XiRang(BU::Table(TBU_Utilisateurs), IndexCodeUtilisateursBase)) + 10});
  }
  FVueAffectations.insert(FVueAffectations.end(), Utilisateurs.begin(), Utilisateurs.end());
  std::stable_sort(FVueAffectations.begin(), FVueAffectations.end(),
                   [](const TLigneAffectation& A, const TLigneAffectation& B) {
                     return A.RangGroupe != B.RangGroupe ? A.RangGroupe < B.RangGroupe : A.Ordre < B.Ordre;
                   });
  FListeProfilsUtilEtUtil->SetNombreLignes(static_cast<int32_t>(FVueAffectations.size()), 1, 0);
  FListeProfilsUtilEtUtil->Invalidate();
}

// ---- Selections

void TFicheListesAffectationUtilisateurs::SelectionProfilServeur() {
  TEtatAffectations& E = EtatAffectations();
  E.ProfilServeurSelectionne = 0;
  if (FListeProfilsServeur->NombreLignesSelectionnees() == 1) {
    const uint32_t Rang = FListeProfilsServeur->LigneSelectionnee(1);
    if (Rang >= 1 && Rang <= FVueProfilsServeur.size()) E.ProfilServeurSelectionne = FVueProfilsServeur[Rang - 1];
  }
  FListeProfilsUtilEtUtil->ViderSelection();
  E.GroupeSelectionne = 0;
  Actualiser();
}

void TFicheListesAffectationUtilisateurs::SelectionAffectation() {
  TEtatAffectations& E = EtatAffectations();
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
  return C.X >= 0 && Ligne >= 1 && Ligne <= static_cast<int32_t>(FVueAffectations.size()) ? Ligne : 0;
}

void TFicheListesAffectationUtilisateurs::AppuiSouris(int32_t X, int32_t Y) {
  EtatAffectations().LigneAppui = LigneSousPoint(X, Y);
}

void TFicheListesAffectationUtilisateurs::LacherSouris(int32_t X, int32_t Y) {
  TEtatAffectations& E = EtatAffectations();
  if (!PtInRect(FListeProfilsUtilEtUtil->Liste()->ClientRect(), {X, Y})) return;
  E.LigneLacher = LigneSousPoint(X, Y);
  if (E.LigneLacher != E.LigneAppui) {
    Deposer(E.LigneAppui, E.LigneLacher);
    return;
  }
  if (SaisieEnCours()) {
    TerminerSaisieEnCours(true);
    return;
  }
  if (E.GroupeSelectionne == 0 || E.ProfilServeurSelectionne == 0) return;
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
    const uint32_t Utilisateur = Source->Ident, Groupe = Cible->Ident;
    const TPositionBaseGardee GardeGroupes(TBU_GroupesUtilisateurs);
    const TPositionBaseGardee GardeUtilisateurs(TBU_Utilisateurs);
    if (SelectionnerGroupeAffecte(Utilisateur, Serveur) && BU::GroupeUtilisateursCourant().Ident != Groupe &&
        BU::SelectionnerGroupeUtilisateurs(Groupe)) {
      const TypeGroupeUtilisateurs Profil = BU::GroupeUtilisateursCourant();
      const TRefusAnnuaireSignale Refus;
      AffecterGroupeUtilisateurs(Utilisateur, Groupe, Serveur);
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
  Actualiser();
  return Change;
}

void TFicheListesAffectationUtilisateurs::Suppression() {
  const uint32_t Serveur = EtatAffectations().ProfilServeurSelectionne;
  if (FListeProfilsUtilEtUtil->NombreLignesSelectionnees() == 1 && Serveur != 0) {
    const TLigneAffectation* L = Ligne(static_cast<int32_t>(FListeProfilsUtilEtUtil->LigneSelectionnee(1)));
    const TPositionBaseGardee Garde(TBU_GroupesUtilisateurs);
    const TRefusAnnuaireSignale Refus;
    if (L && !L->EstProfil() && SelectionnerGroupeAffecte(L->Ident, Serveur)) SupprimerAffectationCourante();
  }
  FListeProfilsUtilEtUtil->ViderSelection();
  EtatAffectations().GroupeSelectionne = 0;
  Actualiser();
}

}  // namespace kz
