#pragma once
// The security panel (TFichePanneauControleSecuriteClientServeur, display "RECAPITULATIF" of the
// security tab): what the client-server protection has seen, read only. The security settings
// object's three texts are read into the panel's data (controller/screens/PanneauControleSecurite.h)
// at creation and at each click of "Rafraîchir", and shown in three skinned lists: the last
// saturations of the presence limiter, the addresses that talked to the controller (sortable by time,
// address, state or number of suspensions) and the identified stations. Every row is the record at
// its rank of the index the list follows, so a sort is a change of index, never a copy.
//
// The level reminder is the security level read once at creation: a change made on the settings
// screen shows when the panel is made again (the window makes a screen each time its display is
// shown).
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "controller/screens/FicheActualisable.h"
#include "controller/screens/PanneauControleSecurite.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

// The text of a key of the security screens' models: its translation, else its French text.
std::string TexteSecurite(std::string_view Cle);
// A skinned list of the security screens: no fixed column, LignesFixes fixed rows, a vertical bar.
TVMSkinListe* ListeSecurite(TComponent* Owner, TWinControl* Parent, const char* Nom, int32_t Gauche, int32_t Haut,
                            int32_t Hauteur, int32_t LignesFixes);
// Draws a text cell of the security screens: the background (none when Fond is clNone), the text in
// CouleurTexte, bold when Gras, centred or after a margin of Marge pixels; the canvas's font and brush
// are black and white again afterwards.
void DessinerCelluleSecurite(TCanvas& Canevas, const TRect& Rect, const std::string& Texte, bool Centre, bool Gras,
                             TColor Fond, TColor CouleurTexte, int32_t Marge);

class TFichePanneauControleSecuriteClientServeur : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFichePanneauControleSecuriteClientServeur, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFichePanneauControleSecuriteClientServeur(TComponent* Owner);
  bool InitialiserDepuisRessource() override;

  // The reminder of the level read at creation.
  void Actualiser() override;
  // Reads the security settings' texts again and rebuilds the lists.
  void ZelSpeedButtonRafraichirClick();
  // Rebuilds the three lists from the data; the addresses follow the index of their sort cursor.
  void ReconstruireListes();

  int32_t NiveauSecurite() const { return FNiveauSecurite; }
  const TDonneesPanneauSecurite& Donnees() const { return FDonnees; }
  int32_t IndexPostesIP() const { return FIndexPostesIP; }
  TLabel* LabelRappelNiveauSecurite() const { return FLabelRappel; }
  TLabel* LabelDerniereConnexion() const { return FLabelDerniereConnexion; }
  TVMSkinListe* ZelStringListSaturation() const { return FListeSaturations; }
  TVMSkinListe* ZelSortedStringListIPPosteConnecte() const { return FListePostesIP; }
  TVMSkinListe* ZelSortedStringListSignaturePosteConnecte() const { return FListePostesIdentifies; }
  TVMbsSkinButton* ZelSpeedButtonRafraichir() const { return FBoutonRafraichir; }

 private:
  // The data text of the security settings object, loaded now.
  void ChargerDonnees();
  TLabel* Libelle(const char* Nom, const std::string& Texte, int32_t Gauche, int32_t Haut, bool Gras);
  TVMSkinListe* Liste(const char* Nom, int32_t Gauche, int32_t Haut, int32_t Hauteur);
  // Adds a column whose cells come from Cellule (Rang from 1); the list is then as wide as its columns.
  void Colonne(TVMSkinListe* L, const char* Nom, int32_t Largeur, const char* CleTitre, const char* Titre,
               const std::function<TCellulePanneau(const std::string& Colonne, uint32_t Rang)>& Cellule, bool Centre);

  TDonneesPanneauSecurite FDonnees;
  int32_t FNiveauSecurite = 3;
  int32_t FIndexPostesIP = IndexPostesIPHeure;
  TVMSkinPanel* FPanel = nullptr;
  TLabel* FLabelRappel = nullptr;
  TLabel* FLabelDerniereConnexion = nullptr;
  TVMSkinListe* FListeSaturations = nullptr;
  TVMSkinListe* FListePostesIP = nullptr;
  TVMSkinListe* FListePostesIdentifies = nullptr;
  TVMbsSkinButton* FBoutonRafraichir = nullptr;
};

void InitialiserModuleEcrPanneauControleSecuriteClientServeur();

}  // namespace kz
