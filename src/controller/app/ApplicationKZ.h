#pragma once
// TApplicationKZ: the product's application level: its identity and titles, the print definition, and
// the hint texts read from the help resources.
//
// The product identity is the program-wide version record (VersionProduit), filled by the identity hook
// RemplirIdentiteProduit, which Initialiser installs for the program's life as the version that the
// server answers to its peers.
//
// The user-interface services live here too: the 21 colour schemes (copied at construction), the four
// skin data objects of fixed positions 0 to 3 and the scheme each is shown in, the hint manager, the
// text image treatments, the application's icon and the activity watcher. They are made by Initialiser
// only when the program runs with a display (Application() exists): service mode and a machine without
// a display never read the skin file nor make a window.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/app/ApplicationCommuneVelmora.h"
#include "controller/app/ControleurActiviteUtilisateur.h"
#include "controller/app/Patience.h"
#include "framework/ObjetInterfacable.h"
#include "framework/Version.h"
#include "platform/gui/Forms.h"
#include "platform/os/ServiceMessages.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMHint.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

// The program-wide version record: empty until the identity hook fills it.
TypeVersion& VersionProduit();
// The product's identity hook: the name "KALZANE" and the parts 6, 0, 7, 2.
void RemplirIdentiteProduit(TypeVersion& Version);

// A product title. Titre := the record's name when AvecNom, else empty. With AvecGenre, Genre (0
// counts as 2) adds a translated word: 1 name " " SupConstMonoposte1 " "; 2 SupVersionControleur " "
// name " "; 3 SupVersionServeur ...; 4 SupVersionClient ...; 5 name SupVersionNet " "; 6
// SupVersionServiceWeb " " name " "; other values nothing. Without AvecGenre: name " ". Then up to
// NombreParties parts: the first is "2006", "2007", "2008" for 4, 5, 6, else its number, in which case a
// NombreParties of 1 counts as 2; the second follows "." when the first is below 4, else " - "; the
// third and fourth follow ".".
void FormaterTitreProduit(const TypeVersion& Version, int32_t NombreParties, bool AvecGenre, std::string& Titre,
                          uint8_t Genre, bool AvecNom);

// The named bitmaps each skin adds to its skin data, in the order added (BITMAP resources drawn in
// "Olive").
const std::vector<std::string>& BitmapsSkin(int32_t Numero);
// The PNG resources that have a colour-blind variant.
const std::vector<std::string>& ImagesVarianteDaltonien();

// A text written in bold Arial across a PNG resource: the treatment's key is "TVMPngObject-#" + Nom.
struct TDefinitionTraitementTexte {
  const char* Nom;
  const char* Cle;  // the translation key of the text
  int32_t Taille;   // points
  TColor Couleur;
  const char* Image;  // the PNG resource written on
};
const std::vector<TDefinitionTraitementTexte>& TraitementsTexte();

class TApplicationKZ : public TApplicationCommuneVelmora {
  KZ_CLASSE(TApplicationKZ, TApplicationCommuneVelmora)
 public:
  // Copies the 21 colour schemes and sorts them by name (ListeJeuxCouleurs).
  TApplicationKZ();
  ~TApplicationKZ() override;

  // Installs the identity hook and fills the version record; Titre := the product title (one part,
  // with the name). With a display: the skinned message boxes (AfficherMessageSkine,
  // AfficherMessageAvecDelaiSkine) and the skinned wait screen on skin 1 (ExecuterAvecPatienceSkin)
  // in place of the plain ones, the skinned wait routines in the other wait hooks, the hint manager, the common
  // level's Initialiser, the colour-blind variants, the text treatments, CreerSkins, InstallerBulles,
  // the skinned controls' hook to this application, the application's icon "IconeKZControleur", and
  // skin 0 in JeuxCouleursPrincipal, skin 1 in JeuxCouleursSecondaire. Then the print definition.
  void Initialiser() override;
  // Frees the skins, the hint manager, the print definition and the treatments, gives back what
  // Initialiser replaced (the message and wait handlers it found included), stops the activity watcher, then the lower
  // levels' Finaliser.
  void Finaliser() override;

  // The hint text of a help identifier: the title of the help box stored as resource NomRessource of
  // type "DFM" in the module holding the program's resources; empty when there is none.
  void TitreDepuisRessource(const std::string& NomRessource, std::string& Titre) override;
  // With the user interface: a wait form titled with the application's Titre shows TitreCompteRendu
  // as its text and Texte (with CR LF) in its trace, without gauge, and waits, on screen, until the
  // user closes it with its button; then it is hidden and freed. Without: the lower level's (the log).
  void AfficherCompteRendu(const std::string& TitreCompteRendu, const std::string& Texte) override;
  // With the user interface, the help box stored under IdentifiantAide (TVMTraductionEditeur, type
  // "DFM") rebuilt on skin 1, shown at once and waited for: the modal result of the button that closed
  // it. 0 and nothing shown for an empty identifier, one without a stored box, or without the user
  // interface; an exception goes to the log, never to the caller.
  int32_t AfficherTexte(const std::string& IdentifiantAide) override;

  // --- The standing wait screen of loads: made by Initialiser with the user interface (skin 1, the
  // text "SupFichierChargementEnCours", the progress shown as a percentage), freed by Finaliser; null
  // without the interface.
  TVMSkinPatience* PatienceChargement() const { return FPatienceChargement; }
  // The size in bytes from which a file's load shows it.
  static constexpr int64_t TailleChargementAvecPatience = 512 * 1024;
  using TChargement = std::function<bool(const std::function<void(int64_t Fait, int64_t Total)>& Progression)>;
  // Runs Charger and answers what it answers. With the standing wait screen and a file of Taille bytes
  // at least TailleChargementAvecPatience, the screen shows meanwhile the percentage Charger reports
  // (painted at each change: the loop does not turn during a load) and goes afterwards, whatever
  // Charger does; otherwise what Charger reports goes nowhere.
  bool ChargerAvecPatience(int64_t Taille, const TChargement& Charger);

  // The class of the print definition: TDefinitionImpression.
  virtual TClassRef ClasseDefinitionImpression();
  // The print definition, made on first use from ClasseDefinitionImpression; owned.
  TDefinitionImpression* DefinitionImpressionCourante();

  // --- Skins and colour schemes.
  // Builds the four skin data objects: the skin file is looked for once (a missing one is reported
  // once) and read once (one it does not read, such as a FIFO, a folder or a link that leads nowhere,
  // is named with what it is in the log and in a box); each skin is made from it (or empty: the
  // built-in look), gets its named bitmaps, is told first that they are drawn in "Olive", then takes
  // JeuxCouleursPrincipal, and goes to its position (replacing and freeing what was there).
  virtual void CreerSkins();
  // The hint manager's default window is the balloon; the grid lists get the white rounded box; the
  // application's show-hint event goes to the manager.
  virtual void InstallerBulles();
  // The scheme whose first colour is 0xE5FFFE ("Olive"); the controller's own is another.
  virtual void JeuxCouleursPrincipal(TJeuxCouleurs& Jeux);
  // The grey scheme whose first colour is 0xF2F2F2 ("Souris").
  virtual void JeuxCouleursSecondaire(TJeuxCouleurs& Jeux);
  virtual void JeuxCouleursTertiaire(TJeuxCouleurs& Jeux);

  // The skin at position Numero AND 0x7F, null beyond the list or where none was made.
  TVMbsSkinData* SkinDataParIndex(uint8_t Numero) const;
  // Skin 1, which the skinned controls take by default.
  TVMbsSkinData* SkinDataPrincipale() const { return SkinDataParIndex(1); }
  // The scheme skin Numero is shown in (all zero when there is no such skin).
  void CopierJeuxCouleursSkin(uint8_t Numero, TJeuxCouleurs& Jeux) const;
  // The named bitmap of skin NumeroSkin (owned by the skin), null when the skin or the name is unknown.
  TBitmap* GraphiqueSkin(const std::string& NomImage, uint8_t NumeroSkin) const;
  int32_t NombreSkins() const { return static_cast<int32_t>(FSkins.size()); }
  // A form of class T owned by the platform's application, given skin 1 when it is skinnable.
  template <class T>
  T* CreerFicheSkinee() {
    T* Fiche = ::kz::Application()->CreateForm<T>();
    DonnerSkinPrincipale(Fiche);
    return Fiche;
  }
  void DonnerSkinPrincipale(TComponent* Fiche) const;

  // The 21 schemes in their order, and by name (sorted, ASCII case ignored).
  const std::array<TJeuxCouleurs, 21>& JeuxCouleurs() const { return FJeuxCouleurs; }
  const std::vector<std::pair<std::string, TJeuxCouleurs>>& ListeJeuxCouleurs() const { return FListeJeuxCouleurs; }
  // The scheme of that name (ASCII case ignored), null when none.
  const TJeuxCouleurs* JeuCouleursParNom(const std::string& Nom) const;

  THintManager* GestionnaireBulles() const { return FGestionnaireBulles.get(); }
  // The text image treatment registered under Cle ("TVMPngObject-#CoursFixe"), null when none.
  TTraitementImage* TraitementImage(const std::string& Cle) const;
  int32_t NombreTraitementsImages() const { return static_cast<int32_t>(FTraitementsImages.size()); }

  // The activity watcher (owned; a new one replaces and frees the old one).
  TControleurActiviteUtilisateur* ControleurActivite() const { return FControleurActivite.get(); }
  void SetControleurActivite(TControleurActiviteUtilisateur* Controleur);

 protected:
  // Where the skin file is found: VerifierFichierSkin (FichierSkin.h). False: none, already reported.
  virtual bool TrouverFichierSkin(std::string& Chemin);
  // The skinned message boxes and wait screen in place of the handlers installed, which Finaliser
  // gives back.
  virtual void InstallerMessagesSkines();
  // The last piece of Initialiser: the system's random source, from which every challenge, session
  // key and fresh identifier is drawn, is ready (AttendreSourceAleatoire). It needs no seed: the
  // system seeds it, where a seed from the clock would make the draws guessable. Raises EOSError when
  // the system has none, so that the start stops with the reason rather than a peer's identification.
  virtual void PreparerSourceAleatoire();

 private:
  class TPontSkin;
  void ConstruireSkin(int32_t Numero, const std::vector<uint8_t>* Fichier);
  void EnregistrerTraitementsImages();

  TDefinitionImpression* FDefinitionImpression = nullptr;
  TVMSkinPatience* FPatienceChargement = nullptr;
  std::array<TJeuxCouleurs, 21> FJeuxCouleurs;
  std::vector<std::pair<std::string, TJeuxCouleurs>> FListeJeuxCouleurs;
  std::vector<TPtr<TVMbsSkinData>> FSkins;
  TPtr<THintManager> FGestionnaireBulles;
  std::vector<std::pair<std::string, TPtr<TTraitementImage>>> FTraitementsImages;
  TPtr<TControleurActiviteUtilisateur> FControleurActivite;
  std::unique_ptr<TPontSkin> FPontSkin;
  IApplicationSkin* FApplicationSkinPrecedente = nullptr;
  bool FInterfaceInstallee = false;
  // The handlers the skinned ones replaced, given back by Finaliser.
  bool FGestionnairesSkinesInstalles = false;
  TGestionnaireAfficherMessage FAfficherMessagePrecedent;
  TGestionnaireAfficherMessageAvecDelai FAfficherMessageAvecDelaiPrecedent;
  TGestionnaireExecuterAvecPatience FExecuterAvecPatiencePrecedent;
  TGestionnairesPatience FGestionnairesPatiencePrecedents;
};

// The current application as TApplicationKZ (EInvalidCast otherwise).
TApplicationKZ* ApplicationKZCourante();
// The skin Numero of the current application when it has skins (a TApplicationKZ), else null.
TVMbsSkinData* SkinApplication(uint8_t Numero);

}  // namespace kz
