#pragma once
// The skin data of the skin layer: the elements and pictures of a skin file (platform/gui/FormatSkin.h)
// that the skinned controls draw themselves with. A skin data without a skin (made, or refused a file)
// has no element: every control then draws its own built-in look.
//
// The pictures are the skin's bitmaps with their names, in picture order; they may be recoloured in
// place (ui/skin/VMbsSkinData.h does). An element is found by name (ASCII case ignored) and named by
// its number from then on, -1 for none.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/Composants.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FormatSkin.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Echec.h"

namespace kz {

// The whole file, at most one byte beyond what a skin may weigh (so that a larger one is refused),
// through the checked opening (platform/os/FichierAtomique.h): a FIFO or a device put at its path is
// not read and never blocks. CE_Illisible naming the file and what it is when it is not read.
TOuEchec<std::vector<uint8_t>> LireFichierSkin(const std::string& Chemin);

// A list of bitmaps with their names (the platform's string list of bitmaps). An owning list frees its
// bitmaps when they leave it. Names are found without regard to ASCII case.
class TListeBitmaps {
 public:
  explicit TListeBitmaps(bool Proprietaire = true) : FProprietaire(Proprietaire) {}
  ~TListeBitmaps();
  TListeBitmaps(const TListeBitmaps&) = delete;
  TListeBitmaps& operator=(const TListeBitmaps&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  TBitmap* Bitmap(int32_t Index) const;
  const std::string& Nom(int32_t Index) const;
  void SetNom(int32_t Index, const std::string& Nom);
  // Appends; answers the index.
  int32_t Ajouter(const std::string& Nom, TBitmap* Image);
  // The first of that name, -1 (or null) when none.
  int32_t IndexOf(const std::string& Nom) const;
  TBitmap* Trouver(const std::string& Nom) const;
  void Vider();
  bool Proprietaire() const { return FProprietaire; }

 private:
  bool FProprietaire;
  std::vector<std::pair<std::string, TBitmap*>> FElements;
};

class TDonneesSkin : public TComponent {
  KZ_CLASSE(TDonneesSkin, TComponent)
 public:
  explicit TDonneesSkin(TComponent* Owner);
  ~TDonneesSkin() override;

  // Loads a skin file in place of what the skin data held. A file that any check refuses
  // (FormatSkin.h), or whose pictures do not decode to the size they announce, leaves the skin data
  // empty and fails with the reason (French): CE_Illisible for a file that cannot be read, CE_Invalide
  // for one that is refused.
  TOuEchec<> ChargerFichier(const std::string& Chemin);
  TOuEchec<> ChargerOctets(std::span<const uint8_t> Octets);
  // Back to no skin.
  void Vider();

  // True while the skin data holds no skin.
  bool Vide() const { return FElements.empty(); }
  uint16_t Options() const { return FOptions; }
  // The skin asks controls that may use its fonts to do so.
  bool UtiliserPolicesSkin() const { return (FOptions & FormatSkin::OptionPolicesSkin) != 0; }

  int32_t NombreElements() const { return static_cast<int32_t>(FElements.size()); }
  // The number of the element of that name, -1 when the skin has none.
  int32_t IndexElement(const std::string& Nom) const;
  // The element of a number, null for -1 or a number out of the list.
  const TElementSkin* Element(int32_t Index) const;
  // The picture of an element (its Image or Masque number), null when none.
  TBitmap* ImageElement(int16_t NumeroImage) const;

  // The skin's pictures and their names, recoloured in place by whoever changes the colours.
  TListeBitmaps& Images() { return FImages; }
  const TListeBitmaps& Images() const { return FImages; }

 private:
  uint16_t FOptions = 0;
  std::vector<TElementSkin> FElements;
  TListeBitmaps FImages;
};

// Brings the part Source of an element's picture to the rectangle Zone of Destination, pixel for pixel,
// as the element's size mode says: mtsCopie keeps the margins (the element's numbers MargeGauche,
// MargeHaut, MargeDroite, MargeBas, 0 when absent) and repeats the middle, mtsEtirement keeps them and
// stretches the middle, mtsEtirementComplet stretches the whole part, mtsTailleFixe copies it at its own
// size from Zone's top-left corner. Margins wider than Zone or Source are narrowed to fit; what falls
// outside Destination is left out.
void DessinerPartieSkin(TBitmap& Destination, const TRect& Zone, TBitmap& Image, const TRect& Source,
                        const TElementSkin& Element);

// What a control of the skin layer answers about the skin data it draws itself with (asked with
// dynamic_cast): the skin data (not owned) and the number of its element, -1 until found or when the
// skin has none.
class IControleSkin {
 public:
  virtual TDonneesSkin* SkinData() const = 0;
  // A different skin data forgets the element; null means the built-in look.
  virtual void SetSkinData(TDonneesSkin* Donnees) = 0;
  virtual int32_t IndexElement() = 0;
  virtual void SetIndexElement(int32_t Index) = 0;

 protected:
  ~IControleSkin() = default;
};

// The link of a control of the skin layer to its skin data (not owned, forgotten when it is freed)
// and to its element, found by name (NomElement) while its number is -1. Changement is called when
// the skin data or the element changed, but not while the control is being destroyed. The control
// hands its Notification to the link.
class TLienSkin {
 public:
  TLienSkin(TComponent* Controle, std::function<void()> Changement)
      : FControle(Controle), FChangement(std::move(Changement)) {}
  TLienSkin(const TLienSkin&) = delete;
  TLienSkin& operator=(const TLienSkin&) = delete;

  TDonneesSkin* SkinData() const { return FSkinData; }
  void SetSkinData(TDonneesSkin* Donnees);
  const std::string& NomElement() const { return FNomElement; }
  void SetNomElement(const std::string& Nom);
  int32_t IndexElement();
  void SetIndexElement(int32_t Index) { FIndexElement = Index; }
  const TElementSkin* Element();
  void Notification(TComponent* Composant, TOperation Operation);

 private:
  TComponent* FControle;
  std::function<void()> FChangement;
  TDonneesSkin* FSkinData = nullptr;
  std::string FNomElement;
  int32_t FIndexElement = -1;
};

// A windowed control drawn from an element of the skin data it is given (by name, NomElement), or
// with its own built-in look without one. It forgets a skin data that is freed.
class TControleSkin : public TCustomControl, public IControleSkin {
  KZ_CLASSE(TControleSkin, TCustomControl)
 public:
  explicit TControleSkin(TComponent* Owner);
  ~TControleSkin() override;

  TDonneesSkin* SkinData() const override { return FLien.SkinData(); }
  void SetSkinData(TDonneesSkin* Donnees) override { FLien.SetSkinData(Donnees); }
  const std::string& NomElement() const { return FLien.NomElement(); }
  void SetNomElement(const std::string& Nom) { FLien.SetNomElement(Nom); }
  // The element's number, looked up while it is -1; -1 without skin or element.
  int32_t IndexElement() override { return FLien.IndexElement(); }
  void SetIndexElement(int32_t Index) override { FLien.SetIndexElement(Index); }
  // The element itself, null for the built-in look.
  const TElementSkin* Element() { return FLien.Element(); }

 protected:
  // The skin data or the element changed: invalidates by default.
  virtual void ChangementSkin() { Invalidate(); }
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  TLienSkin FLien;
};

}  // namespace kz
