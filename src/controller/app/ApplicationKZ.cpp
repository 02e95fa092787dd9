/*
 * Gives the program its title, its skins and its skinned boxes, wait windows and hints, and takes
 * them away again at the end. Initialiser sets the version and title, then, only with a display,
 * replaces the global message and wait handlers, builds four skins from one read of the skin file
 * and installs the bridge through which controls question the application. Finaliser puts back the
 * handlers that were saved and frees what uses the skins before the skins themselves. Skins are
 * lent as plain pointers, so callers must not keep them past Finaliser or a rebuild.
 */
#include "controller/app/ApplicationKZ.h"

#include <algorithm>

#include "controller/app/Patience.h"
#include "controller/app/TraductionApplication.h"
#include "network/transport/VclCommTcp.h"
#include "platform/gui/Affichage.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Ressources.h"
#include "platform/os/SourceAleatoire.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/controls/VclListe.h"
#include "ui/skin/FichierSkin.h"
#include "ui/skin/VMCadreTraductionEditeur.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMEcranPatience.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMMessagesSkines.h"

namespace kz {

namespace {

std::string TexteTraduit(const char* Cle) { return ChaineTraduiteApplication(Cle); }

std::string TextePartie(uint32_t Partie) { return IntToStr(static_cast<int32_t>(Partie)); }

}  // namespace

// One shared instance, built on the first call. It holds default values until Initialiser fills
// it, so a title formatted from it earlier would not carry the product's name or number.
TypeVersion& VersionProduit() {
  static TypeVersion Version;
  return Version;
}

// Serves both as the hook given to DefinirCrochetVersion and as the direct filler of
// VersionProduit, so the version sent to peers and the one in the title cannot differ.
void RemplirIdentiteProduit(TypeVersion& Version) {
  Version.Nom = "KALZANE";
  Version.Parties = {6, 0, 7, 2};
}

void FormaterTitreProduit(const TypeVersion& Version, int32_t NombreParties, bool AvecGenre, std::string& Titre,
                          uint8_t Genre, bool AvecNom) {
  Titre = AvecNom ? Version.Nom.Chaine() : std::string();
  if (AvecGenre) {
    // Kind 0 means unspecified and is worded as kind 2, the controller.
    if (Genre == 0) Genre = 2;
    // The kind's text goes before or after the name depending on the case, and each case ends with
    // a space because the version number is appended straight after it.
    switch (Genre) {
      case 1:
        Titre = Titre + " " + TexteTraduit("SupConstMonoposte1") + " ";
        break;
      case 2:
        Titre = TexteTraduit("SupVersionControleur") + " " + Titre + " ";
        break;
      case 3:
        Titre = TexteTraduit("SupVersionServeur") + " " + Titre + " ";
        break;
      case 4:
        Titre = TexteTraduit("SupVersionClient") + " " + Titre + " ";
        break;
      case 5:
        Titre = Titre + TexteTraduit("SupVersionNet") + " ";
        break;
      case 6:
        Titre = TexteTraduit("SupVersionServiceWeb") + " " + Titre + " ";
        break;
      default:
        break;
    }
  } else {
    Titre += " ";
  }
  const int32_t Premiere = static_cast<int32_t>(Version.Parties[0]);
  // With zero parts or fewer no number is added, and the title keeps its trailing space.
  if (NombreParties >= 1) {
    // Only the first part decides the year: 4, 5 and 6 become 2006, 2007 and 2008, and any other
    // value is printed as it is.
    switch (Premiere) {
      case 4:
        Titre += "2006";
        break;
      case 5:
        Titre += "2007";
        break;
      case 6:
        Titre += "2008";
        break;
      default:
        // A plain number is not a year: the second part must follow it.
        Titre += TextePartie(Version.Parties[0]);
        // Changes only the local copy of the count. Asked for one part, version 3.1 gives "3.1",
        // while 7.1 gives "7 - 1" because the dot is used only for first parts below 4.
        if (NombreParties == 1) NombreParties = 2;
        break;
    }
  }
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  if (NombreParties >= 2) Titre.append(Premiere < 4 ? "." : " - ").append(TextePartie(Version.Parties[1]));
  if (NombreParties >= 3) Titre.append(".").append(TextePartie(Version.Parties[2]));
  if (NombreParties >= 4) Titre.append(".").append(TextePartie(Version.Parties[3]));
}

// Names of the bitmaps that ConstruireSkin loads from the resources into skin Numero, stored under
// the same names that GraphiqueSkin later looks up. A renamed entry therefore needs both the
// resource and the callers of GraphiqueSkin to follow.
const std::vector<std::string>& BitmapsSkin(int32_t Numero) {
  static const std::vector<std::string> Listes[4] = {
      {"+AjoutItem", "+RetraitItem", "BtnVide", "Btn3Points", "Btn3PointsPetit", "ModifEnMultiSelection",
       "FlecheVersLeHautPourListe", "FlecheVersLeBasPourListe", "crayon", "DeployerDetailLigne", "choixFamille",
       "IntervertirColonne", "CumulSombre", "CumulFonce", "CumulMoyen", "CumulClair", "CumulLight", "BtnPeriodeSkine"},
      {"+AjoutItem",
       "+RetraitItem",
       "BtnVide",
       "Btn3Points",
       "Btn3PointsPetit",
       "ModifEnMultiSelection",
       "TriCurseur",
       "FlecheVersLeHautPourListe",
       "FlecheVersLeBasPourListe",
       "AgrandissementFicheCours",
       "crayon",
       "DeployerDetailLigne",
       "Impportrait1ZEL",
       "Impportrait2ZELHorizontal",
       "Impportrait2ZELVertical",
       "Impportrait3ZELHorizontal",
       "Impportrait3ZELVertical",
       "Impportrait4ZEL",
       "Impportrait6ZELHorizontal",
       "Impportrait6ZELVertical",
       "ImpPaysage1ZEL",
       "ImpPaysage2ZELHorizontal",
       "ImpPaysage2ZELVertical",
       "ImpPaysage3ZELHorizontal",
       "ImpPaysage3ZELVertical",
       "ImpPaysage4ZEL",
       "Impportrait6ZELVertical",  // a second time, as the list always had it
       "ImpPaysage6ZELHorizontal",
       "ImpPaysage6ZELVertical",
       "CumulFonce",
       "CumulMoyen",
       "CumulClair",
       "CumulLight",
       "BtnPeriodeSkine",
       "choixFamille",
       "AgrandissementFicheCours",  // a second time too
       "IntervertirColonne",
       "FlechePermutationVerticale"},
      {"Btn3PointsPetit", "BtnPeriodeSkine"},
      {"+AjoutItem", "BtnPeriodeSkine", "AgrandissementFicheCours"},
  };
  static const std::vector<std::string> Aucune;
  // The range test comes before the indexing. A number outside 0 to 3 yields the shared empty
  // list, which is static so that the returned reference stays valid.
  return Numero >= 0 && Numero < 4 ? Listes[Numero] : Aucune;
}

// Pictures that have a variant for colour-blind users. Initialiser registers each name for the
// TVMPngObject class, and only when there is a display.
const std::vector<std::string>& ImagesVarianteDaltonien() {
  static const std::vector<std::string> Liste = {"AbsProfMotifAdministratif",
                                                 "AbsProfMotifPersonnel",
                                                 "CoursExportPNCours",
                                                 "CoursExportPNCours&Service",
                                                 "CoursExportPNCours&ServiceRouge",
                                                 "CoursExportPNCoursRouge",
                                                 "CoursExportSTSExportable",
                                                 "CoursExportSTSNonExportable",
                                                 "CoursPerso",
                                                 "CoursPersoFils",
                                                 "CoursPersoFilsMalPrecise",
                                                 "CoursPersoMalPrecise",
                                                 "DiagFicheCoursDemiIndispo",
                                                 "DiagFicheCoursDemiIndispoOptionnelle",
                                                 "DiagFicheCoursDemiVoeu",
                                                 "DiagFicheCoursIndispo",
                                                 "DiagFicheCoursIndispoOptionnelle",
                                                 "DiagFicheCoursVoeu",
                                                 "EtatEnEchec",
                                                 "i+Rouge",
                                                 "i+Vert",
                                                 "PinceauBleu",
                                                 "PinceauBleuClair",
                                                 "PinceauMagenta",
                                                 "PinceauOrange",
                                                 "PinceauRouge",
                                                 "PinceauVert",
                                                 "PinceauViolet",
                                                 "RencontrePasDeRencontre",
                                                 "RencontrePrioritaire",
                                                 "RencontreSouhaitee",
                                                 "VerrouRouge",
                                                 "VerrouRougeBarre",
                                                 "VerrouRougePetit",
                                                 "VerrouVert",
                                                 "VerrouVertBarre",
                                                 "VerrouVertPetit"};
  return Liste;
}

// Each row gives, in order, the name used in the lookup key, the translation key of the letters to
// draw, the font size, the text colour and the background picture. EnregistrerTraitementsImages
// turns each row into one image treatment.
const std::vector<TDefinitionTraitementTexte>& TraitementsTexte() {
  static const std::vector<TDefinitionTraitementTexte> Liste = {
      {"CoursCumulable", "ApplicationKZImageLettreCoursCumulable", 9, clBlack, "CarreBlanc16"},
      {"CoursFixe", "ApplicationKZImageLettreCoursFixe", 9, clWhite, "CarreOrange16"},
      {"CoursMobile", "ApplicationKZImageLettreCoursMobile", 9, clBlack, "CarreBlanc16"},
      {"CoursVariable", "ApplicationKZImageLettreCoursVariable", 9, clWhite, "CarreMarron16"},
      {"JoursFeries", "ApplicationKZImageLettreJoursFeries", 7, 255, "DiagFicheCoursBlanc"},
      {"PauseDejeuner", "ApplicationKZImageLettrePauseDejeuner", 7, clWhite, "DiagFicheCoursMarron"},
      {"IncompatibiliteMatiere", "ApplicationKZImageLettreIncompatibiliteMatiere", 7, clBlack,
       "DiagFicheCoursBleuClair"},
      {"Intercours", "ApplicationKZImageLettreIntercours", 7, clWhite, "DiagFicheCoursMarron"},
      {"IncompatibiliteSite", "ApplicationKZImageLettreIncompatibiliteSite", 7, clWhite, "DiagFicheCoursRose"},
      {"MaximumHoraireRessourceJour", "ApplicationKZImageLettreMaximumHoraireRessourceJour", 7, clBlack,
       "DiagFicheCoursJaune"},
      {"MaximumHoraireMatiereJour", "ApplicationKZImageLettreMaximumHoraireMatiereJour", 7, clBlack,
       "DiagFicheCoursBleuClair"},
      {"MaximumHoraireRessourceHebdo", "ApplicationKZImageLettreMaximumHoraireRessourceHebdo", 7, clBlack,
       "DiagFicheCoursJaune"},
      {"MaximumHoraireMatiereHebdo", "ApplicationKZImageLettreMaximumHoraireMatiereHebdo", 7, clBlack,
       "DiagFicheCoursBleuClair"},
      {"GroupeSalle", "ApplicationKZImageLettreGroupeSalle", 9, clBlack, "DiagFicheCoursBlanc"},
      {"CoursCumulable12Encadrer", "ApplicationKZImageLettreCoursCumulable12Encadrer", 8, clBlack, "CarreBlanc12"},
      {"CoursFixe12Encadrer", "ApplicationKZImageLettreCoursFixe12Encadrer", 8, clWhite, "CarreOrange12"},
      {"CoursMobile12Encadrer", "ApplicationKZImageLettreCoursMobile12Encadrer", 8, clBlack, "CarreBlanc12"},
      {"CoursVariable12Encadrer", "ApplicationKZImageLettreCoursVariable12Encadrer", 8, clWhite, "CarreMarron12"},
  };
  return Liste;
}

// The skinned controls' questions, answered by the application while its user interface runs.
class TApplicationKZ::TPontSkin final : public IApplicationSkin {
 public:
  // Keeps a reference, not a copy, so the bridge must be withdrawn before the application goes;
  // Finaliser does that.
  explicit TPontSkin(TApplicationKZ& Application) : FApplication(Application) {}
  TVMbsSkinData* SkinDataParIndex(uint8_t Numero) override { return FApplication.SkinDataParIndex(Numero); }
  TVMbsSkinData* SkinDataPrincipale() override { return FApplication.SkinDataPrincipale(); }
  std::string Titre() override { return FApplication.Titre(); }
  // Adapts the application's output parameter to a returned string, which is empty when the help
  // box has no readable title.
  std::string TitreDepuisRessource(const std::string& NomRessource) override {
    std::string Titre;
    FApplication.TitreDepuisRessource(NomRessource, Titre);
    return Titre;
  }
  // The interface returns nothing, so the modal result of the help box is dropped here.
  void AfficherTexte(const std::string& IdentifiantAide) override { (void)FApplication.AfficherTexte(IdentifiantAide); }

 private:
  TApplicationKZ& FApplication;
};

KZ_IMPLEMENTER_CLASSE(TApplicationKZ)

TApplicationKZ::TApplicationKZ() {
  // The array must have room for every named scheme, since std::copy does not check the
  // destination's size.
  const auto& Nommes = JeuxCouleursNommes();
  std::copy(Nommes.begin(), Nommes.end(), FJeuxCouleurs.begin());
  for (const TJeuxCouleurs& J : FJeuxCouleurs) FListeJeuxCouleurs.emplace_back(J.Nom, J);
  // Sorted by name without regard to case. The sort is stable, so names that differ only by case
  // keep the table's order, and JeuCouleursParNom, which stops at the first match, finds the
  // earlier one.
  std::stable_sort(FListeJeuxCouleurs.begin(), FListeJeuxCouleurs.end(),
                   [](const auto& A, const auto& B) { return LowerCase(A.first) < LowerCase(B.first); });
}

// Covers an application destroyed without Finaliser; after Finaliser the pointer is already null,
// so nothing is freed twice.
TApplicationKZ::~TApplicationKZ() { kz::Free(FDefinitionImpression); }

// The order matters: title first, then the skinned handlers, then the base level, then the skins
// and whatever takes a skin at creation. A step moved ahead of CreerSkins would not receive the
// principal skin.
void TApplicationKZ::Initialiser() {
  // The version the server answers to its peers comes from this hook, for the program's life.
  DefinirCrochetVersion(RemplirIdentiteProduit);
  RemplirIdentiteProduit(VersionProduit());
  std::string Titre;
  // One version part, no kind, with the name: the window title becomes "KALZANE 2008".
  FormaterTitreProduit(VersionProduit(), 1, false, Titre, 0, true);
  SetTitre(Titre);
  // Without a display (service mode, a machine without one) nothing of the user interface is made.
  FInterfaceInstallee = ::kz::Application() != nullptr;
  if (FInterfaceInstallee) {
    // Every box and wait screen from here on is skinned, the missing skin file's box included (it
    // then takes the built-in look).
    InstallerMessagesSkines();
    // Made before the base level starts but connected to the application's hint event only in
    // InstallerBulles, once the skins exist.
    FGestionnaireBulles.reset(Create<THintManager>());
  }
  TApplicationCommuneVelmora::Initialiser();
  // Tests the flag recorded above instead of asking for the application again, so both display
  // steps of the start follow the same decision.
  if (FInterfaceInstallee) {
    for (const std::string& Nom : ImagesVarianteDaltonien())
      EnregistrerVarianteDaltonien(&TVMPngObject::StaticClass(), Nom);
    EnregistrerTraitementsImages();
    // The boxes ask the application for its title from the first one on (the missing skin file's).
    FPontSkin = std::make_unique<TPontSkin>(*this);
    // The previous provider is kept so that Finaliser can put it back.
    FApplicationSkinPrecedente = DefinirApplicationSkin(FPontSkin.get());
    CreerSkins();
    InstallerBulles();
    // Comes after CreerSkins because the window takes the principal skin at creation. Without a
    // display the pointer stays null, and ChargerAvecPatience then loads without showing progress.
    FPatienceChargement = Create<TVMSkinPatience>(::kz::Application(), TexteTraduit("SupFichierChargementEnCours"),
                                                  OptionPatience(VMPOPourcentageProgression), SkinDataPrincipale());
  }
  // Runs with or without a display: the first call creates the print definition, so headless runs
  // have one too.
  DefinitionImpressionCourante()->Initialiser();
  PreparerSourceAleatoire();
}

void TApplicationKZ::PreparerSourceAleatoire() { AttendreSourceAleatoire(); }

// Saves each global handler before replacing it. The replacements capture this, so they must not
// stay installed after the application is gone.
void TApplicationKZ::InstallerMessagesSkines() {
  // A second call must do nothing: it would save the skinned handlers as the previous ones, and
  // Finaliser would then restore those instead of the plain ones.
  if (FGestionnairesSkinesInstalles) return;
  FAfficherMessagePrecedent = DefinirGestionnaireAfficherMessage(AfficherMessageSkine);
  FAfficherMessageAvecDelaiPrecedent = DefinirGestionnaireAfficherMessageAvecDelai(AfficherMessageAvecDelaiSkine);
  FExecuterAvecPatiencePrecedent = GestionnaireExecuterAvecPatience();
  // Asks for the principal skin at each call instead of capturing it, since this is installed
  // before the skins are built and ConstruireSkin may replace them later.
  GestionnaireExecuterAvecPatience() = [this](const std::string& Texte, const std::function<void()>& Methode) {
    ExecuterAvecPatienceSkin(Texte, Methode, SkinDataPrincipale());
  };
  // The whole set is copied before its fields are overwritten, so one assignment in Finaliser
  // restores everything.
  FGestionnairesPatiencePrecedents = GestionnairesPatience();
  TGestionnairesPatience& G = GestionnairesPatience();
  G.Procedure = GestionnaireExecuterAvecPatience();
  // The variants with the same signature share one handler, so a change to the wait behaviour
  // above reaches all of them.
  G.Procedure2 = G.Procedure;
  G.Methode = G.Procedure;
  G.ProcedureValeur = [this](const std::string& Texte, const std::function<void(TObject*)>& Code, TObject* Valeur) {
    AttendreAvecPatienceValeur(Texte, Code, Valeur, SkinDataPrincipale());
  };
  G.MethodeArgument = [this](const std::string& Texte, const std::function<void(TObject*)>& Code, TObject* A) {
    AttendreAvecPatienceMethodeArgument(Texte, Code, A, SkinDataPrincipale());
  };
  G.Choix = [this](const std::string& Texte, const std::function<void()>& Code, bool JaugeFinie,
                   bool AvecInterruption) {
    AttendreAvecPatienceChoix(Texte, Code, JaugeFinie, AvecInterruption, SkinDataPrincipale());
  };
  G.CompteProcedure = [this](const std::string& Texte, const std::function<void()>& Code, uint32_t Nombre) {
    AttendreAvecPatienceCompte(Texte, Code, Nombre, SkinDataPrincipale());
  };
  G.CompteMethode = G.CompteProcedure;
  // Tells Finaliser that there are saved handlers to restore.
  FGestionnairesSkinesInstalles = true;
}

// Undoes Initialiser with users released before what they use: the bridge, the hint event, the
// handlers and the loading window go before the skins, and the base level comes last.
void TApplicationKZ::Finaliser() {
  if (FControleurActivite) FControleurActivite->DefinirDelai(0);
  if (FPontSkin) {
    // The bridge is withdrawn before it is destroyed, so that no control can call through a dead
    // object.
    DefinirApplicationSkin(FApplicationSkinPrecedente);
    FApplicationSkinPrecedente = nullptr;
    FPontSkin.reset();
  }
  // The event's lambda holds a raw pointer to the hint manager. It must be cleared before the
  // manager is freed further down, or the next hint would call a freed object.
  if (TApplication* A = ::kz::Application(); A && FGestionnaireBulles) {
    A->CancelHint();
    A->OnShowHint = nullptr;
  }
  // The plain boxes and wait window again before the skins go.
  if (FGestionnairesSkinesInstalles) {
    DefinirGestionnaireAfficherMessage(std::move(FAfficherMessagePrecedent));
    DefinirGestionnaireAfficherMessageAvecDelai(std::move(FAfficherMessageAvecDelaiPrecedent));
    GestionnaireExecuterAvecPatience() = std::move(FExecuterAvecPatiencePrecedent);
    GestionnairesPatience() = std::move(FGestionnairesPatiencePrecedents);
    // The saved members were moved from; they are reset to a known empty state so that a later
    // installation starts afresh.
    FGestionnairesPatiencePrecedents = {};
    FAfficherMessagePrecedent = nullptr;
    FAfficherMessageAvecDelaiPrecedent = nullptr;
    FExecuterAvecPatiencePrecedent = nullptr;
    FGestionnairesSkinesInstalles = false;
  }
  // Freed before the skins because it was created with the principal one.
  FreeAndNil(FPatienceChargement);
  // The skinned controls forget a skin data that goes: the forms may outlive the skins.
  FSkins.clear();
  FGestionnaireBulles.reset();
  FreeAndNil(FDefinitionImpression);
  FTraitementsImages.clear();
  // From here AfficherCompteRendu falls back to the base level and AfficherTexte returns 0.
  FInterfaceInstallee = false;
  TApplicationCommuneVelmora::Finaliser();
}

// Builds one treatment per row of TraitementsTexte. The letters are translated here, once, so a
// later change of language needs another call.
void TApplicationKZ::EnregistrerTraitementsImages() {
  // Emptied first so that a repeated call replaces the treatments instead of adding duplicates,
  // which TraitementImage would never reach.
  FTraitementsImages.clear();
  for (const TDefinitionTraitementTexte& D : TraitementsTexte()) {
    // The key is the picture class's name, "-#" and the row's name, so the CoursFixe row gets a
    // key ending in "-#CoursFixe". TraitementImage expects this complete key.
    const std::string Cle = Format("%s-#%s", {TVMPngObject::StaticClass().ClassName(), std::string(D.Nom)});
    FTraitementsImages.emplace_back(Cle, TPtr<TTraitementImage>(Create<TTraitementImageEcriture>(
                                             &TVMPngObject::StaticClass(), D.Image, ChaineTraduiteApplication(D.Cle),
                                             "Arial", D.Taille, D.Couleur, Styles({fsBold}))));
  }
}

// Compares the key exactly, case included, and returns null when it is unknown. The treatment
// stays owned by the list, so the pointer dies with Finaliser or a new registration.
TTraitementImage* TApplicationKZ::TraitementImage(const std::string& Cle) const {
  for (const auto& [Nom, Traitement] : FTraitementsImages)
    if (Nom == Cle) return Traitement.get();
  return nullptr;
}

bool TApplicationKZ::TrouverFichierSkin(std::string& Chemin) { return VerifierFichierSkin(Chemin); }

// Builds the four skins whatever becomes of the file: when it is missing or unreadable, each still
// gets its bitmaps and colour scheme.
void TApplicationKZ::CreerSkins() {
  // The file is looked for and read once for the four skins: a missing one is reported once.
  std::string Chemin;
  std::optional<std::vector<uint8_t>> Octets;
  if (TrouverFichierSkin(Chemin)) {
    TOuEchec<std::vector<uint8_t>> Lu = LireFichierSkin(Chemin);
    if (Lu) {
      // Moves the bytes out of the result to avoid copying the whole file.
      Octets = std::move(Lu).Valeur();
    } else {
      // Something that is not a file it reads (a FIFO, a folder, a link that leads nowhere): named with
      // what it is, in the log and to whoever sees the desktop, as a missing file is.
      const std::string Texte = "Apparence par défaut : " + Lu.Echec().Message + ".";
      Journaliser(NJ_Avertissement, Texte);
      if (MessagesVisibles()) AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK);
    }
  }
  // The four skins share the same bytes; a null pointer tells ConstruireSkin that there is no
  // file.
  for (int32_t Numero = 0; Numero < 4; ++Numero) ConstruireSkin(Numero, Octets ? &*Octets : nullptr);
}

// Builds or rebuilds one skin. Numero must not be negative. The new skin is stored only once
// complete, so a failure on the way leaves the slot null and not half filled.
void TApplicationKZ::ConstruireSkin(int32_t Numero, const std::vector<uint8_t>* Fichier) {
  // Grows the list up to the wanted slot: asking for skin 2 on an empty list makes three entries,
  // with 0 and 1 null.
  if (static_cast<int32_t>(FSkins.size()) <= Numero) FSkins.resize(static_cast<size_t>(Numero) + 1);
  // The old skin goes before the new one is built, so SkinDataParIndex returns null for this
  // number meanwhile.
  FSkins[static_cast<size_t>(Numero)].reset();
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  if (Fichier) {
    // A refused file leaves the skin empty: the controls draw their built-in look.
    const TOuEchec<> Charge = Skin->ChargerOctets(std::span(Fichier->data(), Fichier->size()));
    // All four skins read the same bytes and meet the same refusal, so only skin 0 logs it.
    if (!Charge && Numero == 0) Journaliser(NJ_Avertissement, "Fichier de skin refusé : " + Charge.Echec().Message);
  }
  for (const std::string& Nom : BitmapsSkin(Numero))
    Skin->AjouterBitmap(ChargerGraphiqueRessource<TBitmap>(Nom), Nom, nullptr, false);
  // The pictures are drawn in "Olive": that is recorded first, so that every later scheme recolours
  // from the colours they really have.
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  TJeuxCouleurs Principal;
  // A virtual call: a derived application's choice, such as the controller's, applies here. All
  // four skins receive the principal scheme, and a derived level recolours any that must differ
  // afterwards.
  JeuxCouleursPrincipal(Principal);
  Skin->SetSkinJeuxCouleurs(Principal);
  FSkins[static_cast<size_t>(Numero)] = std::move(Skin);
}

// Creates the manager only if Initialiser has not already done so, sets its hint window classes,
// then routes the application's hint event to it.
void TApplicationKZ::InstallerBulles() {
  if (!FGestionnaireBulles) FGestionnaireBulles.reset(Create<THintManager>());
  FGestionnaireBulles->SetClasseParDefaut(&TVMHintBulle::StaticClass());
  // The grid lists show their cells' hints in the white rounded box.
  FGestionnaireBulles->ClassesParClasse().Associer(&TZelStringList::StaticClass(), &TVMHintArrondiBlanc::StaticClass());
  if (TApplication* A = ::kz::Application()) {
    // Captures the manager's raw pointer, which is valid because Finaliser clears this event
    // before freeing the manager.
    THintManager* Gestionnaire = FGestionnaireBulles.get();
    A->OnShowHint = [Gestionnaire](std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
      Gestionnaire->SurAfficherBulle(HintStr, CanShow, HintInfo);
    };
  }
}

namespace {

// Looks a scheme up by its first colour alone and takes the first match. A colour that no named
// scheme has gives the default scheme, so callers need no failure path.
const TJeuxCouleurs& JeuDePremiereCouleur(TColor Couleur) {
  for (const TJeuxCouleurs& J : JeuxCouleursNommes())
    if (J.Couleur1 == Couleur) return J;
  return JeuCouleursDefaut();
}

}  // namespace

void TApplicationKZ::JeuxCouleursPrincipal(TJeuxCouleurs& Jeux) { Jeux = JeuDePremiereCouleur(0xE5FFFE); }
void TApplicationKZ::JeuxCouleursSecondaire(TJeuxCouleurs& Jeux) { Jeux = JeuDePremiereCouleur(0xF2F2F2); }
// Goes through the secondary scheme instead of naming a colour, so the two stay equal unless this
// method is changed.
void TApplicationKZ::JeuxCouleursTertiaire(TJeuxCouleurs& Jeux) { JeuxCouleursSecondaire(Jeux); }

TVMbsSkinData* TApplicationKZ::SkinDataParIndex(uint8_t Numero) const {
  // The top bit is ignored, so 0x81 and 1 both reach skin 1. A number past the list, or a slot not
  // built, gives null, which callers must test.
  const size_t Position = Numero & 0x7F;
  return Position < FSkins.size() ? FSkins[Position].get() : nullptr;
}

void TApplicationKZ::CopierJeuxCouleursSkin(uint8_t Numero, TJeuxCouleurs& Jeux) const {
  const TVMbsSkinData* Skin = SkinDataParIndex(Numero);
  // Without a skin the caller's scheme is overwritten with a default-constructed one, not left as
  // it was.
  Jeux = Skin ? Skin->SkinJeuxCouleurs() : TJeuxCouleurs();
}

// The bitmap still belongs to the skin, so the caller must neither free it nor keep it after the
// skin is rebuilt.
TBitmap* TApplicationKZ::GraphiqueSkin(const std::string& NomImage, uint8_t NumeroSkin) const {
  const TVMbsSkinData* Skin = SkinDataParIndex(NumeroSkin);
  return Skin ? Skin->TrouverBitmap(NomImage) : nullptr;
}

void TApplicationKZ::DonnerSkinPrincipale(TComponent* Fiche) const {
  // A form that does not implement ISkinnable is left alone.
  if (auto* Skinnable = Supports<ISkinnable>(Fiche)) Skinnable->SetVMSkinData(SkinDataPrincipale());
}

// Ignores case and returns null for an unknown name. The scheme pointed to lives in the
// application's own list.
const TJeuxCouleurs* TApplicationKZ::JeuCouleursParNom(const std::string& Nom) const {
  for (const auto& [Cle, Jeu] : FListeJeuxCouleurs)
    if (LowerCase(Cle) == LowerCase(Nom)) return &Jeu;
  return nullptr;
}

// Takes ownership of the watcher and frees the one it replaces; null simply drops the current one.
void TApplicationKZ::SetControleurActivite(TControleurActiviteUtilisateur* Controleur) {
  // Passing the watcher already held must change nothing, because the reset would free the very
  // object it is meant to keep.
  if (Controleur == FControleurActivite.get()) return;
  FControleurActivite.reset(Controleur);
}

void TApplicationKZ::TitreDepuisRessource(const std::string& NomRessource, std::string& Titre) {
  Titre.clear();
  // A missing or unreadable help box has no title (its help button no hint). Reading one raises only
  // when memory fails: the hint is then left out and the log says why; a hint is not worth stopping
  // the window that asked for it.
  try {
    std::string Octets;
    if (!LireRessource(FindResourceHInstance(HInstance()), "DFM", NomRessource, Octets)) return;
    TPtr<TEtatTraductionEditeur> Etat(TEtatTraductionEditeur::DepuisFlux(Octets));
    if (Etat) Titre = Etat->Titre;
  } catch (const std::exception& E) {
    // The failure may come after part of the title was assigned, so it is emptied again: the
    // caller sees either a whole title or none.
    Titre.clear();
    Journaliser(NJ_Avertissement, "Titre de l'aide " + NomRessource + " illisible : " + E.what());
  }
}

// Without a display the base level handles the report. Otherwise a window is shown first and the
// text added once it has had time to appear; the smart pointer frees the window even if a step
// raises.
void TApplicationKZ::AfficherCompteRendu(const std::string& TitreCompteRendu, const std::string& Texte) {
  if (!FInterfaceInstallee) {
    TApplicationCommuneVelmora::AfficherCompteRendu(TitreCompteRendu, Texte);
    return;
  }
  TPtr<TFichePatience> Fiche(CreerFichePatience(nullptr, Titre(), TitreCompteRendu, false, false, true, false));
  Fiche->Show();
  AttendreAffichage(Fiche.get(), DelaiAffichagePatience);
  Fiche->AjouterTrace(Texte + "\r\n");
  Fiche->AttendreFin();
  Fiche->Hide();
}

// Returns the modal result of the button clicked, or 0 when the identifier is empty, there is no
// display, the box cannot be loaded or an exception occurs.
int32_t TApplicationKZ::AfficherTexte(const std::string& IdentifiantAide) {
  if (IdentifiantAide.empty() || !FInterfaceInstallee) return 0;
  try {
    TPtr<TVMTraductionEditeur> Editeur(Create<TVMTraductionEditeur>(::kz::Application(), true, SkinDataPrincipale()));
    if (Editeur->ChargerRessourceFiche(IdentifiantAide) && Editeur->Boite()) {
      Editeur->Boite()->Afficher(true);
      // The clicked button is read while the editor still exists, since the box is reached through
      // it and the editor is freed on return.
      return ResultatModal(Editeur->Boite()->BoutonClique());
    }
  } catch (...) {
    // The exception is handled here and not passed on, so a help box that fails does not interrupt
    // the control that asked for it.
    GererException();
  }
  return 0;
}

// Runs Charger and returns its result, showing a percentage only for loads of at least
// TailleChargementAvecPatience. The progress callback refers to local variables, so Charger must
// not keep it after returning.
bool TApplicationKZ::ChargerAvecPatience(int64_t Taille, const TChargement& Charger) {
  TVMSkinPatience* P = FPatienceChargement;
  // Charger receives an empty callback here and must test it before reporting progress.
  if (!P || Taille < TailleChargementAvecPatience) return Charger({});
  P->SetValeurMin(0);
  P->SetValeurMax(100);
  P->SetValeur(0);
  P->Afficher();
  // Hides the window on every way out, including an exception from Charger.
  const TALaSortie Fin([P] { P->Masquer(); });
  // Starts at 0 to match the value just set, so a first report of 0 % causes no repaint.
  uint32_t Affiche = 0;
  return Charger([P, &Affiche](int64_t Fait, int64_t Total) {
    // 50 of 200 gives 25. The clamp keeps a count beyond the total at 100, and a total of zero or
    // less counts as finished, which also avoids dividing by zero.
    const auto Pourcentage = static_cast<uint32_t>(Total > 0 ? std::clamp<int64_t>(Fait * 100 / Total, 0, 100) : 100);
    // Repaints only when the whole percentage changes, so frequent reports do not slow the load.
    if (Pourcentage == Affiche) return;
    Affiche = Pourcentage;
    P->SetValeur(Pourcentage);
    P->Repaint();
  });
}

// The class that DefinitionImpressionCourante instantiates; any replacement must derive from
// TDefinitionImpression or that call raises.
TClassRef TApplicationKZ::ClasseDefinitionImpression() { return &TDefinitionImpression::StaticClass(); }

// Creates the definition on first use and keeps it. The application owns it and frees it in
// Finaliser, after which another call would create a new one.
TDefinitionImpression* TApplicationKZ::DefinitionImpressionCourante() {
  if (!FDefinitionImpression) {
    TObject* Objet = ClasseDefinitionImpression()->Create();
    FDefinitionImpression = dynamic_cast<TDefinitionImpression*>(Objet);
    if (!FDefinitionImpression) {
      // An object of an unrelated class is freed before raising, so it does not leak. The member
      // stays null, and the next call tries again.
      kz::Free(Objet);
      throw EInvalidCast("Invalid class typecast");
    }
  }
  return FDefinitionImpression;
}

TApplicationKZ* ApplicationKZCourante() { return ApplicationCouranteDe<TApplicationKZ>(); }

// Lets code without an application at hand reach a skin. The class is checked before the static
// cast, so with no application, or one of another kind, the result is null.
TVMbsSkinData* SkinApplication(uint8_t Numero) {
  TApplicationVelmora* A = ApplicationCourante();
  return A && A->InheritsFrom(TApplicationKZ::StaticClass()) ? static_cast<TApplicationKZ*>(A)->SkinDataParIndex(Numero)
                                                             : nullptr;
}

}  // namespace kz
