/*
 * Gives the screens a scope object that announces directory refusals, makers for panels, labels
 * and titles, and the drawing of list cells. The scope object compares counters: it notes them
 * when built and its destructor shows a box if either has changed, so it must be declared before
 * the writes it watches. The controls made here belong to the Owner passed in.
 */
#include "controller/screens/OutilsEcrans.h"

#include "network/users/TextesBaseUtilisateurs.h"
#include "platform/gui/DrawText.h"
#include "platform/os/ServiceMessages.h"

namespace kz {

TRefusAnnuaireSignale::TRefusAnnuaireSignale()
    : FRefusAvant(BaseUtilisateurs::NombreRefusEnregistrement()), FReglesAvant(BaseUtilisateurs::NombreRefusRegle()) {}

bool TRefusAnnuaireSignale::Survenu() const {
  return BaseUtilisateurs::NombreRefusEnregistrement() != FRefusAvant ||
         BaseUtilisateurs::NombreRefusRegle() != FReglesAvant;
}

TRefusAnnuaireSignale::~TRefusAnnuaireSignale() {
  if (!Survenu()) return;
  // Nothing may leave a destructor: a box that cannot be shown leaves the refusal to the log.
  try {
    // A refused save comes first when both counters moved. Several refusals give one box, with the
    // last reason.
    const std::string Texte = BaseUtilisateurs::NombreRefusEnregistrement() != FRefusAvant
                                  ? TexteModificationAnnuaireAnnulee(BaseUtilisateurs::RaisonDernierRefus())
                                  : TexteModificationAnnuaireRefusee(BaseUtilisateurs::RaisonDernierRefusRegle());
    AfficherMessage(true, Texte, std::string(), GM_Alerte, BM_OK);
  } catch (...) {
  }
}

TVMSkinPanel* NouveauPanneauEcran(TComponent* Owner, TWinControl* Parent, const char* Nom, TAlign Alignement) {
  auto* P = Create<TVMSkinPanel>(Owner);
  P->SetName(Nom);
  P->SetParent(Parent);
  P->SetAlign(Alignement);
  return P;
}

TLabel* NouveauLibelleEcran(TComponent* Owner, TWinControl* Parent, const char* Nom, const std::string& Texte,
                            int32_t Gauche, int32_t Haut) {
  TLabel* L = Create<TLabel>(Owner);
  L->SetName(Nom);
  L->SetParent(Parent);
  L->SetTransparent(true);
  // Moves the label and keeps the size it was created with.
  L->SetBounds(Gauche, Haut, L->Width(), L->Height());
  L->SetCaption(Texte);
  return L;
}

TVMSkinPanelTitre* NouveauTitreEcran(TComponent* Owner, TWinControl* Parent, const char* Nom) {
  auto* T = Create<TVMSkinPanelTitre>(Owner);
  T->SetName(Nom);
  T->SetParent(Parent);
  T->SetAlign(alTop);
  T->SetHeight(HauteurTitreEcran);
  return T;
}

void EcrireCelluleEcran(TZelStringList* Liste, const std::string& Valeur, TRect Rect, int32_t Retrait,
                        uint32_t Format) {
  TCanvas& C = *Liste->Canvas();
  C.SetBkMode(TRANSPARENT);
  // Rect is a copy, so the indent does not reach the caller's rectangle.
  Rect.Left += Retrait;
  // DT_NOPREFIX draws an ampersand in a name as it is, instead of underlining the next letter.
  DrawText(C, Valeur, Rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | Format);
}

TDessinerCelluleListe TitreColonneEcran(const std::string& Libelle, bool Centre) {
  return [Libelle, Centre](TZelStringList* Liste, int32_t, int32_t Row, TListZelDrawState, TRect& Rect) {
    // With several fixed rows, the title appears in the first one alone.
    if (Row != 0) return;
    Liste->Canvas()->Font()->SetStyle(Styles({fsBold}));
    EcrireCelluleEcran(Liste, Libelle, Rect, 3, Centre ? DT_CENTER : 0);
  };
}

}  // namespace kz
