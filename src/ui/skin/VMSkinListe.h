#pragma once
// The skinned list every administration screen shows: a panel framing an inner grid list
// (TZelStringList), with side panels holding its scroll bars and counters, a band of up to two sort
// cursors above the columns, the colours of the skin's scheme, and every event of the inner list
// relayed with the skinned list as sender. Screens fill it with named columns, give it a row count and
// draw each cell from their own records in the columns' callbacks.
//
// The bars count the scrollable columns (rows) in pixels (GeometrieSkinListe.h); the inner list keeps
// no bar of its own. The sort cursors stand on named columns: placing one (by the program, a click in
// the band, the sort menu, a drop) announces the change through SurTrierColonnes, or SurInverserTri
// when the user puts a cursor back on its own column; a cursor dropped on the other's column swaps
// them, announced once.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/controls/VclListe.h"
#include "ui/skin/GeometrieSkinListe.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMFlatBoutonImage.h"
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMPopupMenu.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

class TVMSkinListe;

// The sort cursors changed: bit n (1 or 2) for cursor n.
using TypeTrisChanges = uint8_t;
constexpr TypeTrisChanges TriChange(int32_t Numero) { return static_cast<TypeTrisChanges>(1u << Numero); }
using TTrisChangesEvent = std::function<void(TObject* Sender, TypeTrisChanges TrisChanges)>;
using TSurAccederHintEvent = std::function<std::string(TObject* Sender, uint32_t AColonne, uint32_t ALigne,
                                                       TTypeNomColonne& ANomCol, int32_t& ALargeurSup)>;
using TSurAutoriserHintEvent = std::function<bool(TObject* Sender, uint32_t aNumLigne, const TTypeNomColonne& aNomCol)>;

// One counter label of the horizontal side panel.
class TInfosLibelle {
 public:
  TInfosLibelle(TLabel* Libelle, std::function<void()> Redisposer);
  const std::string& Caption() const;
  // With Autosize the label takes the caption's width + 10.
  void SetCaption(const std::string& Valeur);
  int32_t Width() const;
  void SetWidth(int32_t Valeur);  // ignored with Autosize
  bool Visible() const;
  void SetVisible(bool Valeur);
  // Whether the skinned list writes the count itself (True by default).
  bool Automatique = true;
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool Valeur);
  TFont* Font() const;
  TLabel* Libelle() const { return FLibelle; }

 private:
  int32_t LargeurTexte(const std::string& Texte) const;
  TLabel* FLibelle;
  std::function<void()> FRedisposer;
  bool FAutosize = false;
};

// A side panel: its skinned bar (kept from the inner list), and for the horizontal one the two
// counters, for the vertical one the tool buttons.
class TVMAscenseurListe : public TCustomPanel {
  KZ_CLASSE(TVMAscenseurListe, TCustomPanel)
 public:
  TVMAscenseurListe(TComponent* Owner, TVMSkinListe* Liste, TScrollBarKind Genre);
  TVMbsSkinScrollBar* Barre() const { return FBarre; }
  const TPlageBarre& Plage() const { return FPlage; }
  // Lays out the children.
  virtual void Disposer();
  // Asks the inner list to scroll as a bar click of that code would (SB_LINEUP to SB_PAGEDOWN).
  virtual void Defiler(uint16_t Code);
  // The bar's range from the inner list, and its position.
  virtual void ActualiserPlage();
  virtual void SynchroniserPosition();
  // Whether a child makes the panel needed.
  virtual bool Utile() const;
  void Resize() override;

 protected:
  TVMSkinListe* FListe;
  TVMbsSkinScrollBar* FBarre;
  TPlageBarre FPlage;
  int32_t FPosition = 1;  // the position the bar shows for the inner list
  bool FGlisse = false;   // the thumb is being dragged

 private:
  void SuivreCurseur();
};

class TVMAscenseurHListe : public TVMAscenseurListe {
  KZ_CLASSE(TVMAscenseurHListe, TVMAscenseurListe)
 public:
  TVMAscenseurHListe(TComponent* Owner, TVMSkinListe* Liste);
  TLabel* Extraction() const { return FExtraction; }
  TLabel* Selection() const { return FSelection; }
  void Disposer() override;
  bool Utile() const override;

 private:
  TLabel* FExtraction;
  TLabel* FSelection;
};

// The vertical side panel's tool buttons: the key, the deploy and statistics toggles, the level
// buttons (tags 0 to NombreNiveaux - 1, the level NombreNiveaux - tag) and the button without
// cumulation (tag 5, level 0). Each is 15 pixels square, drawn from its picture of the program's
// resources in the skin's scheme.
class TVMAscenseurVListe : public TVMAscenseurListe {
  KZ_CLASSE(TVMAscenseurVListe, TVMAscenseurListe)
 public:
  static constexpr int32_t TagSansCumul = 5;
  TVMAscenseurVListe(TComponent* Owner, TVMSkinListe* Liste) : TVMAscenseurListe(Owner, Liste, sbVertical) {}
  TVMFlatBoutonImage* BoutonCle() const { return FCle; }
  TVMFlatBoutonImage* BoutonDeploiement() const { return FDeploiement; }
  TVMFlatBoutonImage* BoutonStat() const { return FStat; }
  // The level button of that tag (0 to 5), null when it does not exist.
  TVMFlatBoutonImage* BoutonNiveau(int32_t Tag) const;
  void Disposer() override;
  bool Utile() const override;
  // Draws every button's picture again in the scheme of SkinData (as drawn without one).
  void Redessiner(TVMbsSkinData* SkinData);

 private:
  friend class TVMSkinListe;
  TVMFlatBoutonImage* FCle = nullptr;
  TVMFlatBoutonImage* FDeploiement = nullptr;
  TVMFlatBoutonImage* FStat = nullptr;
  TVMFlatBoutonImage* FNiveaux[6] = {};
};

// A sort cursor: its picture ("TriCurseur") and its number, over the column it stands on.
class TCurseurTri : public TCustomControl {
  KZ_CLASSE(TCurseurTri, TCustomControl)
 public:
  TCurseurTri(TComponent* Owner, TVMSkinListe* Liste, int32_t Numero);
  int32_t Numero() const { return FNumero; }
  int32_t Colonne() const { return FColonne; }
  TBitmap* Image() { return FImage.get(); }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // The picture again, in the scheme of SkinData (as drawn without one).
  void Redessiner(TVMbsSkinData* SkinData);

 private:
  friend class TVMSkinListe;
  // A left edge held within the band.
  int32_t GaucheRetenue(int32_t Gauche) const;
  TVMSkinListe* FListe;
  int32_t FNumero;
  TPtr<TBitmap> FImage;
  int32_t FColonne = 0;
  int32_t FAEviter = 0;
  int32_t FPrise = 0;
  bool FGlisse = false;
  TCursor FCurseurEcran = crDefault;  // the screen's cursor before the drag hid the pointer
};

class TVMSkinListe : public TVMPanelArrondi {
  KZ_CLASSE(TVMSkinListe, TVMPanelArrondi)
 public:
  explicit TVMSkinListe(TComponent* Owner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void* GetInterface(const TGUID& IID) override;

  TZelStringList* Liste() const { return FListe; }
  TVMAscenseurHListe* AscenseurH() const { return FAscenseurH; }
  TVMAscenseurVListe* AscenseurV() const { return FAscenseurV; }
  TPanel* BandeTri() const { return FBandeTri; }
  TInfosLibelle& LibelleExtraction() { return *FExtraction; }
  TInfosLibelle& LibelleSelection() { return *FSelection; }
  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }

  // -- Forwarded to the inner list.
  int32_t ColCount() const { return FListe->ColCount(); }
  void SetColCount(int32_t V);
  int32_t RowCount() const { return FListe->RowCount(); }
  void SetRowCount(int32_t V) { FListe->SetRowCount(V); }
  int32_t FixedCols() const { return FListe->FixedCols(); }
  void SetFixedCols(int32_t V);
  int32_t FixedRows() const { return FListe->FixedRows(); }
  void SetFixedRows(int32_t V);
  TZelOptions ZelOptions() const { return FListe->ZelOptions(); }
  void SetZelOptions(TZelOptions V) { FListe->SetZelOptions(V); }
  TListOptions Options() const { return FListe->Options(); }
  void SetOptions(TListOptions V) { FListe->SetOptions(V); }
  int32_t DefaultColWidth() const { return FListe->DefaultColWidth(); }
  void SetDefaultColWidth(int32_t V) { FListe->SetDefaultColWidth(V); }
  int32_t DefaultRowHeight() const { return FListe->DefaultRowHeight(); }
  void SetDefaultRowHeight(int32_t V) { FListe->SetDefaultRowHeight(V); }
  const std::string& LibelleCreationCourt() const { return FListe->LibelleCreationCourt(); }
  void SetLibelleCreationCourt(const std::string& V) { FListe->SetLibelleCreationCourt(V); }
  const std::string& LibelleCreationLong() const { return FListe->LibelleCreationLong(); }
  void SetLibelleCreationLong(const std::string& V) { FListe->SetLibelleCreationLong(V); }

  // The context menu, which the inner list shows for the keyboard or over a selected row.
  TPopupMenu* PopupMenu() const { return FListe->PopupMenu(); }
  void SetPopupMenu(TPopupMenu* Menu) { FListe->SetPopupMenu(Menu); }

  // ssBoth when both side bars show, ssVertical or ssHorizontal for one, ssNone.
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Valeur);

  // -- Operations of the screens.
  int32_t AjouterColonne(const TTypeNomColonne& Nom, int32_t Largeur, TDessinerCelluleListe DessinerTitre,
                         TDessinerCelluleListe DessinerCreation, TDessinerCelluleListe DessinerCellule,
                         TEditerCelluleListe Editer, const std::string& Libelle);
  void SupprimerColonnes();
  void DefinirOrdreEdition(int32_t Colonne, int32_t Rang) { FListe->DefinirOrdreEdition(Colonne, Rang); }
  void SetNombreLignes(int32_t NbLignes, int32_t Mode, int32_t LigneHaut);
  void ViderSelection() { FListe->ViderSelection(); }
  bool SelectionnerLigne(int32_t Ligne) { return FListe->SelectionnerLigne(Ligne); }
  int32_t NombreLignesSelectionnees() const { return FListe->NombreLignesSelectionnees(); }
  uint32_t LigneSelectionnee(int32_t Rang) const { return FListe->LigneSelectionnee(Rang); }
  int32_t LigneHaut() const { return FListe->TopRow(); }
  int32_t LargeurColonne(int32_t Colonne) const { return FListe->ColWidths(Colonne); }
  void SetLargeurColonne(int32_t Colonne, int32_t Largeur);
  void SetLargeurColonneNommee(const TTypeNomColonne& Nom, int32_t Largeur);
  void NomColonneAffichee(int32_t Position, TTypeNomColonne& Nom) const { FListe->NomColonneAffichee(Position, Nom); }
  int32_t LargeurTotaleColonnes() const;
  int32_t LargeurPourRemplir(int32_t Colonne) const;
  int32_t LargeurPourRemplirColonneNommee(const TTypeNomColonne& Nom) const;

  // -- Tool buttons of the vertical side panel; each click is told with the skinned list as sender.
  bool AvecBoutonCle() const { return FAscenseurV->FCle != nullptr; }
  void SetAvecBoutonCle(bool Valeur);
  bool AvecBoutonDeploiement() const { return FAscenseurV->FDeploiement != nullptr; }
  void SetAvecBoutonDeploiement(bool Valeur);
  // The deploy button's down state (False without the button).
  bool EstDeployee() const;
  void SetEstDeployee(bool Valeur);
  bool AvecBoutonStat() const { return FAscenseurV->FStat != nullptr; }
  void SetAvecBoutonStat(bool Valeur);
  bool EstStatistique() const;
  void SetEstStatistique(bool Valeur);
  // 0 to 5 level buttons (other values are ignored); the current level then becomes the count below
  // 2, else 1.
  int32_t NombreNiveaux() const { return FNombreNiveaux; }
  void SetNombreNiveaux(int32_t Valeur);
  // The button without cumulation shows with at least one level.
  bool AvecBoutonSansCumul() const { return FAvecBoutonSansCumul; }
  void SetAvecBoutonSansCumul(bool Valeur);
  // 0 (without cumulation, only while its button shows) to NombreNiveaux; its button stays down.
  int32_t NiveauCourant() const { return FNiveauCourant; }
  void SetNiveauCourant(int32_t Valeur);
  TNotifyEvent OnBoutonCleClick;
  TNotifyEvent OnBoutonDeploiementClick;
  TNotifyEvent OnBoutonStatClick;
  TNotifyEvent OnBoutonNiveauClick;

  // -- Sort cursors.
  int32_t NombreTris() const { return FNombreTris; }
  void SetNombreTris(int32_t Valeur);  // held within 0..2
  TCurseurTri* CurseurTri(int32_t Numero) const;
  void PlacerCurseurTri(int32_t Numero, const TTypeNomColonne& Nom);
  void NomColonneTri(int32_t Numero, TTypeNomColonne& Nom) const;
  TVMPopupMenu* MenuTri() const { return FMenuTri; }

  // The creation cells' colour for a list inside a skinned list: its scheme's Couleur2 (grey without
  // skin data); white for any other list.
  static TColor CouleurCreationListe(TZelStringList* Liste);
  virtual TColor CouleurFondCreation() { return clWhite; }
  virtual TColor CouleurTexteCreation() { return FListe->CouleurTexteCreation(); }

  // -- Events relayed from the inner list with the skinned list as sender (types of VclListe.h).
  TNotifyEvent OnColWidthsChanged;
  TSizeEvent SurTailleColonneChangee;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TZelDrawCellEvent OnDrawCell;
  THintEvent OnZelHint;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TTopLeftEvent OnPreTopLeftChanged;
  TCountEvent OnRowCountChanged;
  TNotifyEvent OnRowHeightsChanged;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TRequeteEvent SurAccederAuPremier;
  TColorEvent SurAccederCouleursFantome;
  TChaineEvent SurAccederInfoFantome;
  TSelectEvent SurAfficherInfos;
  TRequeteEvent SurAvancer;
  TCreationEvent SurCreation;
  TDeplacementEvent SurDeplacement;
  TColEvent SurModification;
  TParseurEvent SurParseur;
  TRequeteEvent SurRequeteCreation;
  TRequeteEvent SurRequeteDeplacement;
  TRequeteEvent SurRequeteModification;
  TRequeteEvent SurRequeteSelection;
  TRequeteEvent SurRequeteSuppression;
  TSelectEvent SurRestaurerPointeurs;
  TSelectEvent SurSauverPointeurs;
  TSelectEvent SurSelection;
  TSelectEvent SurSuppression;
  // With the inner list as sender.
  TZelContinuerEditionProc SurContinuerEdition;
  TZelTerminerEditionProc SurTerminerEdition;
  TZelTerminerCreationProc SurTerminerCreation;
  // Own events.
  TTrisChangesEvent SurTrierColonnes;
  TTrisChangesEvent SurInverserTri;
  TSurAccederHintEvent SurAccederHint;
  TSurAutoriserHintEvent SurAutoriserHint;

  // Lays out the band, the side panels and the inner list (GeometrieSkinListe.h).
  void Disposer();
  // The side panels' visibility follows what they hold.
  void EvaluerPanneaux();
  // The skin routine: the colours of the skin data's scheme (JeuCouleursSkin without skin data).
  void AppliquerSkin(TVMbsSkinData* SkinData);

  void Resize() override;
  void Invalidate() override;
  void Paint() override;

 protected:
  // Makes the inner list (its class may change in a descendant).
  virtual TZelStringList* CreerListe(TComponent* Owner);

 private:
  friend class TVMAscenseurListe;
  friend class TCurseurTri;
  void Brancher();
  void RelayerGlissements(TWinControl& Parent);
  void AfficherInfos();
  void HintCellule(int32_t X, int32_t Y);
  void OublierHint();
  // Sort cursors.
  int32_t ColonneSousXBande(int32_t X) const;
  int32_t GaucheColonneBande(int32_t Numero) const;
  void PlacerCurseur(TCurseurTri& Curseur, int32_t Numero, bool Utilisateur);
  void PlacerCurseurParNom(TCurseurTri& Curseur, const TTypeNomColonne& Nom, bool Utilisateur);
  void AnnoncerTri(TCurseurTri& Curseur, bool Force, int32_t Nouvelle, int32_t Ancienne);
  void ReplacerCurseurs();
  void ConstruireMenuTri();
  void BandeTriMouseUp(TMouseButton Button, int32_t X);

  void MontrerNiveauCourant();
  void ClicNiveau(int32_t Tag);
  TVMFlatBoutonImage* NouveauBouton(const char* Image, int32_t Tag, TNotifyEvent Clic);
  // Makes (with its picture, as a toggle of Groupe unless 0, its click told through Evenement) or
  // frees a tool button; the button, null once freed.
  TVMFlatBoutonImage* ChangerBoutonOutil(TVMFlatBoutonImage*& Bouton, bool Valeur, const char* Image, int32_t Groupe,
                                         TNotifyEvent TVMSkinListe::*Evenement);

  TPtr<TVMCustomSkinnable> FSkin;
  TZelStringList* FListe = nullptr;
  TPanel* FBandeTri = nullptr;
  TVMAscenseurHListe* FAscenseurH = nullptr;
  TVMAscenseurVListe* FAscenseurV = nullptr;
  std::unique_ptr<TInfosLibelle> FExtraction;
  std::unique_ptr<TInfosLibelle> FSelection;
  TCurseurTri* FCurseurs[2] = {nullptr, nullptr};
  int32_t FNombreTris = 0;
  TVMPopupMenu* FMenuTri = nullptr;
  TypeTrisChanges FTrisChanges = 0;
  bool FPlacementUtilisateur = false;
  TTypeNomColonne FColonneCliquee;
  uint32_t FHintColonne = 0;
  uint32_t FHintLigne = 0;
  int32_t FNombreNiveaux = 0;
  int32_t FNiveauCourant = 0;
  bool FAvecBoutonSansCumul = false;
};

}  // namespace kz
