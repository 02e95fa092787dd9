/*
 * Shows one box at a time, or the bare editor frame, and keeps its text, title, page header and
 * allowed kinds in fields that outlive it. Changing the kind reads the live controls back into
 * those fields (SauverEtat), destroys them and builds new ones from the fields (Reconstruire).
 * FCadre points at the editor in use, inside FBoite when there is a box. FEnTransfert marks a
 * read-back in progress, during which sizes and text are not pushed to the controls. Loading a
 * stored state fills the fields first, then rebuilds directly.
 */
#include "ui/skin/VMCadreTraductionEditeur.h"

#include <memory>

#include "platform/os/Ressources.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/skin/VMMessages.h"
#include "ui/skin/VMMrFicheEditeur.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMTraductionEditeur)

TVMTraductionEditeur::TVMTraductionEditeur(TComponent* Owner) : TVMTraductionEditeur(Owner, false, nullptr) {}

TVMTraductionEditeur::TVMTraductionEditeur(TComponent* Owner, bool Detache, TVMbsSkinData* SkinData)
    : TVMSkinFrame(Owner, SkinData), FSkinData(SkinData), FDetache(Detache) {
  // The buttons are preset even for kinds not allowed yet, as Reconstruire reads them for the
  // general and confirmation boxes. No box is built here: FCadre stays null until SetTypeCourant
  // or ChargerDepuisFlux.
  FPossibles[VMAucun] = {false, 0};
  FPossibles[VMBoite] = {false, BD(VMBFermer)};
  FPossibles[VMInformation] = {false, BD(VMBFermer)};
  FPossibles[VMConfirmation] = {false, static_cast<uint16_t>(BD(VMBCancel) | BD(VMBOK))};
  FPossibles[VMAide] = {true, BD(VMBFermer)};
}

bool TVMTraductionEditeur::InitialiserDepuisRessource() {
  SetTypeCourant(VMAide);
  return true;
}

TVMTypeEditeur TVMTraductionEditeur::PremierTypePossible() const {
  for (int T = VMAucun; T <= VMAide; ++T)
    if (FPossibles[T].Possible) return static_cast<TVMTypeEditeur>(T);
  return VMAucun;
}

TWinControl* TVMTraductionEditeur::Contenant() const {
  if (FBoite) return FBoite;
  return FCadre;
}

// VMAucun is accepted whatever FPossibles says; another kind that is not allowed is replaced, so
// VMBoite asked of a new frame becomes VMAide. The first call builds even when the kind equals the
// initial VMAucun, because FCadre is still null.
void TVMTraductionEditeur::SetTypeCourant(TVMTypeEditeur T) {
  const bool Construit = FCadre != nullptr;
  const TVMTypeEditeur Precedent = FTypeCourant;
  if (T != VMAucun && !FPossibles[T].Possible) T = PremierTypePossible();
  FTypeCourant = T;
  if (Construit && T == Precedent) return;
  // Must come before Reconstruire, which frees the controls the text and size are read from.
  if (Construit) SauverEtat();
  Reconstruire(T);
}

void TVMTraductionEditeur::Reconstruire(TVMTypeEditeur T) {
  // With a box, FCadre is that box's content frame and is not freed separately; a bare editor is
  // freed only when this frame owns it. Both pointers are then cleared, since Contenant and the
  // size methods take a non-null FBoite to mean that a box is shown.
  if (FBoite) {
    kz::Free(FBoite);
  } else if (FCadre && FCadre->Owner() == this) {
    kz::Free(FCadre);
  }
  FBoite = nullptr;
  FCadre = nullptr;
  const TClass* ClasseCadre = &TVMSkinCadreEditeur::StaticClass();
  switch (T) {
    case VMAucun:
      FCadre = Create<TVMSkinCadreEditeur>(this);
      break;
    case VMBoite:
      FBoite = Create<TVMSkinBoiteDeDialogue>(this, FPossibles[VMBoite].Boutons, FTitre, ClasseCadre, FSkinData);
      break;
    case VMInformation:
      FBoite = Create<TVMInformation>(this, ClasseCadre, FSkinData);
      break;
    case VMConfirmation:
      FBoite = Create<TVMConfirmation>(this, FPossibles[VMConfirmation].Boutons, ClasseCadre, FSkinData);
      break;
    case VMAide: {
      auto* Aide = Create<TVMMrFicheEditeur>(this, FModeEdition, FSkinData);
      Aide->SetCaption(FTitre);
      FBoite = Aide;
      break;
    }
  }
  if (FBoite) {
    FBoite->SetName("BoiteDialogue");
    // FCadre stays null if the box's frame is of another class, and the settings below are then
    // skipped.
    FCadre = dynamic_cast<TVMSkinCadreEditeur*>(FBoite->Frame());
  }
  // The bare editor is placed in the frame; a box stays a window of its own (a form inside another
  // control would lose its own focus and default button), the frame taking its size.
  if (!FDetache && !FBoite) {
    FCadre->SetParent(this);
    FCadre->SetAlign(alClient);
    FCadre->Show();
  }
  if (!FCadre) return;
  FCadre->SetMode(FModeEdition);
  FCadre->SetTypeEditeur(T);
  AppliquerHeader();
  FCadre->SetTexteHtml(FContenu);
}

// FCadre must not be null here; both callers test it first. The guard clears FEnTransfert on
// leaving the scope, exceptions included.
void TVMTraductionEditeur::SauverEtat() {
  FEnTransfert = true;
  const TALaSortie Fin([this] { FEnTransfert = false; });
  FHeader.LargeurPage = FCadre->Width();
  FHeader.HauteurPage = FCadre->Height();
  FContenu = FCadre->TexteHtml();
  if (auto* Aide = dynamic_cast<TVMMrFicheEditeur*>(FBoite); Aide && FTypeCourant == VMAide)
    FTitre = Aide->Caption();  // the caption edit's text in design mode
  else if (FBoite && FTypeCourant == VMBoite)
    FTitre = FBoite->Titre();
}

void TVMTraductionEditeur::AppliquerHeader() {
  // A page with a zero or negative side stays in FHeader but does not resize anything.
  if (FEnTransfert || !FCadre || FHeader.LargeurPage <= 0 || FHeader.HauteurPage <= 0) return;
  TWinControl* C = Contenant();
  const bool Place = !FDetache && !FBoite;
  // An alClient child takes its size from its parent, so the alignment is lifted while the editor
  // gets the page size and this frame is fitted to it. With a 400 x 200 page, both become 400 x
  // 200 before the editor is aligned again.
  if (Place) C->SetAlign(alNone);
  if (FBoite) {
    FBoite->SetContenuLargeur(FHeader.LargeurPage);
    FBoite->SetContenuHauteur(FHeader.HauteurPage);
  } else {
    FCadre->SetBounds(FCadre->Left(), FCadre->Top(), FHeader.LargeurPage, FHeader.HauteurPage);
  }
  if (!FDetache) SetBounds(Left(), Top(), C->Width(), C->Height());
  if (Place) C->SetAlign(alClient);
}

void TVMTraductionEditeur::ValiderType() {
  if (FTypeCourant == VMAucun || FPossibles[FTypeCourant].Possible) return;
  SetTypeCourant(PremierTypePossible());
}

void TVMTraductionEditeur::SetPossible(TVMTypeEditeur Type, const TEditeurPossible& V) {
  // Compared before the next line overwrites the old set.
  const bool BoutonsChanges = FPossibles[Type].Boutons != V.Boutons;
  FPossibles[Type] = V;
  ValiderType();
  // If V withdrew the current kind, ValiderType has already switched to another one, so this test
  // fails and the buttons go to no box.
  if (Type == FTypeCourant && (Type == VMBoite || Type == VMConfirmation) && BoutonsChanges && FBoite)
    FBoite->SetBoutons(V.Boutons);
}

void TVMTraductionEditeur::SetHeader(const TEnteteEditeur& V) {
  FHeader = V;
  AppliquerHeader();
}

void TVMTraductionEditeur::SetTexteRiche(const std::string& V) {
  FContenu = V;
  if (!FEnTransfert && FCadre) FCadre->SetTexteHtml(FContenu);
}

void TVMTraductionEditeur::SetTitre(const std::string& V) {
  FTitre = V;
  if (auto* Aide = dynamic_cast<TVMMrFicheEditeur*>(FBoite); Aide && FTypeCourant == VMAide)
    Aide->SetCaption(V);
  else if (FBoite && FTypeCourant == VMBoite)
    FBoite->SetTitre(V);
}

int32_t TVMTraductionEditeur::LargeurEditeur() const {
  if (FBoite) return FBoite->ContenuLargeur();
  return FCadre ? FCadre->Width() : ClientWidth();
}

int32_t TVMTraductionEditeur::HauteurEditeur() const {
  if (FBoite) return FBoite->ContenuHauteur();
  return FCadre ? FCadre->Height() : ClientHeight();
}

void TVMTraductionEditeur::SetLargeurEditeur(int32_t V) {
  if (FEnTransfert || V <= 0) return;
  // The copy keeps the margins, and the other dimension comes from the live editor rather than
  // from the header, which may hold no page size yet.
  TEnteteEditeur H = FHeader;
  H.LargeurPage = V;
  H.HauteurPage = HauteurEditeur();
  SetHeader(H);
}

void TVMTraductionEditeur::SetHauteurEditeur(int32_t V) {
  if (FEnTransfert || V <= 0) return;
  TEnteteEditeur H = FHeader;
  H.LargeurPage = LargeurEditeur();
  H.HauteurPage = V;
  SetHeader(H);
}

TEtatTraductionEditeur* TVMTraductionEditeur::Etat() {
  if (FCadre) SauverEtat();
  auto* E = Create<TEtatTraductionEditeur>();
  E->Header = FHeader;
  E->TexteRiche = FContenu;
  E->Titre = FTitre;
  E->LargeurEditeur = LargeurEditeur();
  E->HauteurEditeur = HauteurEditeur();
  E->Types = FPossibles;
  E->TypeCourant = FTypeCourant;
  return E;
}

bool TVMTraductionEditeur::ChargerDepuisFlux(const std::string& Octets) {
  // E releases the state on each return, and a failed read leaves before any field has changed.
  TPtr<TEtatTraductionEditeur> E(TEtatTraductionEditeur::DepuisFlux(Octets));
  if (!E) return false;
  // The settings first, then the box of the stored kind (or of the first allowed one) built afresh.
  FHeader = E->Header;
  FContenu = E->TexteRiche;
  FTitre = E->Titre;
  FPossibles = E->Types;
  auto T = static_cast<TVMTypeEditeur>(E->TypeCourant);
  if (T != VMAucun && !FPossibles[T].Possible) T = PremierTypePossible();
  // Set directly: SetTypeCourant would save the old controls over the values just loaded, and
  // would build nothing when the kind is unchanged.
  FTypeCourant = T;
  {
    // The box is built and given its title as read, then sized to the stored page below.
    const TChargementComposant Chargement(*this);
    Reconstruire(T);
  }
  // The stored editor size replaces the header's page size, the margins being kept: a 500 x 300
  // page stored with a 480 x 280 editor ends as 480 x 280.
  if (E->LargeurEditeur > 0 && E->HauteurEditeur > 0)
    SetHeader({E->LargeurEditeur, E->HauteurEditeur, FHeader.MargeGauche, FHeader.MargeHaut, FHeader.MargeDroite,
               FHeader.MargeBas});
  return true;
}

bool TVMTraductionEditeur::ChargerRessourceFiche(const std::string& NomRessource) {
  std::string Octets;
  if (!LireRessource(FindResourceHInstance(HInstance()), "DFM", NomRessource, Octets) &&
      !LireRessource(HInstance(), "DFM", NomRessource, Octets))
    return false;
  return ChargerDepuisFlux(Octets);
}

}  // namespace kz
