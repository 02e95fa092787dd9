#pragma once
// The server profiles screen (TFrameListeProfilsServeur, tab "PLANGS" of the main window): one row per
// server profile (a data server of the suite and its timetable base) with its state picture, name,
// base, post, administrators and TCP port, and below the list the details of the data server
// connected for the selected profile. An administrator of a profile (the supervisor administers
// them all) renames it, changes its TCP port, dissociates its post and chooses its administrators;
// the screen creates and deletes no profile.
//
// Every edit goes through the directory's routines (network/users/Utilisateur.h), which save it and
// tell every subscriber; the main window then calls Actualiser. The port is typed in place
// (VclSaisiePort.h) and kept as its number; two profiles never share a port, whatever texts name it
// ("ftp" and "21", "050000" and "50000"), nor a name. Refusals are information boxes and change
// nothing.
//
// The operator is the user current in the directory when the screen is made (the main window makes
// the logged-in user current before it creates a screen); every permission is that user's.
//
// The list draws its rows from the screen's model (ModeleEcran.h), rebuilt by Actualiser; hints and
// edits take the row's profile by identifier and read it as the directory holds it.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ModeleEcran.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

// ---- What the rows show, from a profile record (pure).

// The state of a profile's base: 0 not loaded, 1 loaded, 2 loaded and published.
int32_t EtatProfilServeur(const TypeProfilServeur& Profil);
// The state picture's resource name ("PlanningNonCharge", "PlanningCharge", "PlanningPublie").
const char* ImageEtatProfilServeur(int32_t Etat);
// The state's hint text.
std::string TexteEtatProfilServeur(int32_t Etat);
// "machine (a.b.c.d)" when the post's address is not zero, else empty.
std::string TextePosteProfilServeur(const TypeProfilServeur& Profil);
// The file name part of the base path (after the last "\" or "/").
std::string NomBaseProfilServeur(const TypeProfilServeur& Profil);

// The columns, by their internal names "00" to "05".
enum TypeColonneProfils : int32_t { CP_Etat, CP_Nom, CP_Base, CP_Poste, CP_Administrateurs, CP_PortTcp, CP_Nombre };
// Whether a cell cannot be edited for the base's state (it then takes the list's creation colour):
// published, every cell but the administrators; loaded, every cell but name, administrators and port;
// not loaded, the base and the post.
bool CelluleFigee(int32_t Etat, TypeColonneProfils Colonne);

// ---- What the directory says (the directory's current records are kept).

// The codes, joined by ", ", of every user but the supervisor who administers the profile, in the
// users' identifier order.
std::string TexteAdministrateursProfil(uint32_t IdentProfilServeur);
// Whether the user of that identifier administers the profile (the supervisor administers all).
bool OperateurAdministre(uint32_t IdentOperateur, uint32_t IdentProfilServeur);
// The profile other than IdentProfilServeur whose TCP port names Port (0 when none).
uint32_t ProfilDuPort(int32_t Port, uint32_t IdentProfilServeur);

// ---- The connected data server of a profile, as the server component knows it.
struct TInfosServeurDonnees {
  TDateTime HeureConnexion = 0;
  std::string AdresseDistante;  // "a.b.c.d:port"
  std::string TitreVersion;     // the product title of its version
};
// Answers whether a data server is connected for that profile, and its details. The application
// installs it (the server component lives above this layer); none: no details are ever shown.
using TChercheServeurDonnees = std::function<bool(uint32_t IdentProfilServeur, TInfosServeurDonnees& Infos)>;
// Installs the search and answers the one it replaces.
TChercheServeurDonnees DefinirChercheServeurDonnees(TChercheServeurDonnees Recherche);

// A row of the list: what it shows of a server profile, as read from the directory.
struct TLigneProfilServeur {
  uint32_t Ident = 0;
  int32_t Etat = 0;
  bool Administre = false;  // by the operator
  std::string Nom;
  std::string NomBase;
  std::string Poste;
  std::string Administrateurs;
  std::string PortTcp;
};

class TFrameListeProfilsServeur : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFrameListeProfilsServeur, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFrameListeProfilsServeur(TComponent* Owner);
  bool InitialiserDepuisRessource() override;

  // Row count := the number of server profiles; the details panel follows.
  void Actualiser() override;

  TVMSkinListe* ListeProfils() const { return FListe; }
  TLabel* Label1() const { return FLabel1; }
  TVMSkinPanel* ZelPanelInfos() const { return FPanelInfos; }
  TLabel* LabelServeurSelectionne() const { return FLabelServeurSelectionne; }
  TLabel* LabelVersionApplication() const { return FLabelVersion; }
  TLabel* LabelAdresseHote() const { return FLabelAdresse; }
  TLabel* LabelHeureConnexion() const { return FLabelHeure; }
  uint32_t OperateurCourant() const { return FOperateur; }

  const TModeleEcran<TLigneProfilServeur>& Modele() const { return FModele; }
  // The profile of a data row (1 up); 0 when there is none.
  uint32_t ProfilDeLigne(int32_t Ligne) const;
  // Whether the operator may edit the cell of that data row (the refusal said in a box).
  bool ModificationPermise(TypeColonneProfils Colonne, int32_t Ligne);
  // The edits of a data row, as the list runs them for a cell (public for the tests).
  void EditerNom(int32_t Ligne);
  void EditerPoste(int32_t Ligne);
  void EditerAdministrateurs(int32_t Ligne);
  void EditerPortTcp(int32_t Ligne);
  // The text of a cell as its hint shows it (Toujours: the state and base columns always show it).
  std::string TexteHint(TypeColonneProfils Colonne, int32_t Ligne);
  // Shows or hides the details panel for the selection, then lays the frame out.
  void ActualiserInfos();
  void PanelPrincipalResize();

 private:
  void AjouterColonnes();
  void DessinerCellule(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect);
  TLabel* Libelle(TWinControl* Parent, const char* Nom, const std::string& Texte, int32_t Gauche, int32_t Haut);
  // Changes the profile through the directory (ModifierProfilServeurParIdent); a refusal by the
  // directory's save is said.
  bool Enregistrer(uint32_t Profil, const std::function<bool(TypeProfilServeur&)>& Changer);

  TVMSkinPanel* FPanelPrincipal = nullptr;
  TVMSkinPanelTitre* FPanelTitre = nullptr;
  TLabel* FLabel1 = nullptr;
  TVMSkinListe* FListe = nullptr;
  TVMSkinPanel* FPanelInfos = nullptr;
  TLabel* FLabelServeurSelectionne = nullptr;
  TLabel* FLabelVersion = nullptr;
  TLabel* FLabelAdresse = nullptr;
  TLabel* FLabelHeure = nullptr;
  uint32_t FOperateur = 0;
  TModeleEcran<TLigneProfilServeur> FModele;
};

void InitialiserModuleEcrListeProfilsServeur();

}  // namespace kz
