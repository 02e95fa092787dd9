/*
 * Shows a supervisor the state of connection security: a reminder of the level, the recent
 * saturations, the connected IP addresses and the identified stations. FDonnees holds the data,
 * loaded from the security object as text by ChargerDonnees. The lists keep no cell text of their
 * own: their columns draw by asking FDonnees for a rank at paint time. A refresh therefore loads
 * first, then lets ReconstruireListes set the row counts and repaint. The helpers TexteSecurite,
 * ListeSecurite and DessinerCelluleSecurite stand outside the frame class and use none of its
 * state.
 */
#include "controller/app/EcrPanneauControleSecuriteClientServeur.h"

#include <string_view>

#include "controller/app/EslPrincipal.h"
#include "controller/app/TraductionApplication.h"
#include "controller/screens/OutilsEcrans.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/gui/DrawText.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// A TColor holds blue, green and red from its high byte to its low one, so 0x0000FF is pure red.
constexpr TColor RougeCellule = 0x0000FF;

// Both members point at string literals, which live as long as the program, so the table owns
// nothing.
struct TTexteCle {
  std::string_view Cle;
  const char* Francais;
};

// The French texts of the keys the security screens' models give, which the language module may
// translate.
constexpr TTexteCle TextesSecurite[] = {
    {"EcrPanneauControleSecuriteClientServeurRappelDesactive",
     "Rappel : la sécurité des connexions est désactivée (niveau 1)."},
    {"EcrPanneauControleSecuriteClientServeurRappelFaible",
     "Rappel : la sécurité des connexions est au niveau faible (niveau 2)."},
    {"EcrPanneauControleSecuriteClientServeurRappelMoyen",
     "Rappel : la sécurité des connexions est au niveau moyen (niveau 3)."},
    {"EcrPanneauControleSecuriteClientServeurRappelEleve",
     "Rappel : la sécurité des connexions est au niveau élevé (niveau 4)."},
    {"EcrPanneauControleSecuriteClientServeurDernieresConnexion60", "Dernières connexions (60 minutes)"},
    {"EcrPanneauControleSecuriteClientServeurDernieresConnexion30", "Dernières connexions (30 minutes)"},
    {"EcrPanneauControleSecuriteClientServeurDernieresConnexion10", "Dernières connexions (10 minutes)"},
    {"EcrParametreSecuriteClientServeurDesactive", "Désactivé"},
    {"EcrParametreSecuriteClientServeurNiveauFaible", "Niveau faible"},
    {"EcrParametreSecuriteClientServeurNiveauMoyen", "Niveau moyen"},
    {"EcrParametreSecuriteClientServeurNiveauEleve", "Niveau élevé"},
    {"EcrParametreSecuriteClientServeurSRVAucuneProtectionIdentifiantsMotsPasse",
     "Aucune protection des identifiants et des mots de passe"},
    {"EcrParametreSecuriteClientServeurSRVAucuneJournalisationSaturationServeur",
     "Aucune journalisation des saturations du contrôleur"},
    {"EcrParametreSecuriteClientServeurSRVAucuneProtectionContreTentativesSaturationServeur",
     "Aucune protection contre les tentatives de saturation du contrôleur"},
    {"EcrParametreSecuriteClientServeurProtectionIdentifiantsMotPasseUtilisateurs",
     "Protection des identifiants et des mots de passe"},
    {"EcrParametreSecuriteClientServeur1MinuteBlocage5essais", "1 minute de blocage après 5 essais"},
    {"EcrParametreSecuriteClientServeur1MinuteBlocage3essais", "1 minute de blocage après 3 essais"},
    {"EcrParametreSecuriteClientServeur5MinuteBlocage3essais", "5 minutes de blocage après 3 essais"},
    {"EcrParametreSecuriteClientServeurJournalisationSaturationServeur30",
     "Journalisation des connexions et des saturations (toutes les 30 minutes)"},
    {"EcrParametreSecuriteClientServeurJournalisationSaturationServeur10",
     "Journalisation des connexions et des saturations (toutes les 10 minutes)"},
    {"EcrParametreSecuriteClientServeurLimitationNombreTentatives",
     "Limitation du nombre de demandes de présence par seconde"},
};

// Drawing counts columns from 0 and NomColonneAffichee from 1: cell column 0 asks for column 1.
// Asking for the displayed column by name keeps the cell content tied to the column and not to its
// position.
std::string NomColonne(TZelStringList* L, int32_t Col) {
  TTypeNomColonne Nom;
  L->NomColonneAffichee(Col + 1, Nom);
  return Nom.Chaine();
}

}  // namespace

// Searches the table in order, which is enough for so few keys. A key found there brings its
// French text as the default; an unlisted one is passed on without a default, so a key added to a
// model also needs its entry above.
std::string TexteSecurite(std::string_view Cle) {
  for (const TTexteCle& T : TextesSecurite)
    if (T.Cle == Cle) return ChaineTraduiteApplication(std::string(Cle), T.Francais);
  return ChaineTraduiteApplication(std::string(Cle));
}

// Makes a list with no fixed column and LignesFixes title rows. The width of 100 is provisional:
// Colonne below replaces it as columns are added. With the list as wide as its columns, a vertical
// scroll bar is enough.
TVMSkinListe* ListeSecurite(TComponent* Owner, TWinControl* Parent, const char* Nom, int32_t Gauche, int32_t Haut,
                            int32_t Hauteur, int32_t LignesFixes) {
  auto* L = Create<TVMSkinListe>(Owner);
  L->SetName(Nom);
  L->SetParent(Parent);
  L->SetBounds(Gauche, Haut, 100, Hauteur);
  L->Liste()->Font()->SetName("Arial");
  L->Liste()->Font()->SetSize(8);
  L->SetScrollBars(ssVertical);
  L->SetFixedCols(0);
  L->SetFixedRows(LignesFixes);
  L->SetDefaultRowHeight(17);
  return L;
}

// Draws one cell on a single line, centred vertically. A Fond of clNone skips the fill and leaves
// what is already painted. Marge is taken off both sides: with 2, a cell from 0 to 100 gives its
// text 2 to 98.
void DessinerCelluleSecurite(TCanvas& Canevas, const TRect& Rect, const std::string& Texte, bool Centre, bool Gras,
                             TColor Fond, TColor CouleurTexte, int32_t Marge) {
  if (Fond != clNone) {
    Canevas.Brush()->SetColor(Fond);
    Canevas.FillRect(Rect);
  }
  Canevas.SetBkMode(TRANSPARENT);
  Canevas.Font()->SetColor(CouleurTexte);
  Canevas.Font()->SetStyle(Gras ? Styles({fsBold}) : TFontStyles{});
  TRect Zone = Rect;
  Zone.Left += Marge;
  Zone.Right -= Marge;
  // DT_NOPREFIX keeps an ampersand in the text as a plain character instead of an underline mark.
  DrawText(Canevas, Texte, Zone, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (Centre ? DT_CENTER : DT_LEFT));
  // The canvas is shared by the cells of the list, so font and brush go back to black, plain and
  // white for whatever is drawn next.
  Canevas.Font()->SetColor(clBlack);
  Canevas.Font()->SetStyle(TFontStyles{});
  Canevas.Brush()->SetColor(clWhite);
}

KZ_IMPLEMENTER_CLASSE(TFichePanneauControleSecuriteClientServeur)

TFichePanneauControleSecuriteClientServeur::TFichePanneauControleSecuriteClientServeur(TComponent* Owner)
    : TVMSkinFrame(Owner) {}

TLabel* TFichePanneauControleSecuriteClientServeur::Libelle(const char* Nom, const std::string& Texte, int32_t Gauche,
                                                            int32_t Haut, bool Gras) {
  TLabel* L = NouveauLibelleEcran(this, FPanel, Nom, Texte, Gauche, Haut);
  if (Gras) L->Font()->SetStyle(Styles({fsBold}));
  return L;
}

// The one fixed row holds the column titles; ReconstruireListes and the rank computed in Colonne
// rely on it being there.
TVMSkinListe* TFichePanneauControleSecuriteClientServeur::Liste(const char* Nom, int32_t Gauche, int32_t Haut,
                                                                int32_t Hauteur) {
  TVMSkinListe* L = ListeSecurite(this, FPanel, Nom, Gauche, Haut, Hauteur, 1);
  L->SetZelOptions(SansSelection);
  return L;
}

// Adds a column whose cells are drawn from the result of Cellule, called with the column's name
// and a rank starting at 1. The drawing functions outlive this call, so they capture the title and
// Cellule by value; capturing the reference parameter would leave it dangling. Centre also selects
// bold text and removes the margin.
void TFichePanneauControleSecuriteClientServeur::Colonne(
    TVMSkinListe* L, const char* Nom, int32_t Largeur, const char* CleTitre, const char* Titre,
    const std::function<TCellulePanneau(const std::string& Colonne, uint32_t Rang)>& Cellule, bool Centre) {
  // Translated once, when the column is added; a later change of language does not reach it. The
  // local name hides the method Libelle here.
  const std::string Libelle = ChaineTraduiteApplication(CleTitre, Titre);
  const TDessinerCelluleListe DessinerTitre = [Libelle](TZelStringList* Z, int32_t, int32_t, TListZelDrawState,
                                                        TRect& R) {
    DessinerCelluleSecurite(*Z->Canvas(), R, Libelle, true, true, clNone, clBlack, 0);
  };
  const TDessinerCelluleListe DessinerCellule = [Cellule, Centre](TZelStringList* Z, int32_t Col, int32_t Row,
                                                                  TListZelDrawState, TRect& R) {
    // With one fixed row, grid row 1 gives rank 1 and row 5 gives rank 5. The title row gives 0
    // and is left out, which also keeps the conversion to unsigned from wrapping.
    const int32_t Rang = Row - Z->FixedRows() + 1;
    if (Rang < 1) return;
    const TCellulePanneau C = Cellule(NomColonne(Z, Col), static_cast<uint32_t>(Rang));
    DessinerCelluleSecurite(*Z->Canvas(), R, C.Texte, Centre, Centre, C.FondRouge ? RougeCellule : clWhite,
                            C.TexteRouge ? RougeCellule : clBlack, Centre ? 0 : 2);
  };
  L->AjouterColonne(Nom, Largeur, DessinerTitre, nullptr, DessinerCellule, nullptr, Libelle);
  // Recomputed after each column, so the width is final only once the last one is added. Controls
  // placed to the right of a list must be positioned after that.
  L->SetWidth(L->LargeurTotaleColonnes());
}

// Builds the controls from left to right and top to bottom, since later positions are read from
// the widths of earlier lists, then loads the data and fills the lists and labels.
bool TFichePanneauControleSecuriteClientServeur::InitialiserDepuisRessource() {
  SetBounds(0, 0, 812, 520);
  FPanel = Create<TVMSkinPanel>(this);
  FPanel->SetName("ZelPanelAvecEspace");
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->SetBorderWidth(2);

  FLabelRappel = Libelle("LabelRappelNiveauSecurite", std::string(), 16, 12, true);
  Libelle(
      "Labeltitredernieresaturation",
      ChaineTraduiteApplication("EcrPanneauControleSecuriteClientServeurDerniereSaturation", "Dernières saturations"),
      16, 44, true);
  FListeSaturations = Liste("ZelStringListSaturation", 16, 64, 200);
  // Runs at each paint and reads FDonnees as it is then. A rank that has no record gives an empty
  // cell, so a paint between a load and the new row counts does no harm. The other two lists
  // follow the same pattern.
  const auto Saturation = [this](const std::string& Nom, uint32_t Rang) {
    const std::optional<TSaturationPanneau> S = FDonnees.Saturation(Rang);
    return S ? CelluleSaturation(Nom, *S) : TCellulePanneau{};
  };
  Colonne(FListeSaturations, "ColSaturationDate", 100, "EcrPanneauControleSecuriteClientServeurDate", "Date",
          Saturation, true);
  Colonne(FListeSaturations, "ColSaturationHeure", 100, "EcrPanneauControleSecuriteClientServeurHeure", "Heure",
          Saturation, true);

  // Read after both columns are added: before that, the width would still be too small and the
  // lists would overlap.
  const int32_t GaucheAdresses = FListeSaturations->Left() + FListeSaturations->Width() + 40;
  Libelle("LabelIPPosteConnecte",
          ChaineTraduiteApplication("EcrPanneauControleSecuriteClientServeurAdresseIPConnecte",
                                    "Adresses IP des postes connectés"),
          GaucheAdresses, 44, true);
  FLabelDerniereConnexion = Libelle("LabelDerniereConnexion", std::string(), GaucheAdresses, 64, false);
  FListePostesIP = Liste("ZelSortedStringListIPPosteConnecte", GaucheAdresses, 84, 180);
  // One sort column at a time; its name is what ReconstruireListes reads back as sort number 1.
  FListePostesIP->SetNombreTris(1);
  const auto PosteIP = [this](const std::string& Nom, uint32_t Rang) {
    const std::optional<TPosteIPPanneau> P = FDonnees.PosteIP(FIndexPostesIP, Rang);
    return P ? CellulePosteIP(Nom, *P) : TCellulePanneau{};
  };
  Colonne(FListePostesIP, "ColPosteconnecteHeure", 80, "EcrPanneauControleSecuriteClientServeurHeure", "Heure", PosteIP,
          false);
  Colonne(FListePostesIP, "ColPosteconnecteIP", 130, "EcrPanneauControleSecuriteClientServeurIP", "IP", PosteIP, false);
  Colonne(FListePostesIP, "ColPosteconnecteEtat", 40, "EcrPanneauControleSecuriteClientServeurEtat", "Etat", PosteIP,
          false);
  Colonne(FListePostesIP, "ColPosteconnecteNbSusp", 80, "EcrPanneauControleSecuriteClientServeurNombreSuspension",
          "Susp.", PosteIP, false);
  // Names a column, so it comes after the columns are added. The ReconstruireListes call at the
  // end of this method turns it into an index.
  FListePostesIP->PlacerCurseurTri(1, "ColPosteconnecteHeure");
  // A new sort does not reload anything: the records stay in FDonnees and only the index used to
  // reach them changes.
  FListePostesIP->SurTrierColonnes = [this](TObject*, TypeTrisChanges) { ReconstruireListes(); };

  // The identified stations are shown: they are what a supervisor looks for after a refused login.
  Libelle("LabelSignaturePosteConnecte",
          ChaineTraduiteApplication("EcrPanneauControleSecuriteClientServeurPosteConnectesIdentifies",
                                    "Postes connectés identifiés"),
          16, 290, true);
  FListePostesIdentifies = Liste("ZelSortedStringListSignaturePosteConnecte", 16, 310, 160);
  const auto PosteIdentifie = [this](const std::string& Nom, uint32_t Rang) {
    // The index is fixed, unlike that of the IP list, so this list keeps one order whatever the
    // user does.
    const std::optional<TPosteIdentifiePanneau> P = FDonnees.PosteIdentifie(IndexIdentifiesHeure, Rang);
    return P ? CellulePosteIdentifie(Nom, *P) : TCellulePanneau{};
  };
  Colonne(FListePostesIdentifies, "ColHeure", 74, "EcrPanneauControleSecuriteClientServeurHeure", "Heure",
          PosteIdentifie, false);
  Colonne(FListePostesIdentifies, "ColIdentification", 120, "EcrPanneauControleSecuriteClientServeurIdentification",
          "Identification", PosteIdentifie, false);
  Colonne(FListePostesIdentifies, "ColDerIp", 100, "EcrPanneauControleSecuriteClientServeurDerIP", "Dernière IP",
          PosteIdentifie, false);
  Colonne(FListePostesIdentifies, "ColNbIp", 45, "EcrPanneauControleSecuriteClientServeurNbIP", "Nb IP", PosteIdentifie,
          false);
  Colonne(FListePostesIdentifies, "ColEtat", 33, "EcrPanneauControleSecuriteClientServeurEtat", "Etat", PosteIdentifie,
          false);
  Colonne(FListePostesIdentifies, "ColNbSus", 47, "EcrPanneauControleSecuriteClientServeurNombreSuspension", "Susp.",
          PosteIdentifie, false);

  FBoutonRafraichir = Create<TVMbsSkinButton>(this);
  FBoutonRafraichir->SetName("ZelSpeedButtonRafraichir");
  FBoutonRafraichir->SetParent(FPanel);
  // The six column widths above add up to 419, so the button's place follows from them and moves
  // if one is changed.
  FBoutonRafraichir->SetBounds(FListePostesIdentifies->Left() + FListePostesIdentifies->Width() + 24,
                               FListePostesIdentifies->Top(), 100, 25);
  FBoutonRafraichir->SetCaption(
      ChaineTraduiteApplication("EcrPanneauControleSecuriteClientServeurRafraichir", "Rafraîchir"));
  FBoutonRafraichir->OnClick = [this](TObject*) { ZelSpeedButtonRafraichirClick(); };

  // Read once, when the frame is built. Without a security object FNiveauSecurite keeps its
  // initial value. The refresh button reloads the records, not this level.
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecuriteClientServeur())
    FNiveauSecurite = Securite->NiveauSecurite();
  ChargerDonnees();
  ReconstruireListes();
  Actualiser();
  return true;
}

// Replaces the whole content of FDonnees, with the current time as the reference for the load.
// When there is no security object the data is emptied, so that old records do not stay on screen.
// The lists are not told: ReconstruireListes must follow.
void TFichePanneauControleSecuriteClientServeur::ChargerDonnees() {
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecuriteClientServeur())
    FDonnees.Charger(TexteDonneesPanneauSecurite(*Securite), Now());
  else
    FDonnees.Vider();
}

// Brings the lists in line with FDonnees and the chosen sort; called after a load and after a sort
// change. The local Colonne hides the method of that name.
void TFichePanneauControleSecuriteClientServeur::ReconstruireListes() {
  TTypeNomColonne Nom;
  FListePostesIP->NomColonneTri(1, Nom);
  std::string Colonne = Nom.Chaine();
  // Colonne may come back changed, when the index chosen belongs to another column than the one
  // asked for.
  FIndexPostesIP = IndexTriPostesIP(Colonne);
  // Moves the sort mark to the column really used, so that the heading agrees with the order of
  // the rows. Nothing is moved when the names already match.
  if (Colonne != Nom.Chaine()) FListePostesIP->PlacerCurseurTri(1, Colonne);
  FListeSaturations->SetNombreLignes(static_cast<int32_t>(FDonnees.NombreSaturations()), 1, 0);
  FListePostesIP->SetNombreLignes(static_cast<int32_t>(FDonnees.NombrePostesIP()), 1, 0);
  FListePostesIdentifies->SetNombreLignes(static_cast<int32_t>(FDonnees.NombrePostesIdentifies()), 1, 0);
  // A row count that stays the same, say 4 before and 4 after, does not show that the records
  // differ, so the repaint is asked for explicitly.
  for (TVMSkinListe* L : {FListeSaturations, FListePostesIP, FListePostesIdentifies}) L->Invalidate();
}

// The order matters: the row counts must be taken from the new data.
void TFichePanneauControleSecuriteClientServeur::ZelSpeedButtonRafraichirClick() {
  ChargerDonnees();
  ReconstruireListes();
}

// Fills the two labels that depend on the security level. The keys are C strings whose first
// character is tested, so they must not be null; an empty key means no text and gives an empty
// label instead of a lookup.
void TFichePanneauControleSecuriteClientServeur::Actualiser() {
  const TRappelNiveauSecurite Rappel = RappelNiveauSecurite(FNiveauSecurite);
  FLabelRappel->SetCaption(*Rappel.CleRappel ? TexteSecurite(Rappel.CleRappel) : std::string());
  FLabelDerniereConnexion->SetCaption(*Rappel.CleTitreAdresses ? TexteSecurite(Rappel.CleTitreAdresses)
                                                               : std::string());
}

// Has to run before the frame's class is looked up through TGestionnaireNomsDeClasse.
void InitialiserModuleEcrPanneauControleSecuriteClientServeur() {
  TGestionnaireNomsDeClasse::Enregistrer<TFichePanneauControleSecuriteClientServeur>();
}

}  // namespace kz
