/*
 * Draws the usage-profiles screen: the list of profiles on the left, the rights and automatic
 * disconnection of the selected one on the right. Actualiser copies the directory's profiles into
 * FModele, from which the list paints its rows, and reads the rights of the profile named by
 * GProfilSelectionne. Selecting a profile runs SelectionProfil, then SelectionCategorie, which
 * calls Actualiser and shows the rights box matching the profile's kind and the category. Many
 * directory routines work on a current record, so the code selects the profile first, usually
 * under a TCourantGarde, and calls them while it is still selected. Edits find their profile by
 * identifier, write to the directory, then redisplay what it holds.
 */
#include "controller/screens/EcrListeProfilsUtilisateurs.h"

#include <algorithm>

#include "controller/screens/OutilsEcrans.h"
#include "framework/Xi.h"
#include "localisation/Traduction.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/BureauWindows.h"
#include "network/users/Utilisateur.h"
#include "platform/gui/DrawText.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Saisies.h"
#include "ui/skin/GeometrieSkinListe.h"

namespace kz {

namespace BU = BaseUtilisateurs;

namespace {

// Identifier of the profile whose rights are shown, 0 for none. It is an identifier and not a row
// number, so it still names the same profile after the list is rebuilt in another order. It
// belongs to the module, not to a screen instance: InitialiserDepuisRessource puts it back to 0.
uint32_t GProfilSelectionne = 0;

// Width in pixels of the profiles panel; Disposer starts the rights panel 10 pixels after it.
constexpr int32_t LargeurGauche = 240;

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteOuFrancais(Cle, Francais); }

void Informer(const std::string& Message) { AfficherMessage(true, Message, std::string(), GM_Information, BM_OK); }

// Any answer but mrYes counts as a no, so callers can give up on a plain false.
bool Confirmer(const std::string& Message) {
  return AfficherMessage(true, Message, std::string(), GM_Confirmation, BM_Oui | BM_Non) == mrYes;
}

// The rights boxes: name, caption, and what they hold (check boxes and labels, top to bottom).
struct TElementBoite {
  const char* Nom;  // "SB..." a check box, "Label..." a label
  // The same option can sit in several boxes: 8 is held by SBAutorisationMatiere1 and
  // SBServiceMatiere1, and 2, 3 and 4 appear with both the rooms and the courses. ActualiserCases
  // sets them all from FOptions, which keeps such twins in agreement.
  int Option;       // the check box's option; -1 for a label
  const char* Cle;
  const char* Francais;
};

// One rights box as data; InitialiserDepuisRessource turns it into a group box and its elements
// into controls, in the order given here.
struct TDescriptionBoite {
  const char* Nom;
  const char* Cle;
  const char* Francais;
  std::vector<TElementBoite> Elements;
};

// The order of this table is a contract with BoiteDeCategorie: indexes 0 to 4 are the consultation
// boxes for categories 1 to 5, indexes 5 to 11 the other kinds' boxes for categories 0 to 6.
// FBoites and FHauteursBoites use the same indexes, and MontrerBoite runs over NombreBoitesDroits
// of them, so adding or moving a box means changing these together. The table is built at the
// first call and the reference stays valid afterwards.
const std::vector<TDescriptionBoite>& Boites() {
  static const std::vector<TDescriptionBoite> B = {
      // A profile shown as consultation: categories 1 to 5.
      {"GBAutorisationMatiere",
       "SupConstAutorisationsMatieres",
       "Autorisations sur les matières",
       {{"SBAutorisationMatiere1", 8, "SupConstConsulterLesServicesDesMatieres",
         "Consulter les services des matières"}}},
      {"GBAutorisationProf",
       "SupConstAutorisationsEnseignants",
       "Autorisations sur les enseignants",
       {{"SBConsulterEnseignant1", 5, "SupConstConsulterLesEnseignants", "Consulter les enseignants"},
        {"SBConsulterOccEnseignant1", 6, "SupConstAccèderALeurOccupation", "Accéder à leur occupation"},
        {"SBAutorisationProf1", 9, "SupConstConsulterLesServicesDesEnseignants",
         "Consulter les services des enseignants"}}},
      {"GBAutorisationDiplome",
       "SupConstAutorisationDiplomes",
       "Autorisations sur les diplômes",
       {{"SBAutorisationDiplome1", 10, "SupConstConsulterLesServicesDesDiplômes",
         "Consulter les services des diplômes"}}},
      {"GBAutorisationSalle",
       "SupConstAutorisationsSalles",
       "Autorisations sur les salles",
       {{"SBAutorisationSalle1", 11, "SupConstConsulterLesServicesDesSalles", "Consulter les services des salles"},
        {"SBVisualisationReservationSalle", 36, "SupConstVisualiserLaRéservationDesSalles",
         "Visualiser la réservation des salles"}}},
      {"GBAutorisationCours",
       "SupConstAutorisationsCours",
       "Autorisations sur les cours",
       {{"SBConsulterCours1", 7, "SupConstConsulterLesCours", "Consulter les cours"}}},
      // Administration and modification profiles: categories 0 to 6.
      {"GBAutorisationGeneraliteModif",
       "SupConstAutorisationsGeneral",
       "Autorisations générales",
       {{"SBActiverUsageExclusif1", 0, "SupConstActiverUsageExclusif", "Activer l'usage exclusif"},
        {"SBPlacementAutomatique1", 33, "SupConstLancerPlacementAuto", "Lancer le placement automatique"},
        {"SBRepartirSalles1", 34, "EcrListeProfilsUtilisateursRepartirSalles", "Répartir les salles"},
        {"SBActiverServiceWeb1", 35, "SupConstActiverServiceWeb", "Activer le service web"},
        {"SBActiverEnvoiMails1", 37, "EcrListeProfilsUtilisateursEnvoiMails", "Envoyer des courriers électroniques"}}},
      {"GBAutorisationMatiereModif",
       "SupConstAutorisationsMatiereModif",
       "Autorisations sur les matières",
       {{"SBCreerMatiere1", 12, "SupConstCreerDesMatieres", "Créer des matières"},
        {"SBSupprimerMatiere1", 13, "SupConstSupprimerDesMatieres", "Supprimer des matières"},
        {"SBModifierMatiere1", 14, "SupConstModifierDesMatieres", "Modifier des matières"},
        {"SBServiceMatiere1", 8, "SupConstConsulterServicesMatieres", "Consulter les services des matières"}}},
      {"GBAutorisationProfModif",
       "SupConstAutorisationsProfModif",
       "Autorisations sur les enseignants",
       {{"SBCreerProf1", 15, "SupConstCreerDesEnseignants", "Créer des enseignants"},
        {"SBSupprimerProf1", 16, "SupConstSupprimerDesEnseignants", "Supprimer des enseignants"},
        {"SBModifierProf1", 17, "SupConstModifierDesEnseignants", "Modifier des enseignants"},
        {"SBServiceProf1", 9, "SupConstConsulterServicesenseignants", "Consulter les services des enseignants"}}},
      {"GBAutorisationDiplomeModif",
       "SupConstAutorisationsDiplomeModif",
       "Autorisations sur les diplômes, parties et étudiants",
       {{"LabelDiplomes", -1, "SupConstDiplomes2", "Diplômes"},
        {"SBCreerDiplome1", 18, "SupConstCreerDesDiplomes", "Créer des diplômes"},
        {"SBSupprimerDiplome1", 19, "SupConstSupprimerDesDiplomes", "Supprimer des diplômes"},
        {"SBModifierDiplome1", 20, "SupConstModifierDesDiplomes", "Modifier des diplômes"},
        {"SBServiceDiplome1", 10, "SupConstConsulterServicesDesDiplomes", "Consulter les services des diplômes"},
        {"LabelTDEtOptions", -1, "SupConstTDEtOptions", "TD et options"},
        {"SBCreerTD1", 21, "SupConstCreerDesTDEtOptions", "Créer des TD et options"},
        {"SBSupprimerTD1", 22, "SupConstSupprimerDesTDEtOptions", "Supprimer des TD et options"},
        {"SBModifierTD1", 23, "SupConstModifierDesTD", "Modifier des TD et options"},
        {"LabelEtudiants", -1, "EcrLstSelectionEleves", "Étudiants"},
        {"SBCreerEleve1", 24, "SupConstCreerDesEtudiants", "Créer des étudiants"},
        {"SBSupprimerEleve1", 25, "SupConstSupprimerDesEtudiants", "Supprimer des étudiants"},
        {"SBModifierEleve1", 26, "SupConstModifierDesEtudiants", "Modifier des étudiants"}}},
      {"GBAutorisationSalleModif",
       "SupConstAutorisationsSalles",
       "Autorisations sur les salles",
       {{"SBCreerSalle1", 27, "SupconstCreerDesSalles", "Créer des salles"},
        {"SBSupprimerSalle1", 28, "SupConstSupprimerDesSalles", "Supprimer des salles"},
        {"SBModifierSalle1", 29, "SupConstModifierDesSalles", "Modifier des salles"},
        {"SBAutorisationSalleModif1", 11, "SupConstConsulterLesServicesDesSalles", "Consulter les services des salles"},
        {"LabelGestionSalles", -1, "EcrListeProfilsUtilisateurGestionSallesCours", "Gestion des salles des cours :"},
        {"SBReserversalleModif1", 2, "SupConstReserverDesSallesEnCreantDesCours",
         "Réserver des salles en créant des cours"},
        {"SBRechercheSalleModif1", 3, "SupConstRechercherDesSallesPourLesCoursExistants",
         "Rechercher des salles pour les cours existants"},
        {"SBGestionSalleModif1", 4, "SupConstGererLesSallesPourLesCoursProtégés",
         "Gérer les salles des cours protégés"},
        {"LabelSalleModif", -1, "EcrListeProfilsUtilisateurExplication",
         "(les mêmes autorisations figurent avec les salles et les cours)"}}},
      {"GBAutorisationCoursModif",
       "SupConstAutorisationsCoursModif",
       "Autorisations sur les cours",
       {{"SBCreerCours1", 30, "SupConstCréerDesCours", "Créer des cours"},
        {"SBSupprimerCours1", 31, "SupConstSupprimerDesCours", "Supprimer des cours"},
        {"SBModifierCours1", 32, "SupConstModifierDesCours", "Modifier des cours"},
        {"LabelGestionSalles2", -1, "EcrListeProfilsUtilisateurGestionSallesCours", "Gestion des salles des cours :"},
        {"SBReserverSalleCoursModif1", 2, "SupConstReserverDesSallesEnCreantDesCours",
         "Réserver des salles en créant des cours"},
        {"SBRechercheSalleCoursModif1", 3, "SupConstRechercherDesSallesPourLesCoursExistants",
         "Rechercher des salles pour les cours existants"},
        {"SBGestionSalleCoursModif1", 4, "SupConstGererLesSallesPourLesCoursProtégés",
         "Gérer les salles des cours protégés"},
        {"LabelCoursModif", -1, "EcrListeProfilsUtilisateurExplication",
         "(les mêmes autorisations figurent avec les salles et les cours)"}}},
      {"GBAutorisationCursusModif",
       "SupConstAutorisationsCursusModif",
       "Autorisations sur les cursus et modules",
       {{"SBCreerCursus1", 38, "SupConstCréerDesCursusModules", "Créer des cursus et modules"},
        {"SBSupprimerCursus1", 39, "SupConstSupprimerDesCursusModules", "Supprimer des cursus et modules"},
        {"SBModifierCursus1", 40, "SupConstModifierDesCursusModules", "Modifier des cursus et modules"}}},
  };
  return B;
}

// The category list's rows: the five of a profile shown as consultation, the seven of the others.
std::string TexteCategorie(uint8_t Masque, int Rang) {
  // The row is first turned into a category, because the same row number means different
  // categories in the two masks.
  switch (CategorieDuRang(Masque, Rang)) {
    case CD_Generalites:
      return Texte("SupConstGeneralites", "Généralités");
    case CD_Matieres:
      return Texte("SupConstMatières2", "Matières");
    case CD_Enseignants:
      return Texte("SupConstEnseignants1", "Enseignants");
    case CD_Diplomes:
      // The consultation box holds a right on diplomas alone, while the modification box also
      // covers groups and students, hence the two captions.
      return Masque == MasqueCategories(GenreConsultation)
                 ? Texte("SupConstDiplomes2", "Diplômes")
                 : Texte("SupConstDiplomespartiesétudiants", "Diplômes, parties, étudiants");
    case CD_Salles:
      return Texte("SupConstSalles1", "Salles");
    case CD_Cours:
      return Texte("SupConstCours1", "Cours");
    // Whatever is not named above takes this text, so a text comes back even for rows 6 and 7 of
    // the consultation mask, which the width measurement in InitialiserDepuisRessource asks for
    // although that list has five rows.
    default:
      return Texte("SupConstCursusModules", "Cursus, modules");
  }
}

}  // namespace

uint32_t ProfilSelectionne() { return GProfilSelectionne; }
// Stores the identifier and nothing more: the list selection does not move, and the rights panel
// follows at the next Actualiser.
void DefinirProfilSelectionne(uint32_t Ident) { GProfilSelectionne = Ident; }

// A kind other than administration or modification reads as consultation. The list, the title of
// the rights panel and the measurement of the kind column share this function, so the column is
// measured with the very texts it shows.
std::string TexteGenreProfil(uint8_t Genre) {
  if (Genre == GenreAdministration) return Texte("ListeProfilsUtilisateursAdmin", "Administration");
  if (Genre == GenreModification) return Texte("ListeProfilsUtilisateursModif", "Modification");
  return Texte("ListeProfilsUtilisateursCons", "Consultation");
}

// Places the lines of a rights box from top to bottom and works out the client height they need;
// Hauts has one entry per line, in the same order. For illustration, take a margin of 8 and a step
// of 18: a label 15 high goes to 10 and ends at 25, the next line starts at max(26, 25) = 26, a
// check box 17 high there ends at 43, and the client height is 51.
TDispositionBoiteDroits DisposerBoiteDroits(const std::vector<TLigneBoiteDroits>& Lignes) {
  TDispositionBoiteDroits D;
  // Bas starts at the margin, so an empty list of lines still gives a height of two margins.
  int32_t Haut = MargeBoiteDroits, Bas = Haut;
  for (const TLigneBoiteDroits& L : Lignes) {
    // A label sits 2 pixels lower than a check box would on the same line.
    const int32_t Dessus = L.Libelle ? Haut + 2 : Haut;
    D.Hauts.push_back(Dessus);
    // Bas follows the lowest edge met so far, which need not be the last line's when heights
    // differ.
    Bas = std::max(Bas, Dessus + L.Hauteur);
    // A label taller than the step pushes the next line down to its bottom edge; check boxes
    // advance by the fixed step.
    Haut = L.Libelle ? std::max(Haut + PasCaseDroit, Dessus + L.Hauteur) : Haut + PasCaseDroit;
  }
  D.HauteurClient = Bas + MargeBoiteDroits;
  return D;
}

// Width of the whole category list for a longest text of LargeurTexte pixels. The column gets back
// what DisposerDetails leaves after taking off the side bar and 4: a text of 120 needs 3 + 120 + 6
// = 129 pixels of column, the 3 being the left margin the cells are written with. The minimum wins
// when texts are short.
int32_t LargeurListeCategories(int32_t LargeurTexte) {
  return std::max(LargeurListeCategoriesMin, 3 + LargeurTexte + 6 + EpaisseurPanneauLateral + 4);
}

// Index in Boites() of the box for a kind and a category. Category 3 gives 3 - 1 = 2
// (GBAutorisationDiplome) for a kind shown as consultation and 5 + 3 = 8
// (GBAutorisationDiplomeModif) for the others. The category goes through CategorieRetenue first
// because consultation has no box for category 0, which would give -1, the value MontrerBoite
// takes as no box at all.
int BoiteDeCategorie(uint8_t Genre, int Categorie) {
  const int C = CategorieRetenue(Genre, Categorie);
  return AfficheCommeConsultation(Genre) ? C - 1 : 5 + C;
}

KZ_IMPLEMENTER_CLASSE(TFicheProfilsUtilisateurs)

TFicheProfilsUtilisateurs::TFicheProfilsUtilisateurs(TComponent* Owner) : TVMSkinFrame(Owner) {}

// Builds the controls, then lays them out and fills them. Disposer and Actualiser come last
// because they use the lists, the boxes and the disconnection controls made before.
bool TFicheProfilsUtilisateurs::InitialiserDepuisRessource() {
  SetBounds(0, 0, 840, 560);
  // Read once and kept: RequeteModification and ActualiserCases decide on this copy rather than
  // asking the directory again.
  FOperateurSuperviseur = BU::EstSuperviseur();
  FCategorie = 0;
  FPanelPrincipal = NouveauPanneauEcran(this, this, "PanelPrincipal", alClient);
  FPanelPrincipal->SetBorderWidth(2);
  FPanelPrincipal->OnPostResize = [this](TObject*) { Disposer(); };
  // Neither side panel is aligned; Disposer computes their bounds whenever the main panel is
  // resized.
  FPanelGauche = NouveauPanneauEcran(this, FPanelPrincipal, "PanelGauche", alNone);
  FPanelDroit = NouveauPanneauEcran(this, FPanelPrincipal, "PanelDroit", alNone);
  FTitreListeProfils = NouveauTitreEcran(this, FPanelGauche, "TitreListeProfils");
  FTitreListeProfils->SetCaption(
      std::string(" ").append(Texte("SupConstProfils_dutilisation2", "Profils d'utilisation")));
  FTitreListeProfils->SetBoutonAide(true);
  FTitreListeProfils->SetIdentifiantAide("MFicheProfilsUtilisation");
  FTitreAutorisations = NouveauTitreEcran(this, FPanelDroit, "PanelTitreAutorisations");
  FTitreAutorisations->SetBoutonAide(true);
  FTitreAutorisations->SetIdentifiantAide("MFicheProfil");

  // The profiles.
  FListeProfils = Create<TVMSkinListe>(this);
  FListeProfils->SetName("ListeProfilsUtilisateurs");
  FListeProfils->SetParent(FPanelGauche);
  FListeProfils->SetZelOptions(AvecCreation | AvecSuppression | AvecModification);
  FListeProfils->SetLibelleCreationCourt(Texte("SupConstNouveau1", "Nouveau"));
  FListeProfils->SetLibelleCreationLong(
      Texte("EcrListeProfilsUtilisateursCliquez", "Cliquez ici pour créer un profil"));
  // Makes the drawing handler of a column, for the name or for the kind. The flag is captured by
  // value, since the handler outlives this call. Rows are read from FModele at paint time, so
  // painting never moves the directory's current record.
  const auto Cellule = [this](bool Nom) {
    return [this, Nom](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState Etat, TRect& Rect) {
      const TLigneProfil* G = FModele.Ligne(Row - Liste->FixedRows() + 1);
      if (!G) return;
      // The administration profile can be neither edited nor deleted here, and its background in
      // the creation colour says so. A selected row is left alone, otherwise the fill would hide
      // its highlight.
      if (G->Genre == GenreAdministration && !(Etat & gdSelected)) {
        Liste->Canvas()->Brush()->SetColor(TVMSkinListe::CouleurCreationListe(Liste));
        Liste->Canvas()->FillRect(Rect);
      }
      EcrireCelluleEcran(Liste, Nom ? G->Nom : TexteGenreProfil(G->Genre), Rect, 3, 0);
    };
  };
  FListeProfils->AjouterColonne(
      "Nom", 150, TitreColonneEcran(Texte("SupConstNom", "Nom"), true), nullptr, Cellule(true),
      [this](TZelStringList* L, int32_t C, int32_t R, bool& Continuer, TypeToucheDeValidation& Touche) {
        EditerNom(L, C, R, Continuer, Touche);
      },
      "");
  // The kind column is as wide as its longest text needs, its margin included (60 at least).
  TCanvas Mesure;
  // A canvas made on its own does not have the list's font; widths measured without this would not
  // match the cells.
  Mesure.Font()->Assign(*FListeProfils->Liste()->Font());
  int32_t LargeurType = 60;
  for (const uint8_t Genre : {GenreAdministration, GenreModification, GenreConsultation})
    LargeurType = std::max(LargeurType, Mesure.TextWidth(TexteGenreProfil(Genre)) + 3 + 6);
  // Editing this cell opens no entry: EditerGenre asks for confirmation and switches between
  // modification and consultation.
  FListeProfils->AjouterColonne(
      "Type", LargeurType, TitreColonneEcran(Texte("SupConstType1", "Type"), true), nullptr, Cellule(false),
      [this](TZelStringList*, int32_t, int32_t R, bool& Continuer, TypeToucheDeValidation&) {
        EditerGenre(R, Continuer);
      },
      "");
  FListeProfils->SetFixedCols(0);
  // Two fixed rows: the titles and, just under them, the creation row. EditerNom recognises a
  // creation by that position.
  FListeProfils->SetFixedRows(2);
  FListeProfils->DefinirOrdreEdition(1, 1);
  FListeProfils->SurSelection = [this](TObject*) { SelectionProfil(); };
  FListeProfils->SurSuppression = [this](TObject*) { Suppression(); };
  // Asked before a cell is edited. AllerAuProfil makes the row's profile current and
  // RequeteModification judges the current one, so the order matters; the guard covers the move of
  // the current record.
  const auto Requete = [this](TObject*, TListCoord Coord) {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    return AllerAuProfil(Coord.Y - FListeProfils->FixedRows() + 1) && RequeteModification();
  };
  FListeProfils->SurRequeteModification = Requete;
  FListeProfils->SurRequeteSuppression = [this](TObject*, TListCoord) {
    // The deletion asks for the selected profile.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    // RequeteModification comes last because it shows a message when it refuses; with no single
    // row selected, the answer is a silent no.
    return FListeProfils->NombreLignesSelectionnees() == 1 &&
           AllerAuProfil(static_cast<int32_t>(FListeProfils->LigneSelectionnee(1))) && RequeteModification(true);
  };
  // Answers the name of the first selected profile, taken from the model, and an empty text when
  // nothing is selected or the row is no longer in the model.
  FListeProfils->SurAccederInfoFantome = [this](TObject*, int32_t, int32_t) {
    const TLigneProfil* G = FListeProfils->NombreLignesSelectionnees() < 1
                                ? nullptr
                                : FModele.Ligne(static_cast<int32_t>(FListeProfils->LigneSelectionnee(1)));
    return G ? G->Nom : std::string();
  };

  // The rights.
  FPanelDetails = NouveauPanneauEcran(this, FPanelDroit, "PanelDetailsAutorisations", alNone);
  FPanelDetails->OnPostResize = [this](TObject*) { DisposerDetails(); };
  FListeCategorie = Create<TVMSkinListe>(this);
  // Wide enough for its longest category, written in the list's font.
  {
    Mesure.Font()->Assign(*FListeCategorie->Liste()->Font());
    int32_t LargeurTexte = 0;
    // Both kinds are measured because the diplomas' caption differs between them; the longer one
    // sets the width.
    for (const uint8_t Genre : {GenreModification, GenreConsultation})
      for (int32_t Rang = 1; Rang <= 7; ++Rang)
        LargeurTexte = std::max(LargeurTexte, Mesure.TextWidth(TexteCategorie(MasqueCategories(Genre), Rang)));
    FLargeurCategories = LargeurListeCategories(LargeurTexte);
  }
  FListeCategorie->SetName("ListeCategorie");
  FListeCategorie->SetParent(FPanelDetails);
  FListeCategorie->AjouterColonne(
      "Categorie", 132, TitreColonneEcran(Texte("SupConstCategorie", "Catégorie"), true), nullptr,
      [this](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
        // The mask is worked out at each paint from the selected profile's kind, so a change of
        // kind needs an Invalidate to show, which Actualiser does.
        EcrireCelluleEcran(Liste, TexteCategorie(MasqueCategories(GenreSelectionne()), Row - Liste->FixedRows() + 1),
                           Rect, 3, 0);
      },
      nullptr, "");
  FListeCategorie->SetFixedCols(0);
  FListeCategorie->SetFixedRows(1);
  FListeCategorie->SetZelOptions(0);
  FListeCategorie->SurSelection = [this](TObject*) { SelectionCategorie(); };
  for (std::size_t B = 0; B < Boites().size(); ++B) {
    const TDescriptionBoite& D = Boites()[B];
    auto* Boite = Create<TVMSkinGroupBox>(this);
    Boite->SetName(D.Nom);
    Boite->SetParent(FPanelDetails);
    Boite->SetCaption(Texte(D.Cle, D.Francais));
    // The boxes are stacked on the same spot by DisposerDetails; MontrerBoite makes at most one
    // visible.
    Boite->SetVisible(false);
    // Every line whole inside the frame: the labels as high as their text, the lines placed once
    // made (a check box's height is its own), the box as high as they need (DisposerDetails).
    Mesure.Font()->Assign(*Boite->Font());
    std::vector<TControl*> Controles;
    std::vector<TLigneBoiteDroits> Lignes;
    for (const TElementBoite& E : D.Elements) {
      if (E.Option < 0) {
        auto* L = Create<TLabel>(this);
        L->SetName(E.Nom);
        L->SetParent(Boite);
        L->SetTransparent(true);
        L->SetCaption(Texte(E.Cle, E.Francais));
        // Measured on a capital with an accent and a letter with a descender, so neither is cut
        // off.
        L->SetBounds(12, 0, 380, Mesure.TextHeight("Ég"));
        Controles.push_back(L);
      } else {
        auto* Case = Create<TVMSkinCheckBox>(this);
        Case->SetName(E.Nom);
        Case->SetParent(Boite);
        Case->SetCaption(std::string(" ").append(Texte(E.Cle, E.Francais)));
        Case->SetBounds(20, 0, 380, HauteurCaseDroit);
        // The handler runs long after this loop, so it captures copies of the option number and of
        // the control's pointer.
        const int Option = E.Option;
        Case->OnClick = [this, Case, Option](TObject*) { CaseCliquee(Case, Option); };
        // One flat list across the boxes: ActualiserCases and CaseACocher go through it without
        // caring which box holds the control.
        FCases.push_back({Case, Option});
        Controles.push_back(Case);
      }
      // Lignes and Controles grow together, which lets the loop below pair Controles[I] with
      // Hauts[I]. The height is read back from the control, not taken from the value asked for.
      Lignes.push_back({E.Option < 0, Controles.back()->Height()});
    }
    const TDispositionBoiteDroits Disposition = DisposerBoiteDroits(Lignes);
    for (std::size_t I = 0; I < Controles.size(); ++I) Controles[I]->SetTop(Disposition.Hauts[I]);
    // This is the client height alone; DisposerDetails adds the frame and caption band.
    FHauteursBoites[B] = Disposition.HauteurClient;
    FBoites[B] = Boite;
  }

  // The automatic disconnection.
  FGBDeconnexion = Create<TVMSkinGroupBox>(this);
  FGBDeconnexion->SetName("GBDeconnexionAutomatique");
  FGBDeconnexion->SetParent(FPanelDetails);
  FGBDeconnexion->SetCaption(Texte("EcrListeProfilsUtilisateurDeconnexionAutomatique", "Déconnexion automatique"));
  FGBDeconnexion->SetHeight(50);
  FCBDeconnexion = Create<TVMSkinCheckBox>(this);
  FCBDeconnexion->SetName("CBDeconnexionAutomatique");
  FCBDeconnexion->SetParent(FGBDeconnexion);
  FCBDeconnexion->OnClick = [this](TObject*) { CBDeconnexionAutomatiqueClick(); };
  FEditDelai = Create<TVMbsSkinEdit>(this);
  FEditDelai->SetName("EditDelaiDeconnexion");
  FEditDelai->SetParent(FGBDeconnexion);
  // The field just displays the delay. A mouse press opens a separate entry over it, where the
  // number is checked before it is saved.
  FEditDelai->SetReadOnly(true);
  FEditDelai->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    EditDelaiDeconnexionEdit();
  };
  FLabelFinDeconnexion = Create<TLabel>(this);
  FLabelFinDeconnexion->SetName("LabelFinDeconnexionAutomatique");
  FLabelFinDeconnexion->SetParent(FGBDeconnexion);
  FLabelFinDeconnexion->SetTransparent(true);
  // A click on the text after the number acts like a click on the check box. SetChecked is used,
  // not the variant without event, because this change comes from the user and has to be saved.
  FLabelFinDeconnexion->OnClick = [this](TObject*) { FCBDeconnexion->SetChecked(!FCBDeconnexion->Checked()); };
  // "Déconnecter après %d minutes d'inactivité": the check box says what comes before the number, the
  // label what follows it.
  const std::string Phrase =
      Texte("EcrListeProfilsUtilisateurDelaiDeconnexion", "Déconnecter automatiquement après %d minutes d'inactivité");
  // The mark is searched with its two spaces, four characters in all, and both spaces are dropped:
  // the French sentence splits into "Déconnecter automatiquement après" and "minutes
  // d'inactivité". A translation without the mark goes whole to the check box and leaves the label
  // empty.
  const std::size_t Marque = Phrase.find(" %d ");
  const std::string Avant = Marque == std::string::npos ? Phrase : Phrase.substr(0, Marque);
  const std::string Apres = Marque == std::string::npos ? std::string() : Phrase.substr(Marque + 4);
  FCBDeconnexion->SetCaption(Avant);
  FLabelFinDeconnexion->SetCaption(Apres);
  FCBDeconnexion->Canvas()->Font()->Assign(*FCBDeconnexion->Font());
  // The three controls follow one another to read as a sentence. If the text before the number is
  // 200 pixels wide, the check box runs from 20 to 246, the entry from 243 to 283 and the label
  // starts at 285.
  FCBDeconnexion->SetBounds(20, 6, FCBDeconnexion->Canvas()->TextWidth(Avant) + 26, 17);
  FEditDelai->SetBounds(FCBDeconnexion->Left() + FCBDeconnexion->Width() - 3, 5, 40, 19);
  FLabelFinDeconnexion->SetBounds(FEditDelai->Left() + FEditDelai->Width() + 2, 8, 300, 15);

  // A new screen starts with no selected row, so a profile left over from an earlier one must not
  // be shown as selected.
  GProfilSelectionne = 0;
  Disposer();
  Actualiser();
  return true;
}

// Answers 0 for a row the model does not have, such as the creation row; callers treat 0 as no
// profile.
uint32_t TFicheProfilsUtilisateurs::IdentProfil(int32_t Ligne) const {
  const TLigneProfil* G = FModele.Ligne(Ligne);
  return G ? G->Ident : 0;
}

// Makes the profile of a row the directory's current one, and leaves it so: callers take a
// TCourantGarde first. False means the row is not in the model or the directory did not find the
// profile, which may have gone since the list was filled.
bool TFicheProfilsUtilisateurs::AllerAuProfil(int32_t Ligne) const {
  const uint32_t Ident = IdentProfil(Ligne);
  return Ident != 0 && BU::SelectionnerGroupeUtilisateurs(Ident);
}

// With no selected profile the kind falls back to modification, the same default as in
// SelectionProfil and SelectionCategorie.
uint8_t TFicheProfilsUtilisateurs::GenreSelectionne() const {
  const TLigneProfil* G = FModele.Ligne(FModele.Rang(GProfilSelectionne));
  return G ? G->Genre : GenreModification;
}

// Finds a check box by its control name across the boxes; null when no box has it.
TVMSkinCheckBox* TFicheProfilsUtilisateurs::CaseACocher(const std::string& Nom) const {
  for (const TCaseOption& C : FCases)
    if (C.Case->Name() == Nom) return C.Case;
  return nullptr;
}

// ---- Layout

void TFicheProfilsUtilisateurs::Disposer() {
  const int32_t L = FPanelPrincipal->ClientWidth(), H = FPanelPrincipal->ClientHeight();
  FPanelGauche->SetBounds(0, 0, LargeurGauche, H);
  // Never negative, even in a window narrower than the left panel: a client width of 840 leaves
  // 590 here, one of 200 leaves 0.
  FPanelDroit->SetBounds(LargeurGauche + 10, 0, std::max(0, L - LargeurGauche - 10), H);
  for (TVMSkinPanel* P : {FPanelGauche, FPanelDroit}) {
    const int32_t Haut = HauteurTitreEcran + 5;
    TControl* Contenu = P == FPanelGauche ? static_cast<TControl*>(FListeProfils) : FPanelDetails;
    Contenu->SetBounds(0, Haut, P->ClientWidth(), std::max(0, P->ClientHeight() - Haut));
  }
  // The name takes what the kind and the side bar leave.
  FListeProfils->SetLargeurColonneNommee(
      "Nom", std::max(20, FListeProfils->Width() - FListeProfils->LargeurColonne(1) - EpaisseurPanneauLateral - 4));
  // Comes last because it reads the client size of the details panel, which the loop above has
  // just set.
  DisposerDetails();
}

void TFicheProfilsUtilisateurs::DisposerDetails() {
  const int32_t L = FPanelDetails->ClientWidth(), H = FPanelDetails->ClientHeight();
  // The disconnection box as high as its line needs (the entry, with its gap above it below it too),
  // its frame and caption band as they are now; it stands off the panel's bottom edge, where its
  // frame's bottom line would merge with what lies under the panel.
  constexpr int32_t MargeBas = 4;
  // Frame height (total minus client) plus the entry with the same gap above and below: with the
  // entry at 5 and 19 high, the client area becomes 29. Since the frame is measured afresh,
  // running this again gives the same result.
  if (FEditDelai)
    FGBDeconnexion->SetHeight(FGBDeconnexion->Height() - FGBDeconnexion->ClientHeight() + 2 * FEditDelai->Top() +
                              FEditDelai->Height());
  // The room taken from the category list: the box, a gap of 10 above it and MargeBas below. A
  // hidden box takes none.
  const int32_t HauteurDeconnexion = FGBDeconnexion->Visible() ? FGBDeconnexion->Height() + 10 + MargeBas : 0;
  FListeCategorie->SetBounds(0, 0, FLargeurCategories, std::max(0, H - HauteurDeconnexion));
  FListeCategorie->SetLargeurColonneNommee("Categorie",
                                           std::max(20, FListeCategorie->Width() - EpaisseurPanneauLateral - 4));
  // Each box as high as what it holds needs, its frame and caption band as they are now (the
  // diplomas' fourteen lines pass the 250 pixels of the others' limit by a few).
  for (std::size_t I = 0; I < FBoites.size(); ++I) {
    TVMSkinGroupBox* B = FBoites[I];
    B->SetBounds(FLargeurCategories + 10, 0, std::max(0, L - FLargeurCategories - 10),
                 FHauteursBoites[I] + B->Height() - B->ClientHeight());
  }
  // Starts 10 pixels under the list and therefore ends MargeBas above the panel's bottom. With a
  // panel 400 high and a box of 45, the list is 341 high and the box runs from 351 to 396.
  FGBDeconnexion->SetBounds(0, FListeCategorie->Height() + 10, L, FGBDeconnexion->Height());
}

// ---- Showing the directory

void TFicheProfilsUtilisateurs::Actualiser() {
  // Rebuilds the list and refreshes the rights from the directory. It leaves the choice of the
  // visible box alone; SelectionCategorie makes that choice after calling this.
  std::vector<TLigneProfil> Lignes;
  const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
  uint8_t* Table = BU::Table(TBU_GroupesUtilisateurs);
  // Walks the table in the order of its name index, which becomes the order of the rows. Without a
  // table the loop does not start and the list is emptied.
  for (bool Ok = Table && XiPremier(Table, IndexNomGroupesBase); Ok; Ok = XiSuivant(Table, IndexNomGroupesBase)) {
    const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
    // Copies what the rows show, so later paints do not depend on which record is current.
    Lignes.push_back({G.Ident, G.Nom.Chaine(), G.Genre});
  }
  FModele.Remplir(std::move(Lignes));
  FListeProfils->SetNombreLignes(FModele.Nombre(), 1, 0);
  // The selected profile is looked up again by identifier, after the walk has moved the current
  // record. If it has been deleted meanwhile, the details are hidden and the title goes back to
  // its general form.
  const bool Selectionne = GProfilSelectionne != 0 && BU::SelectionnerGroupeUtilisateurs(GProfilSelectionne);
  FPanelDetails->SetVisible(Selectionne);
  if (!Selectionne) {
    FTitreAutorisations->SetCaption(
        std::string(" ").append(Texte("EcrProfilsUtilisateursAutorisationsProfil", "Autorisations du profil")));
    return;
  }
  const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
  FTitreAutorisations->SetCaption(
      std::string(" ").append(Texte("EcrProfilsUtilisateursAutorisationsDuProfil", "Autorisations du profil")) + " \"" +
      G.Nom.Chaine() + "\" - " + Texte("SupConstType1", "Type") + " " + TexteGenreProfil(G.Genre));
  // The kind may have changed since the last refresh, and with it the number of categories, five
  // or seven.
  FListeCategorie->SetNombreLignes(NombreRangsCategories(MasqueCategories(G.Genre)), 0, 0);
  FListeCategorie->Invalidate();
  // This call and the next read the current record, so they must stay within the guard's life and
  // after the selection made above.
  ActualiserCases();
  ActualiserDeconnexion();
  FListeProfils->Invalidate();
}

void TFicheProfilsUtilisateurs::ActualiserCases() {
  // Reads the rights of the current profile into FOptions. CaseCliquee later changes one of them
  // in this copy and saves the whole set, so FOptions must match the profile on display.
  FOptions = LireOptionsDroits();
  const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
  // The administration profile is never editable, even by the supervisor. Another profile is
  // editable by the supervisor, or by anyone as long as no user is assigned to it;
  // RequeteModification applies the same rule to the list.
  const bool Editable = G.Genre != GenreAdministration && (FOperateurSuperviseur || BU::GroupeUtilisateursNonAffecte());
  // While this flag is up, CaseCliquee and CBDeconnexionAutomatiqueClick ignore clicks, so filling
  // the controls cannot be mistaken for an edit and saved.
  FMiseAJour = true;
  for (const TCaseOption& C : FCases) {
    C.Case->SetCheckedSansEvenement(Option(FOptions, C.Option));
    bool Actif = Editable;
    const std::string& Nom = C.Case->Name();
    // These two rights depend on consulting the teachers: without it they are greyed, and
    // CaseCliquee clears them when it is unticked.
    if (Nom == "SBAutorisationProf1" || Nom == "SBConsulterOccEnseignant1") Actif = Actif && FOptions.ConsultationProfs;
    // Likewise for automatic placement and room distribution, which depend on exclusive use.
    if (Nom == "SBPlacementAutomatique1" || Nom == "SBRepartirSalles1") Actif = Actif && FOptions.ActiverUsageExclusif;
    C.Case->SetEnabled(Actif);
  }
  FMiseAJour = false;
}

void TFicheProfilsUtilisateurs::ActualiserDeconnexion() {
  const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
  FMiseAJour = true;
  FCBDeconnexion->SetCheckedSansEvenement(G.DeconnexionAutomatique != 0);
  FMiseAJour = false;
  FEditDelai->SetEnabled(G.DeconnexionAutomatique != 0);
  // The directory keeps the delay in seconds and the screen shows whole minutes, rounded down: 600
  // shows as 10, 90 as 1.
  FEditDelai->SetText(std::to_string(G.DelaiDeconnexion / 60));
}

void TFicheProfilsUtilisateurs::MontrerBoite(int Numero) {
  // A number outside the table, such as -1, hides every box.
  for (int B = 0; B < NombreBoitesDroits; ++B) FBoites[static_cast<std::size_t>(B)]->SetVisible(B == Numero);
}

// ---- Selections

void TFicheProfilsUtilisateurs::SelectionProfil() {
  // Follows a change of selection in the profile list: notes the profile, then resets the category
  // list to suit its kind. The kind stays at modification when nothing usable is selected.
  uint8_t Genre = GenreModification;
  {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    // Rights are shown for exactly one profile; with none or several selected, GProfilSelectionne
    // becomes 0 and the details are hidden.
    if (FListeProfils->NombreLignesSelectionnees() == 1 &&
        AllerAuProfil(static_cast<int32_t>(FListeProfils->LigneSelectionnee(1)))) {
      const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
      GProfilSelectionne = G.Ident;
      Genre = G.Genre;
    } else {
      GProfilSelectionne = 0;
    }
  }
  // The category chosen stays, folded into what this kind shows.
  FCategorie = static_cast<uint8_t>(CategorieRetenue(Genre, FCategorie));
  const uint8_t Masque = MasqueCategories(Genre);
  // The row count is set before the selection, because the row to select is numbered in the new
  // mask.
  FListeCategorie->SetNombreLignes(NombreRangsCategories(Masque), 0, 0);
  FListeCategorie->ViderSelection();
  FListeCategorie->Liste()->SelectionnerLigneSeule(RangCategorie(Masque, FCategorie));
  // Selecting the row normally reaches SelectionCategorie through SurSelection. If no row ended up
  // selected, it is called directly, otherwise the rights panel would still show the previous
  // profile.
  if (FListeCategorie->NombreLignesSelectionnees() != 1) SelectionCategorie();
}

void TFicheProfilsUtilisateurs::SelectionCategorie() {
  // Hidden first, so the previous profile's box is not on view while the check boxes are being
  // changed.
  MontrerBoite(-1);
  uint8_t Genre = GenreModification;
  {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    // The kind is read in the directory and not in FModele, which is rebuilt further down and may
    // still hold the old kind just after EditerGenre.
    if (GProfilSelectionne != 0 && BU::SelectionnerGroupeUtilisateurs(GProfilSelectionne))
      Genre = BU::GroupeUtilisateursCourant().Genre;
  }
  // Without a single selected category, FCategorie keeps its last value.
  if (FListeCategorie->NombreLignesSelectionnees() == 1)
    FCategorie = static_cast<uint8_t>(
        CategorieDuRang(MasqueCategories(Genre), static_cast<int>(FListeCategorie->LigneSelectionnee(1))));
  Actualiser();
  // Shown once Actualiser has filled the check boxes. BoiteDeCategorie folds the category again,
  // so a value left over from another kind still leads to a box of this one.
  if (GProfilSelectionne != 0) MontrerBoite(BoiteDeCategorie(Genre, FCategorie));
}

// ---- Requests and edits of the list

bool TFicheProfilsUtilisateurs::RequeteModification(bool Suppression) {
  // Judges the directory's current profile, which the caller must have selected. This test
  // precedes the supervisor's, so the administration profile is refused to everyone.
  if (BU::EstGroupeAdministration()) {
    Informer(Suppression ? Texte("ListeProfilsUtilisateursImpossibleSupprimerGroupeAdministrateur",
                                 "Le profil d'administration ne peut pas être supprimé.")
                         : Texte("ListeProfilsUtilisateursImpossibleModifierGroupeAministrateur",
                                 "Le profil d'administration ne peut pas être modifié."));
    return false;
  }
  // A profile assigned to users is reserved to the supervisor, since a change to it would alter
  // the rights of those users.
  if (FOperateurSuperviseur || BU::GroupeUtilisateursNonAffecte()) return true;
  Informer(Suppression ? Texte("ListeProfilsUtilisateursImpossibleSupprimerGroupeUtilise",
                               "Ce profil est affecté à des utilisateurs : seul le superviseur peut le supprimer.")
                       : Texte("ListeProfilsUtilisateursImpossibleModifierGroupeUtilise",
                               "Ce profil est affecté à des utilisateurs : seul le superviseur peut le modifier."));
  return false;
}

// Creates a profile from the creation row or renames the one on the row. The name is typed in the
// cell and asked again while another profile bears it; what is stored is the name cut to 32
// characters.
void TFicheProfilsUtilisateurs::EditerNom(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                                          TypeToucheDeValidation& Touche) {
  Continuer = false;
  // The creation row is the last fixed one: row 1 when there are two.
  const bool Creation = Row == Liste->FixedRows() - 1;
  uint32_t Ident = 0;
  std::string Nom;
  if (!Creation) {
    TypeGroupeUtilisateurs G;
    Ident = IdentProfil(Row - Liste->FixedRows() + 1);
    // Reads a fresh copy by identifier; a profile deleted since the last refresh ends the edit
    // here. Its present name becomes the starting text of the entry.
    if (!BU::LireGroupeUtilisateurs(Ident, G)) return;
    Nom = G.Nom.Chaine();
  }
  // The screen may be destroyed while the entry or a message is open; this weak reference then
  // turns false and the members are no longer touched.
  TReferenceFaible<TFicheProfilsUtilisateurs> Moi(this);
  // A name another profile bears is said, and given back in the entry to be corrected.
  const TIssueSaisieCorrigee Issue = SaisirTexteCelluleCorrigee(
      Liste, 0, Col, Row, 32, false, true, ValidationEntree, Touche, Nom, [&](const std::string& Saisie) {
        const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
        // The name is compared as it will be stored, cut to 32, otherwise two long names differing
        // only after that point would pass as distinct. Finding the profile being renamed is no
        // conflict, so confirming an unchanged name is accepted; in a creation Ident is 0 and
        // matches no profile.
        if (!BU::SelectionnerGroupeUtilisateursParNom(ShortString<32>(Saisie).Chaine()) ||
            BU::GroupeUtilisateursCourant().Ident == Ident)
          return true;
        Informer(Texte("EcrAdminGroupeDejaExistant", "Un profil porte déjà ce nom."));
        return false;
      });
  if (Issue != ISC_Acceptee || !Moi) return;
  Nom = ShortString<32>(Nom).Chaine();
  const TRefusAnnuaireSignale Refus;
  if (Creation) {
    // The current record is initialised first, so the new profile does not start with the values
    // of the one that was current.
    BU::InitialiserGroupeUtilisateursCourant();
    BU::CreerGroupeUtilisateurs(ShortString<32>(Nom));
  } else {
    ModifierGroupeUtilisateursParIdent(Ident, [&Nom](TypeGroupeUtilisateurs& G) {
      G.Nom = Nom;
      return true;
    });
  }
  // Tested again because saving may notify other parts of the program, which can close the screen.
  if (Moi) Actualiser();
}

// Switches a profile between modification and consultation after confirmation. The creation row, a
// vanished profile and the administration profile are left without a message.
void TFicheProfilsUtilisateurs::EditerGenre(int32_t Row, bool& Continuer) {
  Continuer = false;
  TypeGroupeUtilisateurs Lu;
  const uint32_t Ident = IdentProfil(Row - FListeProfils->FixedRows() + 1);
  if (Row < FListeProfils->FixedRows() || !BU::LireGroupeUtilisateurs(Ident, Lu) || Lu.Genre == GenreAdministration)
    return;
  // Guards against the screen being destroyed while the confirmation box is open.
  TReferenceFaible<TFicheProfilsUtilisateurs> Moi(this);
  if (!Confirmer(Texte("EcrListeProfilsUtilisateursConfirmerModification",
                       "Voulez-vous vraiment changer le type de ce profil ?")) ||
      !Moi)
    return;
  const TRefusAnnuaireSignale Refus;
  // The change starts from the kind held at the time of the save, not from the one read before the
  // question. A failure without a reported refusal ends here; after a refusal the code goes on, so
  // the screen shows again what the directory really holds.
  if (!ModifierGroupeUtilisateursParIdent(Ident,
                                          [](TypeGroupeUtilisateurs& G) {
                                            if (G.Genre == GenreModification)
                                              G.Genre = GenreConsultation;
                                            else if (G.Genre == GenreConsultation)
                                              G.Genre = GenreModification;
                                            return true;
                                          }) &&
      !Refus.Survenu())
    return;
  MontrerBoite(-1);
  // The first category, set directly: the list refuses a user's selection while this edit runs.
  FListeCategorie->ViderSelection();
  // Row 1 exists for both kinds, unlike the row chosen before, which could be beyond the new
  // kind's last category.
  FListeCategorie->SelectionnerLigne(1);
  FListeCategorie->Invalidate();
  // Called directly to take the new first category, refresh the rights and show the box of the new
  // kind.
  SelectionCategorie();
}

void TFicheProfilsUtilisateurs::Suppression() {
  // Filled inside the block below, so that the guard ends before the question is asked and the
  // current record is not held during the dialog.
  uint32_t Ident = 0;
  std::string Message;
  {
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    if (FListeProfils->NombreLignesSelectionnees() < 1 ||
        !AllerAuProfil(static_cast<int32_t>(FListeProfils->LigneSelectionnee(1))))
      return;
    const TypeGroupeUtilisateurs G = BU::GroupeUtilisateursCourant();
    Ident = G.Ident;
    // When users are assigned to the profile, the question warns that their assignments go with
    // it.
    if (!BU::GroupeUtilisateursNonAffecte())
      Message = Texte("ListeProfilsUtilisateursConfirmerSuppression2", "Des utilisateurs sont affectés au profil") +
                " '" + G.Nom.Chaine() + "'.\r\n" +
                Texte("ListeProfilsUtilisateursConfirmerSuppression3",
                      "Leurs affectations seront supprimées avec lui. Voulez-vous le supprimer ?");
    else
      Message = Texte("ListeProfilsUtilisateursConfirmerSuppression", "Voulez-vous supprimer le profil") + " '" +
                G.Nom.Chaine() + "' ?";
  }
  TReferenceFaible<TFicheProfilsUtilisateurs> Moi(this);
  if (!Confirmer(Message) || !Moi) return;
  const TRefusAnnuaireSignale Refus;
  // The profile is selected again by identifier, since the current record may have changed during
  // the dialog and the deletion acts on the current one. If it has gone meanwhile, nothing is
  // deleted.
  if (BU::SelectionnerGroupeUtilisateurs(Ident)) SupprimerGroupeUtilisateursCourant();
  FListeProfils->ViderSelection();
  // Cleared before Actualiser, which then hides the details.
  GProfilSelectionne = 0;
  Actualiser();
}

// ---- Rights and disconnection

void TFicheProfilsUtilisateurs::CaseCliquee(TVMSkinCheckBox* Case, int Numero) {
  // Changes made by ActualiserCases and clicks on a disabled box are not edits.
  if (FMiseAJour || !Case->Enabled()) return;
  const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
  // The profile must be current for the save below. With none selected, or on the administration
  // profile, the click has no effect on the directory.
  if (!BU::SelectionnerGroupeUtilisateurs(GProfilSelectionne) || BU::EstGroupeAdministration()) return;
  const bool Valeur = Case->Checked();
  DefinirOption(FOptions, Numero, Valeur);
  // Removing option 0, exclusive use, also removes the two rights that depend on it; otherwise
  // they would stay granted behind greyed boxes.
  if (!Valeur && Numero == 0) {
    FOptions.PlacementAutomatique = false;
    FOptions.RepartirSalles = false;
  }
  // Same rule for option 5: without consulting the teachers, neither their occupation nor their
  // services stay granted.
  if (!Valeur && Numero == 5) {
    FOptions.ConsultationOccProfs = false;
    FOptions.ServicesEnseignants = false;
  }
  const TRefusAnnuaireSignale Refus;
  EnregistrerOptionsDroits(FOptions);
  // Reads the rights back from the directory: this updates the other check boxes showing the same
  // option, the dependent ones and their greying, and undoes the tick if the save was refused.
  ActualiserCases();
}

// Common path of the two disconnection edits: applies Changer to the selected profile and saves
// it, then shows the stored values again. After a refusal the display is refreshed too, which puts
// the check box or the delay back to what the directory holds.
void TFicheProfilsUtilisateurs::ChangerDeconnexion(const std::function<void(TypeGroupeUtilisateurs&)>& Changer) {
  {
    const TRefusAnnuaireSignale Refus;
    if (!ModifierGroupeUtilisateursParIdent(GProfilSelectionne,
                                            [&Changer](TypeGroupeUtilisateurs& G) {
                                              Changer(G);
                                              return true;
                                            }) &&
        !Refus.Survenu())
      return;
  }
  const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
  // ActualiserDeconnexion reads the current record, hence the selection under a guard first.
  if (BU::SelectionnerGroupeUtilisateurs(GProfilSelectionne)) ActualiserDeconnexion();
}

void TFicheProfilsUtilisateurs::CBDeconnexionAutomatiqueClick() {
  if (FMiseAJour) return;
  // The value is taken before the save and captured by copy, so a refresh of the check box during
  // the save cannot change what is written.
  const uint8_t Valeur = FCBDeconnexion->Checked() ? 1 : 0;
  ChangerDeconnexion([Valeur](TypeGroupeUtilisateurs& G) { G.DeconnexionAutomatique = Valeur; });
}

// Takes minutes as text and stores seconds: "15" becomes 900. Text that is not a number and
// negative values are ignored; the range of 1 to 9999 is enforced by EditDelaiDeconnexionEdit
// before it calls this.
void TFicheProfilsUtilisateurs::DefinirDelaiDeconnexion(const std::string& Minutes) {
  int32_t Valeur = 0;
  if (!TryStrToInt(Minutes, Valeur) || Valeur < 0) return;
  ChangerDeconnexion([Valeur](TypeGroupeUtilisateurs& G) { G.DelaiDeconnexion = static_cast<uint32_t>(Valeur) * 60; });
}

void TFicheProfilsUtilisateurs::EditDelaiDeconnexionEdit() {
  // The field is disabled while automatic disconnection is off, so no delay is typed for it then.
  if (!FEditDelai->Enabled()) return;
  std::string Minutes = FEditDelai->Text();
  TypeToucheDeValidation Touche = tvAucune;
  TReferenceFaible<TFicheProfilsUtilisateurs> Moi(this);
  // A delay of no minute would disconnect at once: every delay refused (0, an emptied entry) is told
  // the range, and given back in the entry to be corrected.
  const TIssueSaisieCorrigee Issue =
      SaisirNombreRectCorrige(FGBDeconnexion, 0, FEditDelai->BoundsRect(), "9999", true, false, ValidationEntree,
                              Touche, Minutes, [](const std::string& Saisi) {
                                int32_t Valeur = 0;
                                if (TryStrToInt(Saisi, Valeur) && Valeur >= 1 && Valeur <= 9999) return true;
                                Informer(Texte("EcrListeProfilsUtilisateursDelaiDeconnexionInvalide",
                                               "Le délai de déconnexion doit être de 1 à 9999 minutes."));
                                return false;
                              });
  // An abandoned entry leaves the delay as it was, and a screen destroyed during the entry is not
  // touched.
  if (Issue != ISC_Acceptee || !Moi) return;
  DefinirDelaiDeconnexion(Minutes);
}

}  // namespace kz
