/*
 * Shows a wait screen around a piece of work and keeps it alive while that work runs. Counting,
 * throttling and layout are plain calculations on values, which the form feeds with the clock and
 * its controls' sizes and then applies. The wait routines at the end share one path: create the
 * screen, show it with the other windows disabled, route command waits through the event loop, run
 * the work on the spot, then undo all this in reverse order. The screen is reference counted, and
 * the last release frees it.
 */
#include "ui/skin/VMFichePatience.h"

#include <algorithm>

#include "platform/gui/Affichage.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/os/LanceurCommandes.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMGaugeInfinie.h"
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMbsSkinCtrls.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

// Tells whether the display should be refreshed now. The time is recorded only when the answer is
// yes, so a rapid run of calls still gets through once DelaiActualisation has passed since the
// last accepted one. The first call is accepted whatever the clock says.
bool TProgressionPatience::Actualiser(bool Force, int64_t Maintenant) {
  if (!Force && AOptionPatience(Options, VMPOActualisationSurTimer) && FDejaActualise &&
      Maintenant - FDerniereActualisation < DelaiActualisation)
    return false;
  FDejaActualise = true;
  FDerniereActualisation = Maintenant;
  return true;
}

bool TProgressionPatience::SetValeur(uint32_t V, int64_t Maintenant) {
  // Stored even when the refresh is refused, so the next accepted refresh shows the latest value.
  // Unlike Progresser, this does not clamp to the bounds.
  Valeur = V;
  return Actualiser(false, Maintenant);
}

bool TProgressionPatience::SetValeurMin(uint32_t V, int64_t Maintenant) {
  ValeurMin = V;
  // Setting the bound where counting starts also restarts the count: the minimum when counting up,
  // the maximum when counting down. With VMPODecroissant, SetValeurMax(40) puts the value at 40
  // while SetValeurMin leaves it alone.
  if (!AOptionPatience(Options, VMPODecroissant)) Valeur = V;
  return Actualiser(true, Maintenant);
}

bool TProgressionPatience::SetValeurMax(uint32_t V, int64_t Maintenant) {
  ValeurMax = V;
  if (AOptionPatience(Options, VMPODecroissant)) Valeur = V;
  return Actualiser(true, Maintenant);
}

bool TProgressionPatience::Progresser(uint32_t Pas, int64_t Maintenant) {
  // Both directions saturate, since unsigned arithmetic would wrap: counting down from 5 by 7
  // gives 0, not a huge number.
  if (AOptionPatience(Options, VMPODecroissant))
    Valeur -= std::min(Valeur, Pas);
  else
    Valeur = Pas > UINT32_MAX - Valeur ? UINT32_MAX : Valeur + Pas;
  // std::clamp needs its upper bound not to be below the lower one. If the minimum has been set to
  // 200 while the maximum is still 100, both bounds become 200. In the usual 0 to 100 range, 95
  // plus 10 ends at 100.
  Valeur = std::clamp(Valeur, ValeurMin, std::max(ValeurMin, ValeurMax));
  return Actualiser(false, Maintenant);
}

std::string TProgressionPatience::TexteProgression() const {
  // Counting down, the value already is what remains, so only an upward count is subtracted: 30
  // out of 100 gives "70". A value beyond the maximum gives "0" instead of wrapping.
  if (AOptionPatience(Options, VMPOAfficherRestant) && !AOptionPatience(Options, VMPODecroissant))
    return std::to_string(ValeurMax >= Valeur ? ValeurMax - Valeur : 0);
  return std::to_string(Valeur);
}

// The logo is a square as high as the content, so the height also enters the width. With a text of
// 200x15, an infinite gauge 16 high and a waiting label of 100x15, S = 15 + 20 = 35, R = 15 and C
// = 200: the height is 15 + 35 + 4 = 54 and the width 54 + 4 + 200 = 258.
TSize TaillePatience(const TPartiesPatience& P) {
  int32_t S = P.Texte.cy;
  if (P.InfoVisible) S += P.Info.cy + 4;
  if (P.HauteurJaugeInfinie > 0) S += P.HauteurJaugeInfinie + 4;
  if (P.HauteurJauge > 0) S += P.HauteurJauge + 4;
  const int32_t R = std::max(P.Patienter.cy, P.BoutonVisible ? P.Bouton.cy : 0);
  const int32_t C =
      std::max({P.InfoVisible ? P.Info.cx : 0, P.Texte.cx, (P.BoutonVisible ? P.Bouton.cx + 4 : 0) + P.Patienter.cx});
  return {R + S + C + 8, R + S + 4};
}

// Must stack the parts in the same order and with the same gaps of 4 as TaillePatience, or they
// would overrun the size it computed. Labels and the button keep their own size, while gauges take
// the width left beside the logo. Rectangles of parts that do not show are left unassigned.
TDispositionPatience DisposerPatience(const TPartiesPatience& P, TSize Client) {
  TDispositionPatience D;
  D.Logo = Bounds(0, 0, Client.cy, Client.cy);
  const int32_t X = Client.cy + 4;
  const int32_t Largeur = std::max(0, Client.cx - X);
  D.Texte = Bounds(X, 0, P.Texte.cx, P.Texte.cy);
  int32_t Y = P.Texte.cy + 4;
  if (P.InfoVisible) {
    D.Info = Bounds(X, Y, P.Info.cx, P.Info.cy);
    Y += P.Info.cy + 4;
  }
  if (P.HauteurJaugeInfinie > 0) {
    D.JaugeInfinie = Bounds(X, Y, Largeur, P.HauteurJaugeInfinie);
    Y += P.HauteurJaugeInfinie + 4;
  }
  if (P.HauteurJauge > 0) {
    D.Jauge = Bounds(X, Y, Largeur, P.HauteurJauge);
    Y += P.HauteurJauge + 4;
  }
  D.Patienter = Bounds(X, Y, P.Patienter.cx, P.Patienter.cy);
  if (P.BoutonVisible) D.Bouton = Bounds(X + P.Patienter.cx + 4, Y, P.Bouton.cx, P.Bouton.cy);
  return D;
}

// ---------------------------------------------------------------------------------------------------
// The wait screen

namespace {

// A published property the screen does not use (see ProprieteInutilisee).
TypeInfoPropriete Inutilisee(const char* Nom) {
  return Propriete<&TVMCustomPatience::ProprieteInutilisee, &TVMCustomPatience::SetProprieteInutilisee>(Nom, "string",
                                                                                                        tkLString);
}

}  // namespace

KZ_IMPLEMENTER_CLASSE_PUBLIEE(TVMCustomPatience, Inutilisee("Color"), Inutilisee("BorderWidth"),
                              Inutilisee("BorderIcons"), Inutilisee("BorderStyle"))
KZ_IMPLEMENTER_CLASSE(TVMSkinPatience)

namespace {

constexpr int32_t BordurePatience = 8;  // around the content

// A monotonic clock, so that a change of the system time cannot block or force refreshes.
int64_t Maintenant() { return HorlogeCourante().MillisecondesMonotones(); }

}  // namespace

TVMCustomPatience::TVMCustomPatience(TComponent* Owner)
    : TVMCustomPatience(Owner, TexteTraduit("VMFichePatience_RS_TraitementEnCours", "Traitement en cours ..."),
                        OptionPatience(VMPOInfinie), nullptr) {}

TVMCustomPatience::TVMCustomPatience(TComponent* Owner, const std::string& Texte, TVMPatienceOptions Options,
                                     TVMbsSkinData* SkinData)
    : TForm(Owner), FTexteInitial(Texte), FOptionsInitiales(Options), FSkinDataInitiale(SkinData) {}

TVMCustomPatience::~TVMCustomPatience() = default;

// The constructor only stores its arguments. The controls are built here, where a virtual call
// reaches the final class, which it would not do from a constructor.
void TVMCustomPatience::AfterConstruction() {
  TForm::AfterConstruction();
  Initialiser(FTexteInitial, FOptionsInitiales, FSkinDataInitiale);
}

void TVMCustomPatience::BeforeDestruction() {
  // Covers a screen destroyed without Masquer, which would otherwise leave the other windows
  // disabled.
  if (FFenetresPrises) EnableTaskWindows(FFenetresDesactivees);
  FFenetresPrises = false;
  TForm::BeforeDestruction();
}

void TVMCustomPatience::Initialiser(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData) {
  Font()->SetName("Arial");
  Font()->SetSize(9);
  Font()->SetColor(clBlack);
  FInterrompu = false;
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  SetColor(JeuCouleursDefaut().Couleur3);
  FSkin.reset(Create<TVMCustomSkinnable>(this));

  FFond = Create<TVMPanelArrondi>(this);
  FFond->SetParent(this);
  FFond->SetAlign(alClient);
  FFond->SetParentColor(true);
  TVMCustomArrondi* A = FFond->Arrondi();
  A->SetParentRayonCourbure(false);
  A->SetParentCoinsArrondis(false);
  A->SetRayonCourbure(8);
  A->SetCoinsArrondis(Coin(akHautGauche) | Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit));
  A->SetBordure(true);
  A->SetLargeurBordure(2);
  A->GetCouleurBordure()->SetCouleurActive(JeuCouleursDefaut().Couleur6);
  A->GetCouleurBordure()->SetCouleurInactive(JeuCouleursDefaut().Couleur6);

  // A press anywhere on the screen drags it (it has no title bar).
  const TMouseEvent Glisser = [this](TObject*, TMouseButton Bouton, TShiftState, int32_t, int32_t) {
    if (Bouton == mbLeft) Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  };
  FFond->OnMouseDown = Glisser;
  auto Etiquette = [this, &Glisser](const std::string& T) {
    auto* L = Create<TLabel>(this);
    L->SetParent(FFond);
    L->SetTransparent(true);
    L->SetCaption(T);
    L->OnMouseDown = Glisser;
    return L;
  };
  FLabelTexte = Etiquette(Texte);
  FLabelInfo = Etiquette("");
  FLabelPatienter = Etiquette(TexteTraduit("VMFichePatience_RS_VeuillezPatienter", "Veuillez patienter"));

  FJaugeProgression = Create<TVMbsSkinGauge>(this);
  FJaugeProgression->SetParent(FFond);
  FJaugeProgression->SetHeight(16);
  FJaugeProgression->SetVMCouleur(0x33FF33);
  FJaugeProgression->Font()->SetName("Arial");
  FJaugeProgression->Font()->SetHeight(14);
  FJaugeProgression->Font()->SetColor(clWindowText);

  FJaugeInfinie = Create<TVMGaugeInfinie>(this);
  // SetOptions starts and stops the animation, according to whether this gauge shows.
  FJaugeInfinie->SetStartAuto(false);
  FJaugeInfinie->SetParent(FFond);
  FJaugeInfinie->SetHeight(16);
  FJaugeInfinie->SetCouleurFond(clWhite);
  FJaugeInfinie->SetNbImage(3);
  FJaugeInfinie->SetChangeCouleurPicture(true);
  FJaugeInfinie->SetCouleur(0x0000FF);

  FLogo = Create<TImage>(this);
  FLogo->SetParent(FFond);
  FLogo->SetAutoSize(false);
  FLogo->SetStretch(true);
  FLogo->OnMouseDown = Glisser;
  {
    const TPtr<TGraphic> Png(ChargerGraphiqueRessource<TVMPngObject>("LogoVelmoraFairePatienter"));
    FLogo->Picture()->SetGraphic(Png.get());
  }

  // Created last of the controls: a non-null FBoutonInterrompre is the sign, tested by SetOptions,
  // TaillerAuContenu and Resize, that they all exist. A control added after it could be used by
  // those methods while still null.
  FBoutonInterrompre = Create<TVMbsSkinButton>(this);
  FBoutonInterrompre->SetParent(FFond);
  FBoutonInterrompre->SetCaption(TexteTraduit("VMFichePatience_RS_Interrompre", "&Interrompre"));
  FBoutonInterrompre->SetHeight(25);
  FBoutonInterrompre->OnClick = [this](TObject*) { FInterrompu = true; };

  FProgression.ValeurMin = 0;
  FProgression.ValeurMax = 100;
  FProgression.Valeur = 0;
  if (SkinData) FSkin->SetVMSkinData(SkinData);
  // Applied once the controls exist, so that it gets past its guard. The value stays at 0 even
  // with VMPODecroissant, until SetValeurMax moves it to the top.
  SetOptions(Options);
  Actualiser(true);
  TaillerAuContenu();
}

TVMCustomArrondi* TVMCustomPatience::Arrondi() const { return FFond ? FFond->Arrondi() : nullptr; }

HRESULT TVMCustomPatience::QueryInterface(const TGUID& Guid, void** Obj) {
  void* I = GetInterface(Guid);
  if (Obj) *Obj = I;
  if (!I) return E_NOINTERFACE;
  // Only IPatience takes a reference on the screen. The other interfaces come back without
  // changing FReferences, so they must not be used once the screen is freed.
  if (Guid == IPatience::IID) _AddRef();
  return S_OK;
}

int32_t TVMCustomPatience::_AddRef() { return ++FReferences; }

int32_t TVMCustomPatience::_Release() {
  // The count is kept in a local because the members are gone after Free.
  const int32_t R = --FReferences;
  if (R == 0) Free();
  return R;
}

void* TVMCustomPatience::GetInterface(const TGUID& Guid) {
  // The first match wins: the screen itself, then its skin object, then the rounded border of its
  // background panel, and last the base form.
  if (Guid == IPatience::IID) return static_cast<IPatience*>(this);
  if (void* I = InterfaceDeleguee<ISkinnable>(Guid, FSkin.get())) return I;
  if (void* I = InterfaceDeleguee<IArrondi>(Guid, Arrondi())) return I;
  return TForm::GetInterface(Guid);
}

void TVMCustomPatience::SetTexte(const std::string& Texte) {
  FLabelTexte->SetCaption(Texte);
  TaillerAuContenu();
  // Painted at once, since the work may keep the program busy and delay an ordinary paint.
  Repaint();
}

void TVMCustomPatience::SetTexteInfoProgression(const std::string& Texte) {
  FLabelInfo->SetCaption(Texte);
  TaillerAuContenu();
  Repaint();
}

void TVMCustomPatience::SetValeur(uint32_t V) {
  if (FProgression.SetValeur(V, Maintenant())) Actualiser(true);
}

void TVMCustomPatience::SetValeurMin(uint32_t V) {
  if (FProgression.SetValeurMin(V, Maintenant())) Actualiser(true);
}

void TVMCustomPatience::SetValeurMax(uint32_t V) {
  if (FProgression.SetValeurMax(V, Maintenant())) Actualiser(true);
}

void TVMCustomPatience::Progresser(uint32_t Pas) {
  if (FProgression.Progresser(Pas, Maintenant())) Actualiser(true);
}

void TVMCustomPatience::Actualiser(bool Force) {
  if (!Force || !FJaugeProgression) return;
  // The gauge takes signed 32-bit numbers, so larger ones are held at INT32_MAX: 3000000000
  // becomes 2147483647 instead of a negative number. The text below is made from the unclamped
  // value.
  FJaugeProgression->SetMinValue(static_cast<int32_t>(std::min<uint32_t>(FProgression.ValeurMin, INT32_MAX)));
  FJaugeProgression->SetMaxValue(static_cast<int32_t>(std::min<uint32_t>(FProgression.ValeurMax, INT32_MAX)));
  FJaugeProgression->SetValue(static_cast<int32_t>(std::min<uint32_t>(FProgression.Valeur, INT32_MAX)));
  FTexteProgression = FProgression.TexteProgression();
  FJaugeProgression->SetProgressText(FTexteProgression);
}

void TVMCustomPatience::SetOptions(TVMPatienceOptions Options) {
  // Stored before the guard, so options given before the controls exist already govern the
  // counting.
  FProgression.Options = Options;
  const bool Infinie = AOptionPatience(Options, VMPOInfinie);
  if (!FBoutonInterrompre) return;
  FJaugeInfinie->SetVisible(Infinie);
  if (Infinie)
    FJaugeInfinie->Demarrer();
  else
    FJaugeInfinie->Arreter();
  FJaugeProgression->SetVisible(!Infinie);
  FJaugeProgression->SetShowProgressText(AOptionPatience(Options, VMPOChiffreProgression));
  FJaugeProgression->SetShowPercent(AOptionPatience(Options, VMPOPourcentageProgression));
  FLabelInfo->SetVisible(AOptionPatience(Options, VMPOInfoSecondaire));
  FBoutonInterrompre->SetVisible(AOptionPatience(Options, VMPOAvecInterruption));
  TaillerAuContenu();
}

TPartiesPatience TVMCustomPatience::Parties() const {
  auto Taille = [](TControl* C) { return TSize{C->Width(), C->Height()}; };
  TPartiesPatience P;
  P.Texte = Taille(FLabelTexte);
  P.Info = Taille(FLabelInfo);
  P.InfoVisible = FLabelInfo->Visible();
  // A height of 0 is how the layout functions recognise a hidden gauge; the other optional parts
  // have a flag of their own.
  P.HauteurJaugeInfinie = FJaugeInfinie->Visible() ? FJaugeInfinie->Height() : 0;
  P.HauteurJauge = FJaugeProgression->Visible() ? FJaugeProgression->Height() : 0;
  P.Patienter = Taille(FLabelPatienter);
  P.Bouton = Taille(FBoutonInterrompre);
  P.BoutonVisible = FBoutonInterrompre->Visible();
  return P;
}

void TVMCustomPatience::TaillerAuContenu() {
  if (!FBoutonInterrompre) return;
  const TSize T = TaillePatience(Parties());
  // A content of 258x54 would need 274x70 with the borders, so the minimums apply and the client
  // area is 416x96. Resize then has 400x80 to share out: a logo of 80x80 and gauges 316 wide,
  // starting at 84.
  SetClientWidth(std::max(416, T.cx + 2 * BordurePatience));
  SetClientHeight(std::max(96, T.cy + 2 * BordurePatience));
  // Called explicitly because the parts may have changed while the size stays at its minimum, in
  // which case setting the same size could not be relied on to lay them out again.
  Resize();
}

void TVMCustomPatience::Resize() {
  TForm::Resize();
  if (!FBoutonInterrompre) return;
  const TSize Contenu{ClientWidth() - 2 * BordurePatience, ClientHeight() - 2 * BordurePatience};
  const TDispositionPatience D = DisposerPatience(Parties(), Contenu);
  auto Placer = [](TControl* C, const TRect& R) {
    // An empty rectangle means the part does not show, and its control keeps its former bounds.
    // Parties reads sizes back from the controls, so shrinking a hidden one to nothing would lose
    // its size for the next time it shows.
    if (R.Width() > 0 || R.Height() > 0)
      C->SetBounds(R.Left + BordurePatience, R.Top + BordurePatience, R.Width(), R.Height());
  };
  Placer(FLogo, D.Logo);
  Placer(FLabelTexte, D.Texte);
  Placer(FLabelInfo, D.Info);
  Placer(FJaugeInfinie, D.JaugeInfinie);
  Placer(FJaugeProgression, D.Jauge);
  Placer(FLabelPatienter, D.Patienter);
  Placer(FBoutonInterrompre, D.Bouton);
  // The region is cut for the present client size, so it has to be rebuilt at each resize; an old
  // one would clip a window that has grown.
  SetWindowRgn(this, CreerRegionArrondie(ClientRect(), 8, 15), true);
}

void TVMCustomPatience::Afficher() {
  // Showing twice keeps the first list of disabled windows, the one Masquer needs to enable them
  // again.
  if (!FFenetresPrises) {
    FFenetresDesactivees = DisableTaskWindows(this);
    FFenetresPrises = true;
  }
  Show();
  Repaint();
}

void TVMCustomPatience::Masquer() {
  Hide();
  // May run twice for one showing: after Escape has hidden the screen, the end of
  // AttendreAvecPatience calls Masquer again, and the flag makes that second call leave the
  // windows alone.
  if (FFenetresPrises) EnableTaskWindows(FFenetresDesactivees);
  FFenetresPrises = false;
}

void TVMCustomPatience::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // Escape is consumed even when it is refused below, so the base form does not see it.
    Key = 0;
    // A screen hidden over a work that goes on would leave the other windows disabled with no word of
    // why: it goes only with the work.
    if (!FAbandonnable) return;
    // Read by the loop condition in AttendreAvecPatience, which stops waiting for the command.
    FAbandonne = true;
    Masquer();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TVMSkinPatience::Initialiser(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData) {
  TVMCustomPatience::Initialiser(Texte, Options, SkinData);
  auto Appliquer = [this](TVMbsSkinData* S) {
    if (!S) return;
    SetColor(S->SkinJeuxCouleurs().Couleur1);
    Arrondi()->GetCouleurBordure()->SetCouleurActive(S->SkinJeuxCouleurs().Couleur6);
    Arrondi()->GetCouleurBordure()->SetCouleurInactive(S->SkinJeuxCouleurs().Couleur6);
    Invalidate();
  };
  // The base method has already handed SkinData to the skin object, before this callback was
  // registered, hence the direct call below for the first colours. Later skin changes come through
  // the callback; a null skin keeps the colours in place.
  VMSkinInformations()->SetSurChangementSkin(Appliquer);
  if (SkinData) Appliquer(SkinData);
}

IPatience* CreerPatience(const std::string& Texte, TVMPatienceOptions Options, TVMbsSkinData* SkinData) {
  auto* P = Create<TVMSkinPatience>(Application(), Texte, Options, SkinData);
  // The caller receives the screen with a count of 1 and must call _Release, which brings it to 0
  // and frees it.
  P->_AddRef();
  return P;
}

namespace {

IPatience* GPatienceCourante = nullptr;

// Every wait routine goes through here: the screen with Options around Code, which gets the screen;
// with Courante, PatienceCourante holds it meanwhile.
void AttendreAvecPatience(const std::string& Texte, TVMPatienceOptions Options, bool Courante, TVMbsSkinData* SkinData,
                          const std::function<void(IPatience*)>& Code) {
  IPatience* P = CreerPatience(Texte, Options, SkinData);
  // Declared before the other guard and therefore run after it, also when Code throws: the command
  // wait is restored first, and only then is the screen it captured hidden and released.
  const TALaSortie Fin([P] {
    GPatienceCourante = nullptr;
    P->Masquer();
    P->_Release();
  });
  P->Afficher();
  // The screen is on screen, painted, before the operation keeps the program busy.
  AttendreAffichage(dynamic_cast<TWinControl*>(P), DelaiAffichagePatienceSkin);
  // A command the operation runs (systemctl) leaves the loop turning meanwhile: the gauge moves and
  // the screens repaint. The screen is modal (every other window disabled): nothing else starts.
  // A work that can be asked to end is given up when the user closes the screen.
  IBoucleEvenements* Boucle = &Application()->Boucle();
  // When the cast gives null, commands are simply waited for to the end, with no way to give them
  // up.
  auto* Ecran = dynamic_cast<TVMCustomPatience*>(P);
  TAttenteCommandes Precedente =
      DefinirAttenteCommandes({[Boucle, Ecran](const std::function<bool()>& Terminee, bool Abandonnable) {
                                 if (!Abandonnable || !Ecran) {
                                   Boucle->ExecuterJusqua(Terminee);
                                   return;
                                 }
                                 // Escape is accepted only during this wait. The guard below
                                 // withdraws the permission however the wait ends, so that between
                                 // commands the key cannot hide the screen over running work.
                                 Ecran->SetAbandonnable(true);
                                 const TALaSortie Retour([Ecran] { Ecran->SetAbandonnable(false); });
                                 // Giving up ends the wait while Terminee() may still be false,
                                 // and nothing is returned to say so: the code that started the
                                 // command has to find out for itself.
                                 Boucle->ExecuterJusqua([&] { return Terminee() || Ecran->Abandonne(); });
                               },
                               [Boucle] { Boucle->Poster([] {}); }});
  // Puts back the handler that was in force before, so a wait started inside another one returns
  // to the outer screen's handler.
  const TALaSortie Retablir([&Precedente] { DefinirAttenteCommandes(std::move(Precedente)); });
  if (Courante) GPatienceCourante = P;
  Code(P);
}

constexpr TVMPatienceOptions OptionsInfinie = OptionPatience(VMPOInfinie);

}  // namespace

// Gives the screen without taking a reference. It is set only while the work of a routine that
// passes Courante runs, so callers must accept null and not keep the pointer after that work.
IPatience* PatienceCourante() { return GPatienceCourante; }

void FinaliserModuleVMFichePatience() { GPatienceCourante = nullptr; }

void ExecuterAvecPatienceSkin(const std::string& Texte, const std::function<void()>& Methode, TVMbsSkinData* SkinData) {
  AttendreAvecPatience(Texte, OptionsInfinie, false, SkinData, [&](IPatience*) { Methode(); });
}

void AttendreAvecPatienceValeur(const std::string& Texte, const std::function<void(TObject*)>& Procedure,
                                TObject* Valeur, TVMbsSkinData* SkinData) {
  // Passing true for Courante lets Procedure, which is not handed the screen, reach it through
  // PatienceCourante().
  AttendreAvecPatience(Texte, OptionsInfinie, true, SkinData, [&](IPatience*) { Procedure(Valeur); });
}

void AttendreAvecPatienceMethodeArgument(const std::string& Texte, const std::function<void(TObject*)>& Methode,
                                         TObject* A, TVMbsSkinData* SkinData) {
  AttendreAvecPatience(Texte, OptionsInfinie, false, SkinData, [&](IPatience*) { Methode(A); });
}

void AttendreAvecPatienceChoix(const std::string& Texte, const std::function<void()>& Procedure, bool JaugeFinie,
                               bool AvecInterruption, TVMbsSkinData* SkinData) {
  // A finite gauge is just the absence of VMPOInfinie: with JaugeFinie and AvecInterruption only
  // the interruption bit is set. The button stops nothing by itself; a click sets a flag, and
  // Procedure has to end on its own.
  const TVMPatienceOptions Options = (JaugeFinie ? TVMPatienceOptions{0} : OptionsInfinie) |
                                     (AvecInterruption ? OptionPatience(VMPOAvecInterruption) : TVMPatienceOptions{0});
  AttendreAvecPatience(Texte, Options, true, SkinData, [&](IPatience*) { Procedure(); });
}

void AttendreAvecPatienceCompte(const std::string& Texte, const std::function<void()>& Code, uint32_t Nombre,
                                TVMbsSkinData* SkinData) {
  AttendreAvecPatience(Texte, OptionPatience(VMPOChiffreProgression) | OptionPatience(VMPODecroissant), false, SkinData,
                       [&](IPatience* P) {
                         // Counting down, this also sets the value to Nombre, so the display
                         // starts from the full count.
                         P->SetValeurMax(Nombre);
                         for (uint32_t Appel = 1; Appel <= Nombre; ++Appel) {
                           Code();
                           // Refreshing one call in ten limits the redrawing, as these options do
                           // not include the timer throttle. For Nombre = 25 the display goes from
                           // 25 to 15 after call 10 and to 5 after call 20. With 0 the screen
                           // appears but Code is not called.
                           if (Appel % 10 == 0) P->SetValeur(Nombre - Appel);
                         }
                       });
}

}  // namespace kz
