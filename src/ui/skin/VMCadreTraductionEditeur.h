#pragma once
// TVMTraductionEditeur: a frame that holds one box of a chosen kind (none: the bare editor frame; a
// general skinned box; an information box; a confirmation box; the help box) with its rich text (HTML),
// its page header, its title and its buttons, so that a complete help box is stored whole
// (TEtatTraductionEditeur, in the object stream) and rebuilt from it: ChargerRessourceFiche reads the
// stream stored as resource "DFM" under a help identifier (the language module's first).
//
// Only the allowed kinds are shown: asking for another shows the first allowed one in the order none,
// box, information, confirmation, help (none when no kind is allowed); a new frame allows only the help
// kind and shows it. A box is a window of its own; a frame made Detache (the help boxes the application
// shows) leaves it at that, while another takes the box's size, or holds the bare editor frame.
#include <array>
#include <string>

#include "framework/EtatTraductionEditeur.h"
#include "ui/skin/VMBoiteDeDialogue.h"
#include "ui/skin/VMSkinCadreEditeur.h"
#include "ui/skin/VMSkinFrame.h"

namespace kz {

class TVMTraductionEditeur : public TVMSkinFrame {
  KZ_CLASSE(TVMTraductionEditeur, TVMSkinFrame)
 public:
  explicit TVMTraductionEditeur(TComponent* Owner);
  TVMTraductionEditeur(TComponent* Owner, bool Detache, TVMbsSkinData* SkinData);
  bool InitialiserDepuisRessource() override;

  // The box shown (null for the bare frame) and the editor frame shown, in the box or bare.
  TVMCustomBoiteDeDialogue* Boite() const { return FBoite; }
  TVMSkinCadreEditeur* Cadre() const { return FCadre; }
  bool Detache() const { return FDetache; }
  TVMModeEditeur ModeEdition() const { return FModeEdition; }

  const TEnteteEditeur& Header() const { return FHeader; }
  void SetHeader(const TEnteteEditeur& V);
  const std::string& TexteRiche() const { return FContenu; }
  void SetTexteRiche(const std::string& V);
  const std::string& Titre() const { return FTitre; }
  void SetTitre(const std::string& V);
  // The content's size: the box's client size (or the bare frame's).
  int32_t LargeurEditeur() const;
  int32_t HauteurEditeur() const;
  void SetLargeurEditeur(int32_t V);
  void SetHauteurEditeur(int32_t V);
  const TEditeurPossible& Possible(TVMTypeEditeur Type) const { return FPossibles[Type]; }
  // Whether a kind may be shown, and its buttons; a general or confirmation box shown takes new
  // buttons at once.
  void SetPossible(TVMTypeEditeur Type, const TEditeurPossible& V);
  TVMTypeEditeur TypeCourant() const { return FTypeCourant; }
  void SetTypeCourant(TVMTypeEditeur T);

  // What the frame stores of itself, the box shown read back first; the caller owns the result.
  TEtatTraductionEditeur* Etat();
  // The frame rebuilt from a stored state (the object stream of a TEtatTraductionEditeur).
  bool ChargerDepuisFlux(const std::string& Octets);
  // The stored help box named NomRessource (type "DFM", the language module's first, else the
  // program's): False, the frame as it was, when there is none or it cannot be read.
  bool ChargerRessourceFiche(const std::string& NomRessource);

 private:
  void Reconstruire(TVMTypeEditeur T);
  void SauverEtat();
  void AppliquerHeader();
  void ValiderType();
  TVMTypeEditeur PremierTypePossible() const;
  // The box, or the bare frame.
  TWinControl* Contenant() const;

  TEnteteEditeur FHeader;
  std::string FContenu;
  std::string FTitre;
  std::array<TEditeurPossible, NombreTypesEditeur> FPossibles{};
  TVMTypeEditeur FTypeCourant = VMAucun;
  TVMModeEditeur FModeEdition = VMMVisualisation;
  TVMSkinCadreEditeur* FCadre = nullptr;
  TVMCustomBoiteDeDialogue* FBoite = nullptr;
  TVMbsSkinData* FSkinData;
  bool FDetache;
  bool FEnTransfert = false;
};

}  // namespace kz
