/*
 * Builds and runs a modal-style wait window for a long operation, with a message and optional
 * gauge, trace and button panels. CreerFichePatience picks the panels, showing the form disables
 * the program's other windows and sizes it, and hiding or destroying it gives them back. The
 * operation runs in the caller's code: a click on the button only sets a flag, which that code has
 * to read. AttendreFin then turns the same button and flag into the means of closing the finished
 * window.
 */
#include "ui/skin/VMEcranPatience.h"

#include <algorithm>

#include "platform/net/BoucleEvenements.h"
#include "platform/os/UniteSystemd.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/skin/VMSkinMemo.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFichePatience)

TSize TailleFichePatience(const TPartiesFichePatience& P) {
  // With the button and the gauge but no trace the height is 45 + 44 + 51 = 140. A message 240
  // wide with a border of 10 gives 240 + 20 + 10 = 270, which beats the minimum of 250; with a
  // trace 590 would win.
  const int32_t H = (P.PanneauBouton ? 45 : 0) + (P.PanneauJauge ? 44 : 0) + (P.PanneauTrace ? 300 : 0) + 51;
  const int32_t L = std::max(P.LargeurTexte + 2 * P.BordureConteneur + 10, P.PanneauTrace ? 590 : 250);
  return {L, H};
}

bool ModifierDescriptionService(const std::string& Service, const std::string& Description) {
  return ModifierDescriptionUniteSystemd(Service, Description);
}

TFichePatience::TFichePatience(TComponent* Owner) : TVMSkinFormArrondie(Owner) {}

TFichePatience::~TFichePatience() = default;

void TFichePatience::AfterConstruction() {
  TVMSkinFormArrondie::AfterConstruction();
  SetCaption(TexteTraduit("VMEcranPatience_RS_Patientez", "Patientez"));
  SetResizeable(true);
  SetFormStyle(fsStayOnTop);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetAide(false);
  SetFermer(true);
  Font()->SetName("Arial");
  Font()->SetStyle(Styles({fsBold}));
  auto Panneau = [this](TWinControl* Parent, TAlign Alignement, int32_t Hauteur) {
    auto* P = Create<TPanel>(this);
    P->SetParent(Parent);
    P->SetBevelOuter(bvNone);
    P->SetParentColor(true);
    P->SetHeight(Hauteur);
    P->SetAlign(Alignement);
    return P;
  };
  FPanelPere = Panneau(this, alClient, 0);
  FPanelPere->SetBorderWidth(10);
  FPanelTexte = Panneau(FPanelPere, alTop, 41);
  FPanelTexte->SetCaption(TexteTraduit("VMEcranPatience_RS_Chargement", "Chargement..."));
  FPanelBouton = Panneau(FPanelPere, alBottom, 45);
  FPanelGauge = Panneau(FPanelPere, alBottom, 44);
  FPanelTrace = Panneau(FPanelPere, alClient, 0);

  FBarre = Create<TVMbsSkinScrollBar>(this);
  FBarre->SetKind(sbVertical);
  FBarre->SetParent(FPanelTrace);
  FBarre->SetWidth(17);
  FBarre->SetAlign(alRight);
  FBarre->Hide();
  FMemo = Create<TVMSkinMemo>(this);
  FMemo->SetParent(FPanelTrace);
  FMemo->SetAlign(alClient);
  FMemo->SetReadOnly(true);
  FMemo->Font()->SetName("Arial");
  FMemo->Font()->SetStyle(0);
  FMemo->Arrondi()->GetCouleurBordure()->SetCouleurActive(0xB3B3B3);
  FMemo->Arrondi()->GetCouleurBordure()->SetCouleurInactive(0xB3B3B3);
  FMemo->SetVScrollBar(FBarre);

  FPanelGauge->SetBorderWidth(13);  // a gauge 18 pixels high in the middle of its panel
  FPanelPourcent = Panneau(FPanelGauge, alRight, 0);
  FPanelPourcent->SetWidth(50);
  FPanelPourcent->SetCaption("0%");
  FJauge = Create<TVMbsSkinGauge>(this);
  FJauge->SetParent(FPanelGauge);
  FJauge->SetBounds(0, 12, 100, 17);
  FJauge->SetAlign(alClient);
  FJauge->SetMinValue(0);
  FJauge->SetMaxValue(100);
  FJauge->SetVMCouleur(0x33FF33);

  FBouton = Create<TVMbsSkinButton>(this);
  FBouton->SetParent(FPanelBouton);
  FBouton->SetDefault(true);
  FBouton->SetCaption(TexteTraduit("VMEcranPatience_RS_Interrompre", "&Interrompre"));
  FBouton->SetBounds(0, 10, 75, 25);
  FBouton->OnClick = [this](TObject*) { FInterrompu = true; };
}

void TFichePatience::BeforeDestruction() {
  ReactiverFenetres();
  TVMSkinFormArrondie::BeforeDestruction();
}

void TFichePatience::ReactiverFenetres() {
  // The flag makes this harmless to repeat: hiding and then destroying the form enables the
  // windows once, and a form that was never shown enables nothing.
  if (FFenetresPrises) EnableTaskWindows(FFenetresDesactivees);
  FFenetresPrises = false;
}

void TFichePatience::DoShow() {
  // A second showing without a hide keeps the first list. Taking it again would overwrite the
  // record of the windows disabled the first time.
  if (!FFenetresPrises) {
    FFenetresDesactivees = DisableTaskWindows(this);
    FFenetresPrises = true;
  }
  Disposer();
  TVMSkinFormArrondie::DoShow();
}

void TFichePatience::DoHide() {
  ReactiverFenetres();
  TVMSkinFormArrondie::DoHide();
}

void TFichePatience::Disposer() {
  TPartiesFichePatience P;
  P.PanneauBouton = FPanelBouton->Visible();
  P.PanneauJauge = FPanelGauge->Visible();
  P.PanneauTrace = FPanelTrace->Visible();
  TCanvas Mesure;
  Mesure.Font()->Assign(*FPanelTexte->Font());
  P.LargeurTexte = Mesure.TextWidth(FPanelTexte->Caption());
  P.BordureConteneur = FPanelPere->BorderWidth();
  const TSize T = TailleFichePatience(P);
  SetClientWidth(T.cx);
  // Centred after the client width is set, because the button's panel is aligned to the form and
  // takes its width from it.
  SetClientHeight(T.cy);
  // The button at the middle of its panel.
  FBouton->SetLeft((FPanelBouton->ClientWidth() - FBouton->Width()) / 2);
}

void TFichePatience::AjouterTrace(const std::string& Texte) {
  // The whole text is set again on each call, and no line break is added: Texte has to carry its
  // own.
  FMemo->SetText(FAjoutEnTete ? Texte + FMemo->Text() : FMemo->Text() + Texte);
  FMemo->Update();
}

void TFichePatience::AttendreFin() {
  FTermine = true;
  // Cleared because the loop below ends on this flag: an earlier click on Interrompre would close
  // the window at once. A caller that needs to know about the interruption must read Interrompu()
  // before calling AttendreFin.
  FInterrompu = false;
  FBouton->SetEnabled(true);
  FBouton->SetCaption(TexteTraduit("VMEcranPatience_RS_Fermer", "&Fermer"));
  AjouterTrace("Fin de traitement\r\n");
  // The loop handles events that may free the form, so the condition tests the weak reference
  // first and touches no member once it is empty. A form that is not visible ends the wait at
  // once.
  TReferenceFaible<TFichePatience> Moi(this);
  Application()->Boucle().ExecuterJusqua(
      [&] { return !Moi || Moi->FInterrompu || !Moi->Visible() || Application()->Terminated(); });
}

TFichePatience* CreerFichePatience(TVMbsSkinData* SkinData, const std::string& Titre, const std::string& Texte,
                                   bool AvecJauge, bool AvecInterruption, bool AvecTrace, bool AjoutEnTete) {
  auto* F = Create<TFichePatience>(Application());
  if (SkinData) F->VMSkinInformations()->SetVMSkinData(SkinData);
  F->SetCaption(Titre);
  F->FPanelTexte->SetCaption(Texte);
  F->FPanelGauge->SetVisible(AvecJauge);
  F->FBouton->SetEnabled(AvecInterruption);
  F->FPanelBouton->SetVisible(AvecTrace || AvecInterruption);
  F->FPanelTrace->SetVisible(AvecTrace);
  F->FAjoutEnTete = AjoutEnTete;
  // Without an interruption the form counts as finished from the start, yet its button stays
  // disabled until AttendreFin enables it.
  F->FTermine = !AvecInterruption;
  if (!AvecInterruption) F->FBouton->SetCaption(TexteTraduit("VMEcranPatience_RS_Fermer", "&Fermer"));
  return F;
}

}  // namespace kz
