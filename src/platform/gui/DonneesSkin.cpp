/*
 * Turns the bytes of a skin file into elements and named bitmaps, links controls to them, and
 * paints parts of those bitmaps. A load goes from LireFichierSkin to ChargerOctets, which empties
 * the skin data first and fills it only once all the pictures have decoded. A control reaches its
 * element through TLienSkin, which keeps the element's number after looking it up by name and
 * drops it when the skin data or the name changes. DessinerPartieSkin works backwards, finding for
 * each destination pixel the source pixel that supplies it.
 */
#include "platform/gui/DonneesSkin.h"

#include <QImage>
#include <algorithm>
#include <iterator>

#include "platform/gui/PontQt.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/Repertoires.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TDonneesSkin)
KZ_IMPLEMENTER_CLASSE(TControleSkin)

// ---------------------------------------------------------------------------------------------------
// Named bitmap lists

TListeBitmaps::~TListeBitmaps() { Vider(); }

TBitmap* TListeBitmaps::Bitmap(int32_t Index) const {
  // An index of -1, as IndexOf answers for an unknown name, throws here too, so test it first or
  // call Trouver.
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste hors limites");
  return FElements[static_cast<size_t>(Index)].second;
}

const std::string& TListeBitmaps::Nom(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste hors limites");
  return FElements[static_cast<size_t>(Index)].first;
}

void TListeBitmaps::SetNom(int32_t Index, const std::string& Nom) {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de liste hors limites");
  FElements[static_cast<size_t>(Index)].first = Nom;
}

// Duplicate names are accepted, and IndexOf then finds the earlier one. An owning list frees Image
// later, so the caller must not.
int32_t TListeBitmaps::Ajouter(const std::string& Nom, TBitmap* Image) {
  FElements.emplace_back(Nom, Image);
  return Count() - 1;
}

int32_t TListeBitmaps::IndexOf(const std::string& Nom) const {
  for (size_t I = 0; I < FElements.size(); ++I)
    if (ConteneurRessources::MemeNom(FElements[I].first, Nom)) return static_cast<int32_t>(I);
  return -1;
}

TBitmap* TListeBitmaps::Trouver(const std::string& Nom) const {
  const int32_t I = IndexOf(Nom);
  return I < 0 ? nullptr : FElements[static_cast<size_t>(I)].second;
}

void TListeBitmaps::Vider() {
  std::vector<std::pair<std::string, TBitmap*>> Anciens;
  // The list is emptied before the bitmaps are freed, so code run by their destruction finds no
  // pointer to a freed bitmap in it.
  Anciens.swap(FElements);
  if (FProprietaire)
    for (auto& [Nom, B] : Anciens) kz::Free(B);
}

// ---------------------------------------------------------------------------------------------------
// Skin data

TDonneesSkin::TDonneesSkin(TComponent* Owner) : TComponent(Owner) {}
TDonneesSkin::~TDonneesSkin() = default;

// Frees the bitmaps as well, so pointers obtained earlier from Element or ImageElement are dead
// after this call.
void TDonneesSkin::Vider() {
  FOptions = 0;
  FElements.clear();
  FImages.Vider();
}

TOuEchec<std::vector<uint8_t>> LireFichierSkin(const std::string& Chemin) {
  TFichierLecture Fichier(CheminVersSysteme(Chemin));
  // Never more than the format allows, whatever the file's size.
  std::vector<uint8_t> Octets(FormatSkin::TailleMaxFichier + 1);
  std::size_t Lus = 0;
  // One read may bring fewer bytes than asked for, hence the loop. Zero marks the end of the file,
  // a negative count a failure.
  while (Fichier.Ouvert() && Lus < Octets.size()) {
    const ssize_t N = Fichier.Lire(Octets.data() + Lus, Octets.size() - Lus);
    if (N < 0) break;
    if (N == 0) {
      Octets.resize(Lus);
      return Octets;
    }
    Lus += static_cast<std::size_t>(N);
  }
  // Reached with a full buffer, a file that did not open or a failed read; only the first returns
  // its bytes.
  if (Fichier.Ouvert() && Fichier.Erreur() == 0) return Octets;
  return TEchec{CE_Illisible, "fichier de skin " + Fichier.TexteRefus(Chemin)};
}

TOuEchec<> TDonneesSkin::ChargerFichier(const std::string& Chemin) {
  const TOuEchec<std::vector<uint8_t>> Octets = LireFichierSkin(Chemin);
  if (!Octets) {
    // ChargerOctets, which empties the skin data itself, is not reached on this path.
    Vider();
    return Octets.Echec();
  }
  return ChargerOctets(*Octets);
}

TOuEchec<> TDonneesSkin::ChargerOctets(std::span<const uint8_t> Octets) {
  // Emptied before decoding, so each failure return below leaves no skin behind.
  Vider();
  TOuEchec<TFichierSkin> Lu = DecoderFichierSkin(Octets);
  if (!Lu) return Lu.Echec();
  TFichierSkin Fichier = *Lu;
  // Holds the bitmaps until all are good: if the third picture fails, the first two are freed on
  // return.
  std::vector<TPtr<TBitmap>> Images;
  for (const TImageFichierSkin& I : Fichier.Images) {
    QImage Image;
    if (!Image.loadFromData(I.Png.data(), static_cast<int>(I.Png.size()), "PNG") || Image.width() != I.Largeur ||
        Image.height() != I.Hauteur)
      return TEchec{CE_Invalide, "image PNG illisible : " + I.Nom};
    Images.emplace_back(Create<TBitmap>());
    // One 32-bit value per pixel, the layout DessinerPartieSkin reads through ScanLine.
    Images.back()->Image() = Image.convertToFormat(QImage::Format_ARGB32);
  }
  FOptions = Fichier.Index.Options;
  FElements = std::move(Fichier.Index.Elements);
  // release() hands each bitmap to FImages, which owns it from here. File order is kept, because
  // ImageElement uses an element's picture number directly as the index.
  for (size_t I = 0; I < Images.size(); ++I) FImages.Ajouter(Fichier.Images[I].Nom, Images[I].release());
  return {};
}

int32_t TDonneesSkin::IndexElement(const std::string& Nom) const {
  for (size_t I = 0; I < FElements.size(); ++I)
    if (ConteneurRessources::MemeNom(FElements[I].Nom, Nom)) return static_cast<int32_t>(I);
  return -1;
}

// Points into the vector, so it holds only until the next load or Vider.
const TElementSkin* TDonneesSkin::Element(int32_t Index) const {
  return Index < 0 || Index >= NombreElements() ? nullptr : &FElements[static_cast<size_t>(Index)];
}

// The range is tested here so that a missing picture gives null instead of the exception Bitmap
// would throw.
TBitmap* TDonneesSkin::ImageElement(int16_t NumeroImage) const {
  return NumeroImage < 0 || NumeroImage >= FImages.Count() ? nullptr : FImages.Bitmap(NumeroImage);
}

// ---------------------------------------------------------------------------------------------------
// Drawing an element's part

namespace {

// Where a destination coordinate D (0 <= D < Taille) of a side takes its source (0 <= result <
// TailleSource): the two margins copied, the middle repeated or stretched.
int32_t SourceDe(int32_t D, int32_t Taille, int32_t TailleSource, int32_t Debut, int32_t Fin, uint8_t Mode) {
  // The product is taken in 64 bits so that it cannot overflow. Position 5 of 10 over a source of
  // 4 gives 2.
  if (Mode == mtsEtirementComplet) return static_cast<int32_t>(static_cast<int64_t>(D) * TailleSource / Taille);
  // Margins narrowed so that both fit in either size, and leave the source a middle.
  Debut = std::clamp(Debut, 0, std::min(Taille, TailleSource) / 2);
  Fin = std::clamp(Fin, 0, std::min(Taille, TailleSource) / 2);
  // Two margins of 2 in a source of 4 leave no middle; dropping both keeps Milieu above zero for
  // the modulo below.
  if (TailleSource - Debut - Fin <= 0) Debut = Fin = 0;
  if (D < Debut) return D;
  // Counted from the far end: with sizes 20 and 10 and an end margin of 3, position 17 takes
  // source 7.
  if (D >= Taille - Fin) return TailleSource - (Taille - D);
  const int32_t Milieu = TailleSource - Debut - Fin, MilieuDestination = Taille - Debut - Fin;
  const int32_t M = D - Debut;
  // With sizes 20 and 10 and margins of 3, Milieu is 4 and MilieuDestination 14. Position 12 gives
  // M = 9, so repeating takes 3 + 9 % 4 = 4, while stretching takes 3 + 36 / 14 = 5.
  if (Mode == mtsCopie) return Debut + M % Milieu;
  return Debut + static_cast<int32_t>(static_cast<int64_t>(M) * Milieu / MilieuDestination);
}

}  // namespace

void DessinerPartieSkin(TBitmap& Destination, const TRect& Zone, TBitmap& Image, const TRect& Source,
                        const TElementSkin& Element) {
  // Clipped to the picture, so that no row or column is read outside it.
  const TRect S = IntersectRect(Source, Rect(0, 0, Image.Width(), Image.Height()));
  if (S.Vide() || Zone.Vide()) return;
  const uint8_t Mode = Element.ModeTaille;
  // At fixed size both lengths are equal, so SourceDe answers D itself whatever the margins, and
  // the part may extend beyond Zone.
  const int32_t L = Mode == mtsTailleFixe ? S.Width() : Zone.Width();
  const int32_t H = Mode == mtsTailleFixe ? S.Height() : Zone.Height();
  const int32_t Gauche = Element.Entier("MargeGauche", 0), Droite = Element.Entier("MargeDroite", 0);
  const int32_t Haut = Element.Entier("MargeHaut", 0), Bas = Element.Entier("MargeBas", 0);
  // The column mapping is the same for every row, so it is worked out once.
  std::vector<int32_t> Colonnes(static_cast<size_t>(L));
  for (int32_t X = 0; X < L; ++X)
    Colonnes[static_cast<size_t>(X)] = S.Left + SourceDe(X, L, S.Width(), Gauche, Droite, Mode);
  for (int32_t Y = 0; Y < H; ++Y) {
    const int32_t YD = Zone.Top + Y;
    // Skipped rows still count: with Zone.Top at -3, the first visible row is the part's fourth.
    if (YD < 0 || YD >= Destination.Height()) continue;
    const uint32_t* Ligne = Image.ScanLine(S.Top + SourceDe(Y, H, S.Height(), Haut, Bas, Mode));
    uint32_t* Cible = Destination.ScanLine(YD);
    for (int32_t X = 0; X < L; ++X) {
      const int32_t XD = Zone.Left + X;
      // Replaces the whole pixel, alpha included, without blending.
      if (XD >= 0 && XD < Destination.Width()) Cible[XD] = Ligne[Colonnes[static_cast<size_t>(X)]];
    }
  }
  Destination.Changed();
}

// ---------------------------------------------------------------------------------------------------
// Skinned controls of the layer

void TLienSkin::SetSkinData(TDonneesSkin* Donnees) {
  if (Donnees == FSkinData) return;
  // Notifications follow the pointer: the old skin data stops reporting its freeing to this
  // control, and the new one starts.
  if (FSkinData) FControle->RemoveFreeNotification(FSkinData);
  FSkinData = Donnees;
  if (FSkinData) FControle->FreeNotification(FSkinData);
  // The number belonged to the previous skin's list; -1 makes IndexElement search again by name.
  FIndexElement = -1;
  FChangement();
}

void TLienSkin::SetNomElement(const std::string& Nom) {
  if (Nom == FNomElement) return;
  FNomElement = Nom;
  FIndexElement = -1;
  FChangement();
}

int32_t TLienSkin::IndexElement() {
  // Searched on demand. A name that is not found leaves -1, so the next call searches again, while
  // a number already set is kept without a search.
  if (FIndexElement < 0 && FSkinData && !FNomElement.empty()) FIndexElement = FSkinData->IndexElement(FNomElement);
  return FIndexElement;
}

const TElementSkin* TLienSkin::Element() { return FSkinData ? FSkinData->Element(IndexElement()) : nullptr; }

// The control forwards notices about other components too; only the removal of the linked skin
// data matters here.
void TLienSkin::Notification(TComponent* Composant, TOperation Operation) {
  if (Operation != opRemove || Composant != FSkinData) return;
  FSkinData = nullptr;
  FIndexElement = -1;
  // FChangement calls back into the control, which must not happen once its destruction has begun.
  if (!FControle->Destroying()) FChangement();
}

// The lambda calls the virtual ChangementSkin at the time of the change, so a derived class's
// override is the one that runs.
TControleSkin::TControleSkin(TComponent* Owner) : TCustomControl(Owner), FLien(this, [this] { ChangementSkin(); }) {}
TControleSkin::~TControleSkin() = default;

void TControleSkin::Notification(TComponent* Composant, TOperation Operation) {
  TCustomControl::Notification(Composant, Operation);
  // The link learns of a freed skin data only through this call; without it FSkinData would
  // dangle. An override in a derived class must therefore call this one.
  FLien.Notification(Composant, Operation);
}

}  // namespace kz
