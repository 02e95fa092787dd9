/*
 * Joins a borderless memo to its rounded skinned frame, its edit menu and a scroll bar supplied
 * from outside. Text changes, scrolling, resizing and visibility changes recompute the bar from
 * the memo's lines, while a move of the bar sets the memo's first visible line. One flag,
 * FMiseAJour, stops these two directions from answering each other. The bar is not owned, so its
 * handler and pointer are dropped when either side goes away.
 */
#include "ui/skin/VMSkinMemo.h"

#include "platform/rtl/ALaSortie.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinMemo)

TAscenseurMemo CalculerAscenseurMemo(int32_t HauteurClient, int32_t HauteurLigne, int32_t NbLignes,
                                     int32_t PremiereVisible) {
  // Whole lines that fit: a height of 100 with lines of 16 gives 6. With 20 lines, Max is 20 and
  // Page 7; with 6 lines everything fits and the result keeps its defaults. A line height of 0
  // counts as one line, avoiding the division.
  const int32_t P = HauteurLigne > 0 ? HauteurClient / HauteurLigne : 1;
  TAscenseurMemo A;
  if (P < NbLignes) {
    A.Visible = true;
    A.Max = NbLignes;
    A.Page = P + 1;
    A.Position = PremiereVisible;
  }
  return A;
}

TVMSkinMemo::TVMSkinMemo(TComponent* Owner)
    : TCustomMemo(Owner), FArrondi(Create<TVMCustomArrondi>(this)), FSkin(Create<TVMCustomSkinnable>(this)) {
  FArrondi->SetParentRayonCourbure(false);
  FArrondi->SetParentCoinsArrondis(false);
  FArrondi->SetRayonCourbure(2);
  FArrondi->SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  FArrondi->SetBordure(true);
  FArrondi->SetLargeurBordure(1);
  FArrondi->GetCouleurBordure()->SetCouleurActive(JeuCouleursDefaut().Couleur4);
  FArrondi->GetCouleurBordure()->SetCouleurInactive(JeuCouleursDefaut().Couleur4);
  SetBorderStyle(bsNone);
}

TVMSkinMemo::~TVMSkinMemo() {
  // The handler captures this memo, and the bar may outlive it.
  if (FBarre) FBarre->OnChange = nullptr;
}

void* TVMSkinMemo::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<IArrondi>(IID, FArrondi.get())) return I;
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TCustomMemo::GetInterface(IID);
}

void TVMSkinMemo::SetVScrollBar(TVMbsSkinScrollBar* Barre) {
  if (FBarre) {
    FBarre->OnChange = nullptr;
    RemoveFreeNotification(FBarre);
  }
  FBarre = Barre;
  if (!FBarre) return;
  FreeNotification(FBarre);
  {
    // The inner block matters: the flag must be down again before the final MettreAJourAscenseur,
    // which returns at once while it is up.
    FMiseAJour = true;
    const TALaSortie Fin([this] { FMiseAJour = false; });
    FBarre->SetMinValue(0);
    FBarre->SetMaxValue(0);
    FBarre->SetValue(0);
  }
  FBarre->OnChange = [this](TObject*) {
    if (FMiseAJour) return;
    SetFirstVisibleLine(FBarre->Value());
    Invalidate();
  };
  MettreAJourAscenseur();
}

void TVMSkinMemo::MettreAJourAscenseur() {
  if (!FBarre || FMiseAJour) return;
  if (!Visible()) {
    FBarre->SetVisible(false);
    return;
  }
  // Before its window exists the memo has laid out nothing: the bar stays hidden until then.
  FMesure.Font()->Assign(*Font());
  const TAscenseurMemo A = HandleAllocated() ? CalculerAscenseurMemo(ClientHeight(), FMesure.TextHeight("Wq"),
                                                                     LineCount(), FirstVisibleLine())
                                             : TAscenseurMemo{};
  // Setting range, page and position one by one may fire OnChange; the flag keeps a half-updated
  // bar from scrolling the memo.
  FMiseAJour = true;
  const TALaSortie Fin([this] { FMiseAJour = false; });
  FBarre->SetMinValue(A.Min);
  FBarre->SetMaxValue(A.Max);
  FBarre->SetPageSize(A.Page);
  FBarre->SetValue(A.Position);
  FBarre->SetVisible(A.Visible);
}

TVMSkinPopupMenu* TVMSkinMemo::CreerMenuContextuel() { return CreerMenuEdition(*this, FMenu); }

void TVMSkinMemo::SetParent(TWinControl* Parent) {
  TCustomMemo::SetParent(Parent);
  if (Parent) FSkin->VerifierSkinData();
}

void TVMSkinMemo::Resize() {
  FArrondi->SetRegionARecalculer(true);
  TCustomMemo::Resize();
  MettreAJourAscenseur();
}

bool TVMSkinMemo::DoMouseWheel(TShiftState, int32_t WheelDelta, TPoint) {
  // One line per wheel event whatever the size of the delta: 120 passes -1, -120 passes 1.
  LineScroll(WheelDelta <= 0 ? 1 : -1);
  return true;
}

void TVMSkinMemo::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The inherited call comes first so that it can set Handled and suppress the skinned menu.
  TCustomMemo::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  Handled = true;
  TVMSkinPopupMenu* Menu = CreerMenuContextuel();
  // OnPopup receives the menu before it is shown, so a handler can still adapt it.
  if (OnPopup) OnPopup(Menu);
  AfficherMenuEdition(*this, *Menu, MousePos);
}

void TVMSkinMemo::Change() {
  TCustomMemo::Change();
  Invalidate();
  MettreAJourAscenseur();
}

void TVMSkinMemo::Defilement() { MettreAJourAscenseur(); }

void TVMSkinMemo::VisibleChanged() {
  TCustomMemo::VisibleChanged();
  MettreAJourAscenseur();
}

void TVMSkinMemo::DessinerCadre(TCanvas& Canevas) {
  // The background takes the nearest skinned ancestor's skin data when the memo has none.
  FSkin->VerifierSkinData();
  FArrondi->DessinerContour(true, Canevas, ClientRect(), FRegionFenetre);
}

void TVMSkinMemo::Notification(TComponent* Composant, TOperation Operation) {
  TCustomMemo::Notification(Composant, Operation);
  // Forgets a bar being destroyed, so that later updates and the destructor don't touch it.
  if (Operation == opRemove && Composant == FBarre) FBarre = nullptr;
}

}  // namespace kz
