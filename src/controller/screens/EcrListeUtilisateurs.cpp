/*
 * Shows the user directory as an editable grid and writes each accepted change straight back to
 * the directory. Actualiser copies the users into FModele as display rows, and drawing, row lookup
 * and edit navigation read only that model. The column editors reread the live record by
 * identifier before changing it, then rebuild the model. Entries and message boxes can outlast the
 * screen, so methods hold a weak reference and test it before touching a field again. Importer
 * replaces the whole directory from an older installation's file, stopping the server first if it
 * is running and starting it again afterwards.
 */
#include "controller/screens/EcrListeUtilisateurs.h"

#include <utility>

#include "controller/screens/DroitsFonctionnels.h"
#include "controller/screens/OutilsEcrans.h"
#include "controller/screens/SaisirMemo.h"
#include "controller/screens/ServeurEcrans.h"
#include "framework/Codage.h"
#include "framework/MotDePasse.h"
#include "framework/Xi.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DrawText.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFicheListeUtilisateurs)

const TAncienneBaseUtilisateurs AncienneBaseKZ50 = {
    "SrvLicKZ2007.Profils", "ListeUtilisateursEcraserConfigActuelle",
    "Les utilisateurs, les profils, les affectations, les profils serveurs et leurs plannings actuels seront "
    "remplacés par ceux de KZ 5.0 : un planning que le fichier ne contient pas sera supprimé."};
// Importer proposes the first string as file name; QuestionImport passes the other two to
// TexteTraduit as key and French text. The key differs from the KZ 5.0 one because the two
// warnings name different versions.
const TAncienneBaseUtilisateurs AncienneBaseKZ40 = {
    "SrvLicKZ2006.Dov", "ListeUtilisateursEcraserConfigActuelle2",
    "Les utilisateurs, les profils, les affectations, les profils serveurs et leurs plannings actuels seront "
    "remplacés par ceux de KZ 4.0 : un planning que le fichier ne contient pas sera supprimé."};

namespace {

// The editors, the drawing and the completeness test recognise a column by these names and not by
// its position, so a name changed here must stay the one given to AjouterColonne.
constexpr const char* Col00 = "00";  // code
constexpr const char* Col01 = "01";  // name
constexpr const char* Col02 = "02";  // potential administrator
constexpr const char* Col03 = "03";  // password
constexpr const char* Col04 = "04";  // password lock

bool EstColonne(const TTypeNomColonne& Nom, const char* Attendu) { return Nom.Vue() == Attendu; }

// Can be null, in which case Actualiser shows an empty list.
uint8_t* TableUtilisateurs() { return BaseUtilisateurs::Table(TBU_Utilisateurs); }

// Only the stored code is put in upper case, so the constant passed as Code must already be in
// upper case or the comparison never succeeds.
bool EstCode(const TypeUtilisateur& U, const char* Code) { return AnsiUpperCase(U.Code.Chaine()) == Code; }

void Information(const std::string& Texte, const std::string& Titre = std::string()) {
  AfficherMessage(true, Texte, Titre, GM_Information, BM_OK);
}

// "<text> '<name>' !", the form of the refusals that name the user.
void InformationNom(const char* Cle, const char* Francais, const TypeUtilisateur& U) {
  Information(TexteTraduit(Cle, Francais) + " '" + U.Nom.Chaine() + "' !");
}

// The user of that identifier as the directory holds it now; False when it is gone.
bool Lire(uint32_t Ident, TypeUtilisateur& U) { return Ident != 0 && BaseUtilisateurs::LireUtilisateur(Ident, U); }

std::string CoderMotDePasse(const std::string& Texte) {
  return TCustomCodage::Classe<TMotDePasse>().Encoder(Texte, {});
}

// Col counts from 0 while NomColonneAffichee counts from 1: Col 2 asks for the third displayed
// column.
std::string NomColonne(TZelStringList* Liste, int32_t Col) {
  TTypeNomColonne Nom;
  Liste->NomColonneAffichee(Col + 1, Nom);
  return Nom.Chaine();
}

}  // namespace

// On the supervisor's row everything is protected except the password, and that only opens to the
// supervisor. On any other row just the potential-administrator mark is protected, and only from
// an operator who is not the supervisor. The editors apply the refusals themselves; this result
// only decides the shading, so both must be changed together.
bool CelluleUtilisateurProtegee(const TTypeNomColonne& Colonne, bool LigneSuperviseur, bool OperateurSuperviseur) {
  if (LigneSuperviseur) return !EstColonne(Colonne, Col03) || !OperateurSuperviseur;
  return EstColonne(Colonne, Col02) && !OperateurSuperviseur;
}

// Gives one star per decoded character, so a five-character password shows as "*****". The default
// password gives an empty text, which makes the cell look unfilled, in line with
// UtilisateurCompletDansColonne.
std::string MotDePasseAffiche(const std::string& TexteCode) {
  const std::string Texte = TCustomCodage::Classe<TMotDePasse>().Decoder(TexteCode);
  if (Texte == BaseUtilisateurs::MotDePasseParDefaut()) return std::string();
  return std::string(Texte.size(), '*');
}

// Flattens a directory record into what the drawing needs, so that painting a cell neither reads
// the directory nor decodes a password.
TLigneUtilisateur LigneEcranUtilisateur(const TypeUtilisateur& Utilisateur) {
  TLigneUtilisateur L;
  L.Ident = Utilisateur.Ident;
  L.Code = Utilisateur.Code.Chaine();
  L.Nom = Utilisateur.Nom.Chaine();
  L.Superviseur = EstCode(Utilisateur, CodeSuperviseur);
  L.AdministrateurPotentiel = Utilisateur.AdministrateurPotentiel != 0;
  L.MotDePasseParDefaut = BaseUtilisateurs::EstMotDePasseParDefaut(Utilisateur.MotDePasse);
  L.MotDePasseAffiche = MotDePasseAffiche(Utilisateur.MotDePasse);
  // The record stores the right to change the password and the row stores the lock, hence the
  // inversion: a stored 0 shows as locked.
  L.MotDePasseVerrouille = Utilisateur.MotDePasseModifiable == 0;
  return L;
}

// ContinuerEdition uses this to skip users who need nothing in the column. The administrator mark
// and the lock count as complete whatever their value, since an unset mark is a valid answer
// there.
bool UtilisateurCompletDansColonne(const TLigneUtilisateur& Ligne, const TTypeNomColonne& Colonne) {
  if (EstColonne(Colonne, Col00)) return !Ligne.Code.empty();
  if (EstColonne(Colonne, Col01)) return !Ligne.Nom.empty();
  if (EstColonne(Colonne, Col03)) return !Ligne.MotDePasseParDefaut;
  // Reached for columns "02" and "04", and for any unknown name.
  return true;
}

bool UtilisateurCompletDansColonne(const TypeUtilisateur& Utilisateur, const TTypeNomColonne& Colonne) {
  return UtilisateurCompletDansColonne(LigneEcranUtilisateur(Utilisateur), Colonne);
}

// Only installs the two default dialogs, as replaceable function members; the controls are built
// later by InitialiserDepuisRessource. Both functions return False when the operator gives up, and
// the callers then change nothing.
TFicheListeUtilisateurs::TFicheListeUtilisateurs(TComponent* Owner) : TVMSkinFrame(Owner) {
  ChoisirFichier = [this](std::string& Chemin) {
    TPtr<TOpenDialog> Dialogue(Create<TOpenDialog>(this));
    Dialogue->FileName = Chemin;
    Dialogue->Filter = "Fichier utilisateurs |*.Dov;*.Profils";
    Dialogue->Title =
        TexteTraduit("ListeUtilisateursRestaurationDroitsUtilisateur", "Restauration des droits des utilisateurs");
    // On a cancel Chemin keeps the name it came with, because it is only assigned after Execute
    // succeeds.
    if (!Dialogue->Execute()) return false;
    Chemin = Dialogue->FileName;
    return true;
  };
  SaisirMessage = [](std::string& Texte) {
    Texte.clear();
    return SaisirTexteMemo(TexteTraduit("EcrListeUtilisateurEnvoiMessageTitre", "Message"),
                           TexteTraduit("EcrListeUtilisateurEnvoiMessageLabel", "Message à envoyer à l'utilisateur :"),
                           0, 0, 255, Texte, true);
  };
}

// Builds the controls in dependency order: the panel, the list, the buttons placed beside it, then
// the columns. The rows are loaded and the layout computed last, since the layout takes its width
// from the columns.
bool TFicheListeUtilisateurs::InitialiserDepuisRessource() {
  SetBounds(0, 0, 894, 627);
  // Creation.
  FOperateurSuperviseur = EstSuperviseur();
  // A failed load leaves the picture pointer empty, which is why DessinerCellule tests each one
  // before drawing it.
  try {
    FImageAdministrateur.reset(ChargerGraphiqueRessource<TVMPngObject>("COCHEVERTE"));
    FImageVerrou.reset(ChargerGraphiqueRessource<TVMPngObject>("VERROUROUGE"));
  } catch (const Exception&) {
    // A program without its pictures still lists its users, marks aside.
  }

  FPanelPrincipal = Create<TZelPanel>(this);
  FPanelPrincipal->SetName("PanelPrincipal");
  FPanelPrincipal->SetParent(this);
  FPanelPrincipal->SetAlign(alClient);
  FPanelPrincipal->SetBevelOuter(bvNone);
  FPanelPrincipal->SetBorderWidth(3);
  FPanelPrincipal->SetParentColor(true);
  // Attached before the list exists, so the handler must accept a null FListe.
  FPanelPrincipal->OnPostResize = [this](TObject*) { PanelPrincipalPostResize(); };

  FPanelTitre = Create<TVMSkinPanelTitre>(this);
  FPanelTitre->SetName("PanelTitre");
  FPanelTitre->SetParent(FPanelPrincipal);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetHeight(24);
  FPanelTitre->SetCaption(std::string(" ").append(TexteTraduit("SupConstUtilisateurs1", "Utilisateurs")));
  FPanelTitre->SetBoutonAide(true);
  FPanelTitre->SetIdentifiantAide("MFicheUtilisateurs");

  FListe = Create<TVMSkinListe>(this);
  FListe->SetName("ListeUtilisateurs");
  FListe->SetParent(FPanelPrincipal);
  FListe->SetBounds(3, 40, 460, 400);
  FListe->SetDefaultRowHeight(19);
  FListe->SetZelOptions(AvecCreation | AvecSuppression | AvecModification);
  // Row 0 carries the titles and row 1 is the creation row, so the first user is on row 2. The
  // rest of the code asks FixedRows() for this offset, and the editors take any row below it as a
  // creation.
  FListe->SetFixedRows(2);
  // The columns' titles show their hint ("Adm.", "V") under the right button.
  FListe->Liste()->SetShowZelHint(true);
  const std::string Cliquez = TexteTraduit("EcrListeUtilisateursCliquez", "Cliquez ici pour créer un utilisateur");
  FListe->SetLibelleCreationCourt(Cliquez);
  FListe->SetLibelleCreationLong(Cliquez);

  const auto Bouton = [this](const char* Nom, const std::string& Texte, int32_t Haut, std::function<void()> Clic) {
    auto* B = Create<TVMbsSkinButton>(this);
    B->SetName(Nom);
    B->SetParent(FPanelPrincipal);
    B->SetBounds(480, Haut, 300, 26);
    B->SetCaption(Texte);
    B->OnClick = [Clic = std::move(Clic)](TObject*) { Clic(); };
    return B;
  };
  FBtnDOV50 = Bouton("BtnRecupererDOV50",
                     TexteTraduit("ListeUtilisateursRecupererUtilisateursKZ50", "Récupérer les utilisateurs d'KZ 5.0"),
                     40, [this] { BtnRecupererDOV50Click(); });
  FBtnDOV40 = Bouton("BtnRecupererDOV40",
                     TexteTraduit("ListeUtilisateursRecupererUtilisateursKZ40", "Récupérer les utilisateurs d'KZ 4.0"),
                     76, [this] { BtnRecupererDOV40Click(); });
  FBtnMessage =
      Bouton("BtnEnvoyerMessage",
             TexteTraduit("ListeUtilisateursEnvoyerMessage", "Envoyer un message à l'utilisateur sélectionné ..."), 112,
             [this] { BtnEnvoyerMessageClick(); });
  FBtnMessage->SetVisible(false);
  FBtnMessage->SetEnabled(false);

  // The columns.
  FListe->SupprimerColonnes();
  // The list calls with column then row, and these adapters keep that order when forwarding to the
  // methods.
  const TDessinerCelluleListe Titre = [this](TZelStringList* L, int32_t C, int32_t R, TListZelDrawState S, TRect& Rc) {
    DessinerTitre(L, C, R, S, Rc);
  };
  const TDessinerCelluleListe Cellule = [this](TZelStringList* L, int32_t C, int32_t R, TListZelDrawState S,
                                               TRect& Rc) { DessinerCellule(L, C, R, S, Rc); };
  // Draws nothing; it is given to the name column alone, in the place where the other columns pass
  // nullptr.
  const TDessinerCelluleListe CreationVide = [](TZelStringList*, int32_t, int32_t, TListZelDrawState, TRect&) {};
  using TEditeur = void (TFicheListeUtilisateurs::*)(TZelStringList*, int32_t, int32_t, bool&, TypeToucheDeValidation&);
  // Pairs each column with its editor as a member pointer, so that one loop can register them all.
  // The loop copies the pointer into the callback, because this table is gone once the method
  // returns.
  struct TColonne {
    const char* Nom;
    int32_t Largeur;
    TEditeur Editeur;
    std::string Bulle;
  };
  const TColonne Colonnes[] = {
      {Col00, 60, &TFicheListeUtilisateurs::EditerCode, std::string()},
      {Col01, 160, &TFicheListeUtilisateurs::EditerNom, std::string()},
      {Col02, 32, &TFicheListeUtilisateurs::EditerAdministrateur,
       TexteTraduit("ListeUtilisateursAutorisesAdministrateurs", "Utilisateurs autorisés à être administrateurs")},
      {Col03, 160, &TFicheListeUtilisateurs::EditerMotDePasse, std::string()},
      {Col04, 20, &TFicheListeUtilisateurs::EditerVerrou,
       TexteTraduit("EcrListeUtilisateursHintVerrouillageMotDePasse",
                    "Mot de passe verrouillé : l'utilisateur ne peut pas le modifier")},
  };
  for (const TColonne& C : Colonnes)
    FListe->AjouterColonne(
        C.Nom, C.Largeur, Titre, C.Nom == Col01 ? CreationVide : nullptr, Cellule,
        [this, Editeur = C.Editeur](TZelStringList* L, int32_t Col, int32_t Row, bool& Suite,
                                    TypeToucheDeValidation& T) { (this->*Editeur)(L, Col, Row, Suite, T); },
        C.Bulle);
  FListe->DefinirOrdreEdition(1, 1);

  // The list's events.
  // The rows are drawn from the model: the list puts no cursor on them.
  FListe->SurSelection = [this](TObject*) { SelectionChangee(); };
  FListe->SurSuppression = [this](TObject*) { Supprimer(); };
  FListe->SurContinuerEdition = [this](TZelCustomList* L, TListCoord C, TypeToucheDeValidation T, TListCoord& O) {
    ContinuerEdition(L, C, T, O);
  };
  FListe->SurAccederInfoFantome = [this](TObject*, int32_t, int32_t R) { return InfoFantome(R); };

  Actualiser();
  PanelPrincipalPostResize();
  return true;
}

// Fits the list's width to its columns and its height to the panel, then moves the buttons to its
// right. With a client height of 600 and the list at top 40, the height is 600 - 40 - 3 = 557; max
// keeps it from going negative in a tiny panel.
void TFicheListeUtilisateurs::PanelPrincipalPostResize() {
  if (!FListe) return;
  const int32_t Hauteur = std::max(0, FPanelPrincipal->ClientHeight() - FListe->Top() - 3);
  FListe->SetBounds(FListe->Left(), FListe->Top(), FListe->LargeurTotaleColonnes(), Hauteur);
  // A list at left 3 and 440 wide puts the buttons at 3 + 440 + 16 = 459. Only their left edge
  // changes; tops and sizes stay as created.
  const int32_t Gauche = FListe->Left() + FListe->Width() + 16;
  for (TVMbsSkinButton* B : {FBtnDOV50, FBtnDOV40, FBtnMessage})
    B->SetBounds(Gauche, B->Top(), B->Width(), B->Height());
}

// Rereads the whole directory into the model. Every edit and deletion ends here because a changed
// code, a creation or a removal can shift the other rows.
void TFicheListeUtilisateurs::Actualiser() {
  std::vector<TLigneUtilisateur> Lignes;
  if (uint8_t* Table = TableUtilisateurs()) {
    // The loop below moves the table's current record, so the guard is taken before the first
    // positioning and held until the last row is read.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    // The code index gives the rows their order.
    const uint32_t Nombre = XiNombre(Table);
    // Positions count from 1 to Nombre inclusive. A failed positioning ends the loop and keeps the
    // rows already read.
    for (uint32_t P = 1; P <= Nombre; ++P) {
      if (!XiPositionner(Table, IndexCodeUtilisateursBase, P)) break;
      const TypeUtilisateur U = UtilisateurCourant();
      // The internal user is left out, so the number of rows can be lower than the number of
      // records; the list must be sized from the model and not from Nombre.
      if (!EstCode(U, CodeUtilisateurInterne)) Lignes.push_back(LigneEcranUtilisateur(U));
    }
  }
  // The model is filled before the list learns its new row count, since any repaint looks its rows
  // up in the model.
  FModele.Remplir(std::move(Lignes));
  if (FListe) {
    FListe->SetNombreLignes(FModele.Nombre(), 1, 0);
    FListe->Invalidate();
  }
}

void TFicheListeUtilisateurs::ActualiserEnregistrement(TypeTableBaseUtilisateurs Table, TypeGenreModif Genre,
                                                       uint32_t Ident) {
  // A rank of 0 means that the user is not displayed. The single row is replaced only for a
  // modification that leaves the code as displayed, because the rows are sorted by code: a user
  // going from "AB" to "ZZ" has to move, which takes the full reload below. Creations, deletions
  // and changes in other tables also take that path.
  const int32_t Rang = FModele.Rang(Ident);
  TypeUtilisateur U;
  if (Table == TBU_Utilisateurs && Genre == GM_Modification && Rang != 0 && Lire(Ident, U) &&
      U.Code.Chaine() == FModele.Ligne(Rang)->Code) {
    FModele.Remplacer(Rang, LigneEcranUtilisateur(U));
    if (FListe) FListe->Invalidate();
    return;
  }
  Actualiser();
}

// Identifiers in display order, which is the order of the codes.
std::vector<uint32_t> TFicheListeUtilisateurs::Vue() const {
  std::vector<uint32_t> Idents;
  for (const TLigneUtilisateur& L : FModele.Lignes()) Idents.push_back(L.Ident);
  return Idents;
}

// Turns an identifier into a grid row: with two fixed rows, rank 1 is row 2 and rank 4 is row 5.
// Gives -1 for a user who is not displayed.
int32_t TFicheListeUtilisateurs::LigneUtilisateur(uint32_t Ident) const {
  const int32_t Rang = FModele.Rang(Ident);
  return Rang == 0 ? -1 : Rang - 1 + (FListe ? FListe->FixedRows() : 0);
}

// The inverse of LigneUtilisateur: row 2 gives rank 1, while rows 1 and 0 give ranks 0 and -1,
// which belong to no user. Callers must test for null.
const TLigneUtilisateur* TFicheListeUtilisateurs::Ligne(int32_t Row) const {
  return FModele.Ligne(Row - (FListe ? FListe->FixedRows() : 0) + 1);
}

// Gives 0 when the row holds no user, a value that Lire refuses, so the editors need no separate
// test of the row.
uint32_t TFicheListeUtilisateurs::IdentLigne(int32_t Row) const {
  const TLigneUtilisateur* L = Ligne(Row);
  return L ? L->Ident : 0;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void TFicheListeUtilisateurs::DessinerTitre(TZelStringList* Liste, int32_t Col, int32_t Row, TListZelDrawState,
                                            TRect& Rect) {
  // The second fixed row is the creation row and takes no title.
  if (Row != 0) return;
  const std::string Nom = NomColonne(Liste, Col);
  std::string Texte;
  if (Nom == Col00) Texte = TexteTraduit("EcrListeUtilisateursCode", "Code");
  if (Nom == Col01) Texte = TexteTraduit("ListeUtilisateursSupConstNom", "Nom");
  if (Nom == Col02) Texte = TexteTraduit("ListeUtilisateursSupConstAdministrateurs", "Adm.");
  if (Nom == Col03) Texte = TexteTraduit("EcrListeUtilisateursMotDePasse", "Mot de passe");
  if (Nom == Col04) Texte = TexteTraduit("EcrListeUtilisateursV", "V");
  TCanvas& C = *Liste->Canvas();
  // Bold is added to the styles already set instead of replacing them.
  C.Font()->SetStyle(static_cast<TFontStyles>(C.Font()->Style() | Styles({fsBold})));
  C.Brush()->SetStyle(bsClear);
  TRect R = Rect;
  DrawText(C, Texte, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TFicheListeUtilisateurs::DessinerCellule(TZelStringList* Liste, int32_t Col, int32_t Row, TListZelDrawState State,
                                              TRect& Rect) {
  const TLigneUtilisateur* U = Ligne(Row);
  if (!U) return;
  TTypeNomColonne Nom;
  Liste->NomColonneAffichee(Col + 1, Nom);
  TCanvas& C = *Liste->Canvas();
  // A protected cell takes the colour of the creation row as its background. Selected cells are
  // left alone, otherwise the fill would hide the selection.
  if (!(State & gdSelected) && CelluleUtilisateurProtegee(Nom, U->Superviseur, FOperateurSuperviseur)) {
    C.Brush()->SetColor(TVMSkinListe::CouleurCreationListe(Liste));
    C.FillRect(Rect);
  }
  C.Brush()->SetStyle(bsClear);
  TRect Texte = Rect;
  Texte.Left += 3;
  // DT_NOPREFIX makes an ampersand in a name appear as typed instead of underlining the next
  // letter.
  const uint32_t Format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (EstColonne(Nom, Col00)) {
    DrawText(C, U->Code, Texte, Format);
  } else if (EstColonne(Nom, Col01)) {
    DrawText(C, U->Nom, Texte, Format);
  } else if (EstColonne(Nom, Col02)) {
    // The picture is centred in height only: a 13-pixel picture in a 19-pixel row starts 3 pixels
    // down. Its left offset is a fixed 7.
    if (U->AdministrateurPotentiel && FImageAdministrateur)
      C.Draw(Rect.Left + 7, Rect.Top + (Rect.Height() - FImageAdministrateur->Height()) / 2,
             FImageAdministrateur.get());
  } else if (EstColonne(Nom, Col03)) {
    C.Font()->SetName("Arial");
    DrawText(C, U->MotDePasseAffiche, Texte, Format);
  } else if (EstColonne(Nom, Col04)) {
    if (U->MotDePasseVerrouille && FImageVerrou)
      C.Draw(Rect.Left + (Rect.Width() - FImageVerrou->Width()) / 2,
             Rect.Top + (Rect.Height() - FImageVerrou->Height()) / 2, FImageVerrou.get());
  }
}

// ---------------------------------------------------------------------------------------------------
// Editing, column by column

void TFicheListeUtilisateurs::EditerCode(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                                         TypeToucheDeValidation& Touche) {
  // Serves both the creation row and existing users. FUtilisateurCree is cleared first so that an
  // abandoned creation cannot send EditerNom to a user created earlier.
  const bool Creation = Row < Liste->FixedRows();
  FUtilisateurCree = 0;
  TypeUtilisateur U;
  if (!Creation) {
    if (!Lire(IdentLigne(Row), U)) {
      Continuer = false;
      return;
    }
    if (EstCode(U, CodeSuperviseur)) {
      InformationNom("ListeUtilisateursEcrAdminModifCodeUtilImpossible",
                     "Le code de cet utilisateur ne peut pas être modifié :", U);
      Continuer = false;
      return;
    }
  }
  // Continuer asks the list to go on with the next edit. It is granted for a creation or a missing
  // code, not for the correction of an existing one, and the steps below can only withdraw it.
  Continuer = Creation || U.Code.Vue().empty();
  std::string Texte = Creation ? std::string() : U.Code.Chaine();
  // The screen may be destroyed while the entry is open, so no member may be used after it until
  // Moi has been tested.
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  // The duplicate test and the final storage share this normalisation, so the code checked is
  // exactly the code stored: " ab1x " becomes "AB1".
  const auto CodeSaisi = [](const std::string& Saisie) { return AnsiUpperCase(Trim(Saisie)).substr(0, 3); };
  // A code already taken is said, and given back in the entry to be corrected.
  const TIssueSaisieCorrigee Issue = SaisirTexteCelluleCorrigee(
      Liste, 0, Col, Row, 2, true, true, ValidationEntree, Touche, Texte, [&](const std::string& Saisie) {
        // An empty entry passes here and is dropped after the entry closes, without a message. An
        // existing user may keep its own code, which is why the holder's identifier is compared.
        TypeUtilisateur Porteur;
        const std::string Code = CodeSaisi(Saisie);
        if (Code.empty() || !BaseUtilisateurs::LireUtilisateurParCode(Code, Porteur) ||
            (!Creation && Porteur.Ident == U.Ident))
          return true;
        Information(TexteTraduit("ListeUtilisateursEcrAdminLoginDejaExistant", "Ce code d'utilisateur existe déjà !"));
        return false;
      });
  // An entry accepted without a validation key is still stored, but editing stops there.
  if (Issue != ISC_Acceptee || Touche == tvAucune) Continuer = false;
  if (Issue != ISC_Acceptee || !Moi) return;
  const std::string Code = CodeSaisi(Texte);
  if (Code.empty()) {
    Continuer = false;
    return;
  }
  const TRefusAnnuaireSignale Refus;
  if (Creation) {
    // One change: the user is made as it stays, without the potential-administrator mark.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    // The new user is the current record right after its creation, so its identifier must be read
    // before the guard is released. EditerNom then uses it to find the row.
    if (CreerUtilisateur(Code, false))
      FUtilisateurCree = UtilisateurCourant().Ident;
    else
      Continuer = false;
  } else {
    // Only the code is set, on the record handed to the callback. The copy U, read before the
    // entry opened, is never written back, so it cannot bring old values of other fields back.
    ModifierUtilisateurParIdent(U.Ident, [&Code](TypeUtilisateur& Modifie) {
      Modifie.Code = Code;
      return true;
    });
  }
  if (Moi) Actualiser();
}

void TFicheListeUtilisateurs::EditerNom(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                                        TypeToucheDeValidation& Touche) {
  if (Row < Liste->FixedRows()) {
    // Right after its code made a user on the creation row, the user's name is typed on its own row,
    // which becomes the selected one and comes into view.
    const uint32_t Cree = std::exchange(FUtilisateurCree, 0);
    const int32_t Ligne = Cree ? LigneUtilisateur(Cree) : -1;
    if (Ligne < Liste->FixedRows()) return;
    Liste->ViderSelection();
    // The list numbers its selectable rows from 1 without the fixed ones: grid row 5 with two
    // fixed rows is selected as 4. The row can be found because EditerCode has already rebuilt the
    // model.
    Liste->SelectionnerLigne(Ligne - Liste->FixedRows() + 1);
    Liste->MontrerSelection();
    Liste->Invalidate();
    // From here on the creation is treated like the edit of an existing row.
    Row = Ligne;
  }
  TypeUtilisateur U;
  if (!Lire(IdentLigne(Row), U)) {
    Continuer = false;
    return;
  }
  if (EstCode(U, CodeSuperviseur)) {
    InformationNom("ListeUtilisateursEcrAdminModifNomUtilImpossible",
                   "Le nom de cet utilisateur ne peut pas être modifié :", U);
    Continuer = false;
    return;
  }
  // Editing goes on only when the name was missing before the entry; correcting a name already
  // there ends with it.
  Continuer = U.Nom.Vue().empty();
  std::string Texte = U.Nom.Chaine();
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  const bool Valide = SaisirTexteCellule(Liste, 0, Col, Row, 32, true, false, ValidationEntree, Touche, Texte);
  if (!Valide || Touche == tvAucune) Continuer = false;
  if (!Valide || !Moi) return;
  const TRefusAnnuaireSignale Refus;
  ModifierUtilisateurParIdent(U.Ident, [&Texte](TypeUtilisateur& Modifie) {
    Modifie.Nom = Texte;
    return true;
  });
  if (Moi) Actualiser();
}

void TFicheListeUtilisateurs::EditerAdministrateur(TZelStringList* Liste, int32_t, int32_t Row, bool& Continuer,
                                                   TypeToucheDeValidation&) {
  // The cell is a switch with no text entry, so there is nothing to continue to, whatever the
  // outcome.
  Continuer = false;
  TypeUtilisateur U;
  if (Row < Liste->FixedRows() || !Lire(IdentLigne(Row), U)) return;
  if (EstCode(U, CodeSuperviseur)) {
    Information(TexteTraduit("ListeUtilisateursEcrAdminLeSPREstToujoursAdministrateurs",
                             "Le superviseur est toujours administrateur."));
    return;
  }
  if (!FOperateurSuperviseur) {
    Information(TexteTraduit("ListeUtilisateursEcrAdminSeulSPRPeutAffecterAdminPotentiel",
                             "Seul le superviseur peut autoriser un utilisateur à être administrateur."));
    return;
  }
  // Only the withdrawal of the mark is refused to a user who administers a server profile; the
  // test is skipped when the mark is being granted.
  if (U.AdministrateurPotentiel && BaseUtilisateurs::UtilisateurAdministreUnProfilServeur(U.Ident)) {
    Information(TexteTraduit("ListeUtilisateursEcrAdminUtilisateurEstAdministrateurDAuMoinsUnServeur",
                             "Cet utilisateur est administrateur d'au moins un serveur."),
                TexteTraduit("ListeUtilisateursModificationImpossible", "Modification impossible"));
    return;
  }
  const TRefusAnnuaireSignale Refus;
  ModifierUtilisateurParIdent(U.Ident, [](TypeUtilisateur& Modifie) {
    // The switch is made from the value in the record being modified and not from the earlier copy
    // U. Any nonzero value becomes 0, and 0 becomes 1.
    Modifie.AdministrateurPotentiel = Modifie.AdministrateurPotentiel ? 0 : 1;
    return true;
  });
  Actualiser();
}

void TFicheListeUtilisateurs::EditerMotDePasse(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                                               TypeToucheDeValidation& Touche) {
  if (Row < Liste->FixedRows()) return;
  TypeUtilisateur U;
  if (!Lire(IdentLigne(Row), U)) {
    Continuer = false;
    return;
  }
  // The supervisor's password is the one field of that user that can be edited here, and only by
  // the supervisor, as CelluleUtilisateurProtegee shows it.
  if (EstCode(U, CodeSuperviseur) && !FOperateurSuperviseur) {
    InformationNom("ListeUtilisateursEcrAdminModifMotPasseImpossible",
                   "Le mot de passe de cet utilisateur ne peut pas être modifié :", U);
    Continuer = false;
    return;
  }
  // A default password counts as one still to be chosen: the entry opens empty and editing may
  // continue afterwards. Any other password is decoded as the starting text and editing stops
  // after it.
  Continuer = BaseUtilisateurs::EstMotDePasseParDefaut(U.MotDePasse);
  std::string Texte = Continuer ? std::string() : TCustomCodage::Classe<TMotDePasse>().Decoder(U.MotDePasse);
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  const bool Valide = SaisirMotDePasseCellule(Liste, 0, Col, Row, 12, false, ValidationEntree, Touche, Texte);
  if (!Valide || Touche == tvAucune) Continuer = false;
  if (!Valide || !Moi) return;
  // Upper case must be applied before encoding, so "abc" and "ABC" are stored alike.
  Texte = AnsiUpperCase(Texte);
  // Clearing the entry puts the default password back, and the cell becomes blank again.
  const std::string Code = CoderMotDePasse(Texte.empty() ? BaseUtilisateurs::MotDePasseParDefaut() : Texte);
  const TRefusAnnuaireSignale Refus;
  ModifierUtilisateurParIdent(U.Ident, [&Code](TypeUtilisateur& Modifie) {
    Modifie.MotDePasse = Code;
    return true;
  });
  if (Moi) Actualiser();
}

void TFicheListeUtilisateurs::EditerVerrou(TZelStringList* Liste, int32_t, int32_t Row, bool& Continuer,
                                           TypeToucheDeValidation&) {
  Continuer = false;
  TypeUtilisateur U;
  if (Row < Liste->FixedRows() || !Lire(IdentLigne(Row), U)) return;
  if (EstCode(U, CodeSuperviseur)) {
    InformationNom("ListeUtilisateursEcrAdminModifMDPModifiableUtilImpossible",
                   "Le verrouillage du mot de passe de cet utilisateur ne peut pas être modifié :", U);
    return;
  }
  const TRefusAnnuaireSignale Refus;
  ModifierUtilisateurParIdent(U.Ident, [](TypeUtilisateur& Modifie) {
    // The field holds the right to change the password, so going from 1 to 0 makes the lock appear
    // in the cell.
    Modifie.MotDePasseModifiable = Modifie.MotDePasseModifiable ? 0 : 1;
    return true;
  });
  Actualiser();
}

void TFicheListeUtilisateurs::ContinuerEdition(TZelCustomList* Sender, TListCoord Cellule,
                                               TypeToucheDeValidation Touche, TListCoord& Offset) {
  // On the creation row the list's default continuation applies, so that a new user is filled in
  // across its columns and not down a column.
  if (Cellule.Y < Sender->FixedRows()) {
    ContinuerEditionParDefaut(Sender, Cellule, Touche, Offset);
    return;
  }
  TTypeNomColonne Nom;
  FListe->NomColonneAffichee(Cellule.X + 1, Nom);
  // Starts from the same column, one row down. Editing the name on row 2 when row 3 has a name and
  // row 4 has none ends with {0, 2}. If every user below is complete, the target is the first row
  // after the last user.
  Offset = {0, 1};
  // Down the column, past every user already complete in it.
  for (int32_t Row = Cellule.Y + 1; Ligne(Row) && UtilisateurCompletDansColonne(*Ligne(Row), Nom); ++Row) ++Offset.Y;
}

// ---------------------------------------------------------------------------------------------------
// Deletion, selection, ghost, message

void TFicheListeUtilisateurs::Supprimer() {
  if (FListe->NombreLignesSelectionnees() < 1) return;
  const int32_t Row = static_cast<int32_t>(FListe->LigneSelectionnee(1)) + FListe->FixedRows() - 1;
  TypeUtilisateur U;
  if (!Lire(IdentLigne(Row), U)) return;
  if (EstCode(U, CodeSuperviseur)) {
    Information(TexteTraduit("ListeUtilisateursImpossibleSupprimerSPR", "Le superviseur ne peut pas être supprimé."));
    return;
  }
  bool Affecte = false;
  {
    // Testing the assignment requires making the user current. The block releases the guard before
    // any message box opens.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    Affecte = SelectionnerUtilisateur(U.Ident) && EstUtilisateurAffecte();
  }
  if (!FOperateurSuperviseur && Affecte) {
    Information(TexteTraduit("ListeUtilisateursImpossibleSupprimerUtilisateurAffecte",
                             "Cet utilisateur est affecté : seul le superviseur peut le supprimer."));
    return;
  }
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  const std::string Question =
      TexteTraduit("ListeUtilisateursConfirmerSuppression", "Confirmez-vous la suppression de l'utilisateur") + " '" +
      U.Code.Chaine() + "' ?";
  // The screen may have closed while the question was displayed, so a Yes alone is not enough to
  // go on.
  if (AfficherMessage(true, Question, std::string(), GM_Confirmation, BM_Oui | BM_Non) != mrYes || !Moi) return;
  {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    // The user is selected again by identifier, since the current record was not held during the
    // question and the user may have disappeared meanwhile.
    if (!SelectionnerUtilisateur(U.Ident)) return;
    const TRefusAnnuaireSignale Refus;
    SupprimerUtilisateurCourantSaufSuperviseur();
  }
  if (!Moi) return;
  // Cleared before the reload because the rows below move up: the old selected position would then
  // designate another user.
  FListe->ViderSelection();
  Actualiser();
}

// A message goes to one user, so neither an empty nor a multiple selection enables the button.
void TFicheListeUtilisateurs::SelectionChangee() { FBtnMessage->SetEnabled(FListe->NombreLignesSelectionnees() == 1); }

// Falls back on the code for a user without a name, and gives an empty text for a row without a
// user.
std::string TFicheListeUtilisateurs::InfoFantome(int32_t Row) {
  const TLigneUtilisateur* U = Ligne(Row);
  if (!U) return std::string();
  return U->Nom.empty() ? U->Code : U->Nom;
}

void TFicheListeUtilisateurs::BtnEnvoyerMessageClick() {
  std::string Texte;
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  // The text is entered before the recipient is read, so the selection that counts is the one in
  // place when the entry closes. The screen may also be gone by then.
  if (!SaisirMessage || !SaisirMessage(Texte) || !Moi) return;
  if (FListe->NombreLignesSelectionnees() < 1) return;
  TypeUtilisateur U;
  if (!Lire(IdentLigne(static_cast<int32_t>(FListe->LigneSelectionnee(1)) + FListe->FixedRows() - 1), U)) return;
  // Without a server the message is dropped silently.
  if (TVmServeur* Serveur = ServeurEcrans()) Serveur->EnvoyerMessageUtilisateur(U.Code, Texte);
}

// ---------------------------------------------------------------------------------------------------
// Import of an older installation's base

namespace {

// What the directory holds, table by table, as the import's line says it.
std::string BilanAnnuaire() {
  const auto Nombre = [](TypeTableBaseUtilisateurs Table, const char* Un, const char* Plusieurs) {
    const uint32_t N = XiNombre(BaseUtilisateurs::Table(Table));
    // French takes the plural from 2 upwards: "0 utilisateur", "1 utilisateur", "2 utilisateurs".
    return std::to_string(N) + " " + (N > 1 ? Plusieurs : Un);
  };
  return Nombre(TBU_Utilisateurs, "utilisateur", "utilisateurs") + ", " +
         Nombre(TBU_GroupesUtilisateurs, "profil d'utilisateurs", "profils d'utilisateurs") + ", " +
         Nombre(TBU_ProfilsServeur, "profil serveur", "profils serveurs") + " et " +
         Nombre(TBU_Affectations, "affectation", "affectations");
}

}  // namespace

// Builds the confirmation from the version's warning, then the notice of the server stop if it is
// running, then the question itself, each on its own line.
std::string QuestionImport(const TAncienneBaseUtilisateurs& Base, bool ServeurActif) {
  std::string Question = TexteTraduit(Base.CleAvertissement, Base.Avertissement);
  if (ServeurActif)
    Question += "\r\n" + TexteTraduit("ListeUtilisateursKZVaArreterControleur",
                                      "Le contrôleur va être arrêté pendant la récupération : les programmes "
                                      "connectés seront déconnectés.");
  return Question + "\r\n" + TexteTraduit("ListeUtilisateursConfirmez", "Confirmez-vous ?");
}

void TFicheListeUtilisateurs::Importer(const TAncienneBaseUtilisateurs& Base) {
  const TReferenceFaible<TFicheListeUtilisateurs> Moi(this);
  // The older version's usual file name is only a proposal; the chooser overwrites it with the
  // path selected.
  std::string Chemin = Base.NomFichier;
  if (!ChoisirFichier) return;
  // Every way the import ends is logged once, as an import, with why: a success, a refusal with the
  // reason its box gives, and what the operator declined.
  if (!ChoisirFichier(Chemin)) {
    Journaliser(NJ_Info,
                "Import des utilisateurs d'une installation antérieure annulé : aucun fichier n'a été choisi.");
    return;
  }
  if (!Moi) {
    Journaliser(NJ_Info,
                "Import de " + Citer(Chemin) + " annulé : l'écran des utilisateurs a été fermé pendant le choix.");
    return;
  }
  TVmServeur* Serveur = ServeurEcrans();
  // This state only words the question. The server may start or stop while the box is open, so the
  // import callback asks for it again.
  const bool Actif = Serveur && Serveur->EstActif();
  // From this point no member is used until the final refresh, so the import runs to its end even
  // if the screen closes, and only that refresh tests Moi.
  if (AfficherMessage(true, QuestionImport(Base, Actif), std::string(), GM_Confirmation, BM_Oui | BM_Non) != mrYes) {
    Journaliser(NJ_Info,
                "Import de " + Citer(Chemin) + " annulé à la confirmation : l'annuaire reste tel qu'il était.");
    return;
  }
  // The other file is read whole before anything changes: a damaged or foreign file leaves the
  // directory, its file and the server as they were.
  bool Arrete = false;  // a stop was asked: what stopped serves again afterwards
  // Must be counted before the import, because BilanAnnuaire reads the live tables and would
  // otherwise describe the new content.
  const std::string Avant = BilanAnnuaire();
  // The records the import replaces are not logged one by one as deleted: one line says what it did.
  const TOuEchec<> Importe = [&] {
    if (Serveur) Serveur->DefinirImportEnCours(true);
    // Clears the import flag on every way out of the lambda, an exception included, and so before
    // the server is started again below.
    const TALaSortie Fin([Serveur] {
      if (Serveur) Serveur->DefinirImportEnCours(false);
    });
    // The callback has the last word before the replacement: an empty result lets it proceed, a
    // failure abandons it and becomes the result of the import.
    return ImporterBaseUtilisateurs(Chemin, ConvertirDroitsAnciens, [&]() -> TOuEchec<> {
      // Nothing is replaced while the server serves: a side whose stop is refused (its request
      // declined) still serves the connections opened under the directory being replaced.
      if (!Serveur || !Serveur->EstActif()) return {};
      Serveur->Desactiver(MDA_Aucun, CS_Toutes, false);
      // Set before the outcome of the stop is known, so that a server stopped only in part is also
      // started again.
      Arrete = true;
      if (!Serveur->EstActif()) return {};
      return TEchec{CE_Refuse, TexteTraduit("ListeUtilisateursControleurNonArrete",
                                            "Le contrôleur n'a pas pu être arrêté : l'annuaire n'est pas remplacé "
                                            "tant qu'il sert les programmes connectés.")};
    });
  }();
  if (Importe) {
    // BilanAnnuaire is called a second time here and now counts the imported records, which gives
    // the line its before and after.
    Journaliser(NJ_Notice, "Import de " + Citer(Chemin) + " : l'annuaire (" + Avant +
                               ") est remplacé par celui du fichier (" + BilanAnnuaire() + ").");
  } else {
    // The directory's own file not saved is an error of the controller's; the rest, of the file chosen
    // or of the moment (a server that serves on).
    Journaliser(
        Importe.Echec().Code == CE_Ecriture ? NJ_Erreur : NJ_Avertissement,
        "Import de " + Citer(Chemin) + " impossible, l'annuaire reste tel qu'il était : " + Importe.Echec().Message);
  }
  // Done after a success as well as a failure, and before the failure box, so the server does not
  // wait for the operator to close it. Arrete is only true when Serveur is not null.
  if (Arrete) Serveur->Activer();
  if (!Importe)
    Information(TexteTraduit("ListeUtilisateursRecuperationImpossible",
                             "Les utilisateurs n'ont pas pu être récupérés ; rien n'a été changé.") +
                "\r\n" + Importe.Echec().Message);
  if (Moi) Actualiser();
}

}  // namespace kz
