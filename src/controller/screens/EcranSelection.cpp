/*
 * Builds the modal list from which users are picked for a server profile, and writes the resulting
 * assignments to the directory. Both choices follow one path: Candidats lists the users,
 * GroupeAffecte filters them, the remaining ones go into a TVueSelection on the caller's stack,
 * and a form is created, given its columns, sized and run by Executer. The cells hold no text:
 * drawing callbacks turn a grid row into a rank of the view, then look the user up in the
 * directory. Assignments are written by the validation callback, started by the OK button or, when
 * adding users, also by a click on a row.
 */
#include "controller/screens/EcranSelection.h"

#include <vector>

#include "controller/screens/OutilsEcrans.h"
#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "localisation/Traduction.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "platform/gui/DrawText.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Octets.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/GeometrieSkinListe.h"

namespace kz {

namespace BU = BaseUtilisateurs;

namespace {

// The record of TVueSelection: user (u32), code position (i32), ticked (u8), padding; little-endian.
constexpr int32_t TailleLigne = 12;
// The fields take 4 + 4 + 1 = 9 of the 12 bytes and the last 3 are padding. The constructor
// declares the index columns from these same offsets, so reads, writes and keys move together.
constexpr int32_t PosIdent = 0, PosRang = 4, PosCoche = 8;
constexpr int32_t IndexUtilisateur = 1, IndexRangCode = 2;

// The table pointer addresses the record buffer, so this span is the current record and not the
// stored rows. What is written in it reaches the table through XiAjouter or XiModifier.
std::span<uint8_t> Enregistrement(uint8_t* Table) { return {Table, static_cast<std::size_t>(TailleLigne)}; }

// Decodes whatever record the buffer holds, so a successful positioning or walking step must come
// just before.
TLigneSelection LireLigne(uint8_t* Table) {
  const auto E = Enregistrement(Table);
  return {LireU32A(E, PosIdent), LireI32A(E, PosRang), LireU8A(E, PosCoche) != 0};
}

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteOuFrancais(Cle, Francais); }

// A user of the directory as the choices look at it.
struct TCandidat {
  uint32_t Ident = 0;
  int32_t RangCode = 0;
  bool AdministrateurPotentiel = false;
};

// Every user but the built-in accounts, in identifier order, with its position in the code index.
std::vector<TCandidat> Candidats() {
  std::vector<TCandidat> Liste;
  uint8_t* Table = BU::Table(TBU_Utilisateurs);
  // Without a table the list is empty, which both choices report as having no candidate.
  if (!Table) return Liste;
  // The walk moves the users' current record, which other code reads; the guard puts it back on
  // return.
  const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
  for (bool Ok = XiPremier(Table, 1); Ok; Ok = XiSuivant(Table, 1)) {
    // These tests take no argument: they judge the record the walk stands on, so nothing in the
    // loop may move it.
    if (BU::EstSuperviseur() || BU::EstUtilisateurInterne()) continue;
    const TypeUtilisateur U = BU::UtilisateurCourant();
    // The walk runs on index 1, yet XiRang gives the record's position in the code index. It is a
    // snapshot: the rows keep this order even if a code changes while the screen is open.
    Liste.push_back(
        {U.Ident, static_cast<int32_t>(XiRang(Table, IndexCodeUtilisateursBase)), U.AdministrateurPotentiel == 1});
  }
  return Liste;
}

// The user profile the user holds on the server profile: 0 when none.
uint32_t GroupeAffecte(uint32_t IdentUtilisateur, uint32_t IdentProfilServeur) {
  const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
  // The search leaves the groups' current record on the profile found, and its identifier is read
  // there before the guard puts the record back.
  if (!SelectionnerGroupeAffecte(IdentUtilisateur, IdentProfilServeur)) return 0;
  return BU::GroupeUtilisateursCourant().Ident;
}

// Answers 0 when there is no administration profile; ChoisirAdministrateurs then offers nobody.
uint32_t IdentGroupeAdministration() {
  const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
  return BU::SelectionnerGroupeAdministration() ? BU::GroupeUtilisateursCourant().Ident : 0;
}

void InformerAucunCandidat(bool Administration) {
  AfficherMessage(true,
                  Administration ? Texte("EcranSelectionAucunAdministrateurDisponible",
                                         "Aucun utilisateur ne peut être désigné comme administrateur.")
                                 : Texte("EcranSelectionAucunUtilisateurDisponible",
                                         "Tous les utilisateurs ont déjà un profil sur ce profil serveur."),
                  Texte("EcranSelectionAffectationImpossible", "Affectation impossible"), GM_Information, BM_OK);
}

// The screen of a choice, hidden, with its captions.
TEcranSelec* CreerEcran(TVueSelection& Vue) {
  // Application owns the form, but Executer frees it when the choice ends. The form keeps just the
  // address of Vue, so the view must outlive it.
  auto* Fiche = Create<TEcranSelec>(Application());
  Fiche->SetCaption(Texte("EcranSelectionEcrSelecUtilisateurs", "Utilisateurs"));
  Fiche->BoutonValider()->SetCaption(Texte("EcranSelectionSupConstValider", "Valider"));
  Fiche->BoutonAnnuler()->SetCaption(Texte("EcranSelectionSupConstFermer", "Fermer"));
  Fiche->SetVue(&Vue);
  return Fiche;
}

// The code or the name of the row's user.
std::string TexteUtilisateur(const TVueSelection& Vue, int32_t Ligne, bool Code) {
  // A row before the data is harmless: 0 is refused as below 1, and -1 becomes 4294967295 once
  // unsigned, which is above Nombre.
  const auto L = Vue.Ligne(static_cast<uint32_t>(Ligne));
  if (!L) return std::string();
  // Painting a cell moves the users' current record, hence the guard. A user deleted while the
  // screen is open gives an empty text.
  const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
  if (!BU::SelectionnerUtilisateur(L->IdentUtilisateur)) return std::string();
  const TypeUtilisateur U = BU::UtilisateurCourant();
  return Code ? U.Code.Chaine() : U.Nom.Chaine();
}

void DessinerCoche(TZelStringList* Liste, const TGraphic* Image, const TRect& Rect) {
  // The image is null when its resource could not be loaded; the cell then stays blank.
  if (!Image) return;
  // Centres the image: 16 pixels wide in a 45 pixel cell, it starts (45 - 16) / 2 = 14 pixels from
  // the left edge.
  Liste->Canvas()->Draw(Rect.Left + (Rect.Right - Rect.Left - Image->Width()) / 2,
                        Rect.Top + (Rect.Bottom - Rect.Top - Image->Height()) / 2, Image);
}

// The data row of a grid row (0 for a fixed row).
int32_t LigneDonnees(const TZelStringList* Liste, int32_t Row) { return Row - Liste->FixedRows() + 1; }

TDessinerCelluleListe CelluleUtilisateur(const TEcranSelec* Fiche, bool Code) {
  return [Fiche, Code](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
    // With one fixed row, grid row 1 is data row 1; with none, grid row 0 is data row 1.
    EcrireCelluleEcran(Liste, TexteUtilisateur(*Fiche->Vue(), LigneDonnees(Liste, Row), Code), Rect, 3);
  };
}

TDessinerCelluleListe Titre(const std::string& Libelle) {
  // The label is captured by copy, because the callback draws long after the argument is gone.
  return [Libelle](TZelStringList* Liste, int32_t, int32_t, TListZelDrawState, TRect& Rect) {
    EcrireCelluleEcran(Liste, Libelle, Rect, 3);
  };
}

TRect BornesEcran(const TControl& Controle) {
  // PlacerEcranSelection compares with the screen's area, so the control's corner is converted to
  // screen coordinates first.
  const TPoint P = Controle.ClientToScreen({0, 0});
  return {P.X, P.Y, P.X + Controle.Width(), P.Y + Controle.Height()};
}

}  // namespace

// ---- TVueSelection

TVueSelection::TVueSelection() {
  // The creation comes first: the key columns below are addresses inside the buffer that FTable
  // then points to.
  XiCreer(FTable, 0, TailleLigne, 2);
  XiDefinirIndex(FTable, IndexUtilisateur, 1, true);
  XiDefinirColonne(FTable, IndexUtilisateur, 1, FTable + PosIdent, 4, ComparerCardinal);
  // Not unique, unlike index 1: two rows with the same position are both kept.
  XiDefinirIndex(FTable, IndexRangCode, 1, false);
  // Positions count from 1: compared as unsigned.
  XiDefinirColonne(FTable, IndexRangCode, 1, FTable + PosRang, 4, ComparerCardinal);
}

TVueSelection::~TVueSelection() { XiLiberer(FTable); }

bool TVueSelection::Ajouter(const TLigneSelection& Ligne) {
  const auto E = Enregistrement(FTable);
  // The buffer may still hold another row, so it is cleared whole, padding included, before the
  // fields are written.
  std::fill(E.begin(), E.end(), 0);
  EcrireU32A(E, PosIdent, Ligne.IdentUtilisateur);
  EcrireI32A(E, PosRang, Ligne.RangCode);
  EcrireU8A(E, PosCoche, Ligne.Coche ? 1 : 0);
  return XiAjouter(FTable);
}

uint32_t TVueSelection::Nombre() const { return XiNombre(FTable); }

std::optional<TLigneSelection> TVueSelection::Ligne(uint32_t Rang) const {
  if (Rang < 1 || Rang > Nombre() || !XiPositionner(FTable, IndexRangCode, Rang)) return std::nullopt;
  return LireLigne(FTable);
}

bool TVueSelection::DefinirCoche(uint32_t Rang, bool Coche) {
  // Positioning loads the row into the buffer, so changing the tick byte is enough before
  // XiModifier stores the record. Neither key changes, so the row keeps its rank.
  if (Rang < 1 || Rang > Nombre() || !XiPositionner(FTable, IndexRangCode, Rang)) return false;
  EcrireU8A(Enregistrement(FTable), PosCoche, Coche ? 1 : 0);
  return XiModifier(FTable);
}

void TVueSelection::Parcourir(const std::function<void(const TLigneSelection&)>& Traitement) const {
  // Read first: the treatment may use any table, this one included.
  std::vector<TLigneSelection> Lignes;
  for (bool Ok = XiPremier(FTable, IndexRangCode); Ok; Ok = XiSuivant(FTable, IndexRangCode))
    Lignes.push_back(LireLigne(FTable));
  for (const TLigneSelection& L : Lignes) Traitement(L);
}

// ---- TEcranSelec

KZ_IMPLEMENTER_CLASSE(TEcranSelec)

TEcranSelec::TEcranSelec(TComponent* Owner) : TVMSkinFormArrondie(Owner) {}

void TEcranSelec::AfterConstruction() {
  TVMSkinFormArrondie::AfterConstruction();
  SetName("EcranSelec");
  SetFermer(false);
  // Placed beside the control that asked, never centred by the window system.
  SetPosition(poDesigned);
  VMSkinInformations()->SetVMSkinData(SkinDataPrincipale());
  FPanelBoutons = Create<TVMSkinPanel>(this);
  FPanelBoutons->SetName("PanelBoutons");
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(alBottom);
  FPanelBoutons->SetHeight(30);
  FPanelBoutons->SetBevelOuter(bvNone);
  FBoutonAnnuler = Create<TVMbsSkinButton>(this);
  FBoutonAnnuler->SetName("BoutonAnnuler");
  FBoutonAnnuler->SetParent(FPanelBoutons);
  // Annuler closes the form by its modal result alone. Valider has none, because its click must
  // first ask the validation.
  FBoutonAnnuler->SetModalResult(mrCancel);
  FBoutonAnnuler->SetCancel(true);
  FBoutonValider = Create<TVMbsSkinButton>(this);
  FBoutonValider->SetName("BoutonValider");
  FBoutonValider->SetParent(FPanelBoutons);
  FBoutonValider->SetDefault(true);
  FBoutonValider->OnClick = [this](TObject*) { BoutonValiderClick(); };
  // The buttons are placed at each resize of the panel, so they follow the width Dimensionner
  // gives the form later.
  FPanelBoutons->OnPostResize = [this](TObject*) { PanelBoutonsPostResize(); };
  FListeSelection = Create<TVMSkinListe>(this);
  FListeSelection->SetName("ListeSelection");
  FListeSelection->SetParent(this);
  FListeSelection->SetAlign(alClient);
  // A missing tick must not keep the screen from opening: the pointer stays null and DessinerCoche
  // draws nothing.
  try {
    FImageCoche.reset(ChargerGraphiqueRessource<TVMPngObject>("COCHEVERTE"));
  } catch (const Exception&) {
    FImageCoche.reset();
  }
}

TEcranSelec::~TEcranSelec() = default;

void TEcranSelec::BoutonValiderClick() {
  // The validation is copied: it may run a nested loop.
  const TValidationSelection V = Validation;
  // On a refusal the modal result is left alone, so the form stays open.
  if (!V || V()) SetModalResult(mrOk);
}

void TEcranSelec::PanelBoutonsPostResize() {
  const int32_t L = FPanelBoutons->ClientWidth(), H = FPanelBoutons->ClientHeight();
  // For a panel of 200 by 30, Moitie is 100, HB is min(26, 25) = 25 and Haut is 2: Annuler spans 2
  // to 98 and Valider 102 to 198. With an odd width the extra pixel goes to Valider.
  const int32_t Moitie = L / 2;
  const int32_t HB = std::min(H - 4, 25);
  const int32_t Haut = (H - HB) / 2;
  FBoutonAnnuler->SetBounds(2, Haut, Moitie - 4, HB);
  FBoutonValider->SetBounds(Moitie + 2, Haut, L - Moitie - 4, HB);
}

int32_t TEcranSelec::LargeurClientPourColonnes() const {
  return FListeSelection->LargeurTotaleColonnes() + EpaisseurPanneauLateral;
}

// ---- Showing

TPoint PlacerEcranSelection(const TRect& Rect, int32_t Largeur, int32_t Hauteur, const TRect& Ecran, TPoint P) {
  const int32_t LargeurEcran = Ecran.Right - Ecran.Left, HauteurEcran = Ecran.Bottom - Ecran.Top;
  // On a screen 1080 high with a form 400 high, a top of 300 gives 288, which fits. A top of 800
  // gives 788, whose bottom at 1188 is too low, so the form is centred at (1080 - 400) / 2 = 340.
  if (Rect.Top > 0) {
    P.Y = Rect.Top - 12;
    if (P.Y + Hauteur > Ecran.Bottom) P.Y = Ecran.Top + (HauteurEcran - Hauteur) / 2;
  }
  if (Rect.Left != 0) {
    // On a screen 1920 wide with a form 250 wide, a control from 500 to 700 puts the form at 700.
    // One from 1600 to 1800 would need 2050 on the right, so the form goes to 1600 - 250 = 1350.
    if (Rect.Right >= Ecran.Left && Rect.Right + Largeur <= Ecran.Right)
      P.X = Rect.Right;
    else if (Rect.Left - Largeur > Ecran.Left)
      P.X = Rect.Left - Largeur;
    else
      P.X = Ecran.Left + (LargeurEcran - Largeur) / 2;
  }
  return P;
}

int32_t AfficherSelection(TEcranSelec* Fiche, const TRect& Rect, TValidationSelection Validation) {
  TVMSkinListe* Liste = Fiche->ListeSelection();
  Liste->ViderSelection();
  // The row count is taken once, here, so the view must be filled before the screen is shown.
  Liste->SetNombreLignes(Fiche->Vue() ? static_cast<int32_t>(Fiche->Vue()->Nombre()) : 0, 1, 0);
  TRect Ecran{0, 0, Screen()->Width(), Screen()->Height()};
  // The form's present position goes in as the fallback for a coordinate the rectangle does not
  // decide.
  const TPoint P = PlacerEcranSelection(Rect, Fiche->Width(), Fiche->Height(), Ecran, {Fiche->Left(), Fiche->Top()});
  Fiche->SetBounds(P.X, P.Y, Fiche->Width(), Fiche->Height());
  // Set before ShowModal, since the OK button reads it from inside the modal loop.
  Fiche->Validation = std::move(Validation);
  // The screen usually opens from a cell's edit callback of the list that asked: its own list takes
  // presses all the same.
  const TEditionColonneSuspendue Suspension;
  return Fiche->ShowModal();
}

namespace {

// The list's columns, shared by both choices: code and name, no title when the widths say so.
void AjouterColonnesUtilisateur(TEcranSelec* Fiche, int32_t LargeurCode, int32_t LargeurNom, bool Titres) {
  // Without titles the title callbacks are null, and the caller sets no fixed row to match.
  TVMSkinListe* L = Fiche->ListeSelection();
  L->AjouterColonne("Code", LargeurCode, Titres ? Titre(Texte("EcranSelectionCode", "Code")) : nullptr, nullptr,
                    CelluleUtilisateur(Fiche, true), nullptr, "");
  L->AjouterColonne("Nom", LargeurNom, Titres ? Titre(Texte("EcranSelectionNom", "Nom")) : nullptr, nullptr,
                    CelluleUtilisateur(Fiche, false), nullptr, "");
}

// Call it after the columns and the fixed rows are set, since both enter the size.
void Dimensionner(TEcranSelec* Fiche, int32_t NombreLignes) {
  TVMSkinListe* L = Fiche->ListeSelection();
  // Between 3 and 12 data rows are visible. With 20 users, one fixed row, a row height of 20 and
  // the 30 pixel panel, the client height is 13 * 21 + 8 + 30 = 311.
  const int32_t Lignes = std::clamp(NombreLignes, 3, 12) + L->FixedRows();
  Fiche->SetClientWidth(Fiche->LargeurClientPourColonnes());
  Fiche->SetClientHeight(Lignes * (L->DefaultRowHeight() + 1) + 8 + Fiche->PanelBoutons()->Height());
}

// Runs a choice's screen and frees it.
int32_t Executer(TEcranSelec* Fiche, const TRect& Rect, TValidationSelection Validation) {
  // The form may be destroyed while the modal loop runs; the weak reference then answers null and
  // it is not freed twice.
  TReferenceFaible<TEcranSelec> Garde(Fiche);
  // Runs on return and also when an exception passes through, so the form is gone before the
  // caller's view is.
  const TALaSortie Liberer([&Garde] {
    if (TEcranSelec* F = Garde.get()) F->Free();
  });
  return AfficherSelection(Fiche, Rect, std::move(Validation));
}

}  // namespace

bool ChoisirAdministrateurs(TControl* Controle, uint32_t IdentProfilServeur, bool ADroite) {
  // The guard is taken before the selection that moves the current record, so each way out puts it
  // back. The selection also serves as the check that the server profile exists.
  const BaseUtilisateurs::TCourantGarde GardeProfils(TBU_ProfilsServeur);
  if (!Controle || !BU::SelectionnerProfilServeur(IdentProfilServeur)) return false;
  TVueSelection Vue;
  const uint32_t Administration = IdentGroupeAdministration();
  if (Administration != 0) {
    const BaseUtilisateurs::TCourantGarde GardeUtilisateurs(TBU_Utilisateurs);
    // Candidats has finished its walk and returned copies, so the body is free to move the current
    // user.
    for (const TCandidat& C : Candidats()) {
      if (!C.AdministrateurPotentiel) continue;
      const uint32_t Groupe = GroupeAffecte(C.Ident, IdentProfilServeur);
      // A tick can express two states, no profile or the administration profile, so a user holding
      // another profile here is left out.
      if (Groupe != 0 && Groupe != Administration) continue;
      // PeutAdministrerProfilServeur receives just the server profile and judges the users'
      // current record, so the user must be selected first.
      BU::SelectionnerUtilisateur(C.Ident);
      Vue.Ajouter({C.Ident, C.RangCode, BU::PeutAdministrerProfilServeur(IdentProfilServeur)});
    }
  }
  if (Vue.Nombre() == 0) {
    InformerAucunCandidat(true);
    return false;
  }
  TEcranSelec* Fiche = CreerEcran(Vue);
  TVMSkinListe* L = Fiche->ListeSelection();
  TGraphic* Coche = Fiche->ImageCoche();
  L->AjouterColonne(
      "Coche", 45,
      [Coche](TZelStringList* Liste, int32_t, int32_t, TListZelDrawState, TRect& Rect) {
        DessinerCoche(Liste, Coche, Rect);
      },
      nullptr,
      [Fiche, Coche](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
        const auto Ligne = Fiche->Vue()->Ligne(static_cast<uint32_t>(LigneDonnees(Liste, Row)));
        if (Ligne && Ligne->Coche) DessinerCoche(Liste, Coche, Rect);
      },
      nullptr, "");
  AjouterColonnesUtilisateur(Fiche, 45, 120, true);
  L->SetFixedCols(0);
  // The fixed row carries the titles; LigneDonnees answers 0 for it, which matches no row of the
  // view.
  L->SetFixedRows(1);
  L->SetZelOptions(AvecModification);
  L->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
  // A press on any cell of a row ticks or unticks it, and the row shows it at once; nothing is edited.
  // A double click ticks or unticks once: its second press changes nothing.
  L->OnMouseDown = [Fiche](TObject*, TMouseButton Bouton, TShiftState Etat, int32_t X, int32_t Y) {
    if (Bouton != mbLeft || (Etat & ssDouble)) return;
    TZelStringList* Liste = Fiche->ListeSelection()->Liste();
    const TListCoord Cellule = Liste->MouseCoord(X, Y);
    const int32_t Ligne = LigneDonnees(Liste, Cellule.Y);
    // A press on the title row gives 0 - 1 + 1 = 0 and is ignored, as is a negative column.
    if (Cellule.X < 0 || Ligne < 1) return;
    // The tick changes in the view alone; the directory is written at validation, so Fermer drops
    // the changes.
    if (const auto Courante = Fiche->Vue()->Ligne(static_cast<uint32_t>(Ligne)))
      Fiche->Vue()->DefinirCoche(static_cast<uint32_t>(Ligne), !Courante->Coche);
    Liste->InvaliderLigne(Cellule.Y);
  };
  L->SurRequeteModification = [](TObject*, TListCoord) { return false; };
  Dimensionner(Fiche, static_cast<int32_t>(Vue.Nombre()));
  TRect Rect = BornesEcran(*Controle);
  // On the left: the screen ends where the control begins.
  if (!ADroite) {
    // For a control from 600 to 800 and a form 250 wide, both edges become 350, and the placement
    // puts the form from 350 to 600. A control at 100 gives -150: neither side fits and the form
    // is centred. The width must be final, hence after Dimensionner.
    Rect.Left -= Fiche->Width();
    Rect.Right = Rect.Left;
  }
  // Vue is captured by reference, which holds because Executer returns only after the modal loop
  // has ended.
  const int32_t Resultat = Executer(Fiche, Rect, [&Vue, IdentProfilServeur, Administration] {
    // Declared before the writes, it reports their refusals once, after the whole batch.
    const TRefusAnnuaireSignale Refus;
    Vue.Parcourir([IdentProfilServeur, Administration](const TLigneSelection& Ligne) {
      const BaseUtilisateurs::TCourantGarde GardeUtilisateurs(TBU_Utilisateurs);
      // A user deleted while the screen was open is skipped.
      if (!BU::SelectionnerUtilisateur(Ligne.IdentUtilisateur)) return;
      if (Ligne.Coche) {
        AffecterGroupeUtilisateurs(Ligne.IdentUtilisateur, Administration, IdentProfilServeur);
        return;
      }
      const BaseUtilisateurs::TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
      // SupprimerAffectationCourante works on the current record, so the assignment is selected
      // first. The profile is checked again because it may have changed since the screen opened.
      if (SelectionnerGroupeAffecte(Ligne.IdentUtilisateur, IdentProfilServeur) &&
          BU::GroupeUtilisateursCourant().Ident == Administration)
        SupprimerAffectationCourante();
    });
    // The screen closes even after a refusal, which Refus announces.
    return true;
  });
  return Resultat == mrOk;
}

bool AjouterUtilisateursProfil(TVMSkinListe* Liste, uint32_t IdentGroupe, uint32_t IdentProfilServeur) {
  const BaseUtilisateurs::TCourantGarde GardeGroupes(TBU_GroupesUtilisateurs);
  const BaseUtilisateurs::TCourantGarde GardeProfils(TBU_ProfilsServeur);
  if (!Liste || !BU::SelectionnerGroupeUtilisateurs(IdentGroupe) || !BU::SelectionnerProfilServeur(IdentProfilServeur))
    return false;
  // Read while the selected user profile is still the current record.
  const bool Administration = BU::GroupeUtilisateursCourant().Genre == GenreAdministration;
  TVueSelection Vue;
  for (const TCandidat& C : Candidats()) {
    if (Administration && !C.AdministrateurPotentiel) continue;
    // Holding any profile here, this one included, leaves the user out.
    if (GroupeAffecte(C.Ident, IdentProfilServeur) != 0) continue;
    Vue.Ajouter({C.Ident, C.RangCode, false});
  }
  if (Vue.Nombre() == 0) {
    InformerAucunCandidat(Administration);
    return false;
  }
  TEcranSelec* Fiche = CreerEcran(Vue);
  AjouterColonnesUtilisateur(Fiche, 80, 100, false);
  TVMSkinListe* L = Fiche->ListeSelection();
  L->SetFixedCols(0);
  L->SetFixedRows(0);
  L->SetZelOptions(AvecMultiSelec | AvecModification);
  L->SetOptions(goHorzLine);
  // Shared by the OK button and the click on a row, so both ways of validating write the same
  // thing.
  const TValidationSelection Affecter = [Fiche, IdentGroupe, IdentProfilServeur] {
    TVMSkinListe* S = Fiche->ListeSelection();
    std::vector<uint32_t> Utilisateurs;
    // The whole selection is turned into identifiers before the first write, so nothing the writes
    // set off can change which users are taken. A rank outside the view is dropped.
    for (int32_t R = 1; R <= S->NombreLignesSelectionnees(); ++R)
      if (const auto Ligne = Fiche->Vue()->Ligne(S->LigneSelectionnee(R)))
        Utilisateurs.push_back(Ligne->IdentUtilisateur);
    const TRefusAnnuaireSignale Refus;
    // An empty selection writes nothing, and the screen still closes with OK.
    for (uint32_t U : Utilisateurs) AffecterGroupeUtilisateurs(U, IdentGroupe, IdentProfilServeur);
    return true;
  };
  // A click on a row assigns what is selected at once.
  L->OnClick = [Fiche, Affecter](TObject*) {
    if (Affecter()) Fiche->SetModalResult(mrOk);
  };
  L->SurRequeteModification = [](TObject*, TListCoord) { return false; };
  Dimensionner(Fiche, static_cast<int32_t>(Vue.Nombre()));
  return Executer(Fiche, BornesEcran(*Liste), Affecter) == mrOk;
}

}  // namespace kz
