/*
 * Lets the user set the controller's security level, its address ranges and its filtering boxes,
 * all held in one model, FModele, from which the controls are filled and the list cells drawn. A
 * user's change is written to the model first; the model's change handler, Appliquer, then hands
 * the settings text to the main form, or puts back FTexteApplique, the last accepted text, when
 * the change is refused or not confirmed. A level change waits for a timer before it takes that
 * path. A range is typed in two steps, with its first address kept in FSaisie in between.
 * FAffichage is true while the controls are filled, so that their handlers do not take this for a
 * user's change.
 */
#include "controller/app/EcrParametreSecuriteClientServeur.h"

#include "controller/app/EcrPanneauControleSecuriteClientServeur.h"
#include "controller/app/EslPrincipal.h"
#include "controller/app/TraductionApplication.h"
#include "controller/screens/OutilsEcrans.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Saisies.h"

namespace kz {

namespace {

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteApplication(Cle, Francais); }

// A range colour without a case of its own is drawn black.
TColor CouleurCellule(TCouleurPlage Couleur) {
  switch (Couleur) {
    case CPL_Vert:
      return clGreen;
    case CPL_Bleu:
      return clBlue;
    case CPL_Rouge:
      return clRed;
    case CPL_Gris:
      return clGray;
    default:
      return clBlack;
  }
}

// Null when there is no main form; Actualiser then treats the server as stopped, so callers must
// test the result.
TVmServeurControleur* Serveur() {
  TFichePrincipaleControleur* F = FichePrincipaleControleur();
  return F ? &F->Serveur() : nullptr;
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TFicheParametreSecuriteClientServeur)

TFicheParametreSecuriteClientServeur::TFicheParametreSecuriteClientServeur(TComponent* Owner) : TVMSkinFrame(Owner) {}

TLabel* TFicheParametreSecuriteClientServeur::Libelle(TWinControl* Parent, const char* Nom, const std::string& T,
                                                      int32_t Gauche, int32_t Haut) {
  return NouveauLibelleEcran(this, Parent, Nom, T, Gauche, Haut);
}

// Builds one two-column list of ranges. The drawing functions keep no copy of a range: they ask
// the model at each paint, so a change in the model needs only a new row count and a repaint,
// which ReconstruireListes gives. They capture L and this by value because they outlive this call.
TVMSkinListe* TFicheParametreSecuriteClientServeur::ListePlages(TWinControl* Parent, const char* Nom, int32_t Categorie,
                                                                int32_t Gauche, int32_t Haut, int32_t Hauteur) {
  TVMSkinListe* L = ListeSecurite(this, Parent, Nom, Gauche, Haut, Hauteur, 2);
  // The tag is the category the list is created with. CategorieListe reads it back, except for the
  // controlled addresses, whose category depends on the model.
  L->SetTag(Categorie);
  L->SetZelOptions(AvecCreation | AvecSuppression);
  // The titles on the first fixed row; the second is the creation row, blank while creation is off.
  // A list the user cannot change writes everything grey.
  const auto Encre = [L](TColor Couleur) { return L->Enabled() ? Couleur : clGrayText; };
  // Column ranks given to the list start at 1 while Col starts at 0, hence Col + 1. The title is
  // chosen by the name of the column displayed there, not by its position.
  const TDessinerCelluleListe Titre = [Encre](TZelStringList* Z, int32_t Col, int32_t Row, TListZelDrawState,
                                              TRect& R) {
    if (Row != 0) return;
    TTypeNomColonne N;
    Z->NomColonneAffichee(Col + 1, N);
    const std::string T = N.Chaine() == "De" ? Texte("EcrParametreSecuriteClientServeurDe", "De")
                                             : Texte("EcrParametreSecuriteClientServeurA", "A");
    DessinerCelluleSecurite(*Z->Canvas(), R, T, true, true, clNone, Encre(clBlack), 0);
  };
  // The creation row shows the first address while the last one is awaited (the list's own label is
  // then cleared, see MontrerSaisie).
  const TDessinerCelluleListe Creation = [this, Encre](TZelStringList* Z, int32_t Col, int32_t, TListZelDrawState,
                                                       TRect& R) {
    // FListeSaisie is null unless a first address is being held, so it is tested before its inner
    // list is compared. Only the list being typed in shows the address, and only in its first
    // column.
    if (Col == 0 && FListeSaisie && Z == FListeSaisie->Liste() && !FSaisie.DebutEnCours().empty())
      DessinerCelluleSecurite(*Z->Canvas(), R, FSaisie.DebutEnCours(), false, true, clNone, Encre(clBlack), 2);
  };
  // A selected row is written in the selection's text colour: the list's own colour (blue, red, green,
  // grey) does not read on the selection's fill.
  const TDessinerCelluleListe Cellule = [this, L, Encre](TZelStringList* Z, int32_t Col, int32_t Row,
                                                         TListZelDrawState Etat, TRect& R) {
    // Ranks of ranges start at 1 below the fixed rows: with two fixed rows, row 2 gives 2 - 2 + 1
    // = 1, the first range, and row 3 gives 2.
    const int32_t Rang = Row - Z->FixedRows() + 1;
    // Asked at each paint rather than captured once, because the radio buttons can change the
    // category of the controlled list after its creation.
    const int32_t Montree = CategorieListe(L);
    const std::optional<TPlageAdresses> P = FModele.Plages.PlageDeLaListe(Montree, static_cast<uint32_t>(Rang));
    // A row whose rank has no range in the model is left blank.
    if (!P) return;
    DessinerCelluleSecurite(
        *Z->Canvas(), R, Col == 0 ? P->De : P->A, false, true, clNone,
        (Etat & gdSelected) ? clHighlightText : Encre(CouleurCellule(CouleurPlage(Montree, FModele.Filtrage))), 2);
  };
  // Both columns share this editor; Col tells EditerPlage whether the first or the last address is
  // typed.
  const TEditerCelluleListe Editer = [this](TZelStringList* Z, int32_t Col, int32_t, bool& Continuer,
                                            TypeToucheDeValidation& Touche) { EditerPlage(Z, Col, Continuer, Touche); };
  L->AjouterColonne("De", 100, Titre, Creation, Cellule, Editer, "De");
  L->AjouterColonne("A", 100, Titre, Creation, Cellule, Editer, "A");
  // The width can only be taken once both columns are added.
  L->SetWidth(L->LargeurTotaleColonnes());
  L->SurSuppression = [this, L](TObject*) { SupprimerPlageSelectionnee(L); };
  // Leaving the entry drops a first address that has no last one yet, and the "Saisir ici" label
  // comes back in the lists.
  L->SurTerminerEdition = [this](TZelCustomList*) {
    FSaisie.Abandonner();
    MontrerSaisie(nullptr);
  };
  // The caller has not yet stored L in its member, so it is passed here to receive its creation
  // label; the members still null at this point are skipped.
  MontrerSaisie(L);
  return L;
}

// Creates the controls first, then loads the model, connects its change handler and fills the
// controls. The lists are created before the model is loaded, so they start from its initial state
// and get their real row counts in AfficherModele.
bool TFicheParametreSecuriteClientServeur::InitialiserDepuisRessource() {
  SetBounds(0, 0, 812, 520);
  // The timer starts disabled because its enabled state also means that a level is waiting to be
  // applied.
  FMinuterieNiveau = Create<TTimer>(this);
  FMinuterieNiveau->SetEnabled(false);
  FMinuterieNiveau->SetInterval(TempsStabilisationNiveau);
  FMinuterieNiveau->SetOnTimer([this](TObject*) { AppliquerNiveauEnAttente(); });

  FConteneur = Create<TVMSkinPanel>(this);
  FConteneur->SetName("ZelPanelConteneur");
  FConteneur->SetParent(this);
  FConteneur->SetAlign(alClient);
  FConteneur->SetBorderWidth(2);
  FTitre = Create<TVMSkinPanelTitre>(this);
  FTitre->SetName("ZelPanelTitre");
  FTitre->SetParent(FConteneur);
  FTitre->SetAlign(alTop);
  FTitre->SetHeight(24);
  FTitre->SetCaption(
      std::string(" ").append(Texte("EcrParametreSecuriteClientServeurParametreDeSecurite", "Paramètres de sécurité")));
  FTitre->SetBoutonAide(true);
  FTitre->SetIdentifiantAide("MFicheParametresSecurite");

  FGroupeNiveau = Create<TVMSkinGroupBox>(this);
  FGroupeNiveau->SetName("GroupBoxNiveauSecurite");
  FGroupeNiveau->SetParent(FConteneur);
  FGroupeNiveau->SetBounds(12, 34, 784, 128);
  FGroupeNiveau->SetCaption(Texte("EcrParametreSecuriteClientServeurControleAdresseIPNonPrivilegiees",
                                  "Contrôle des adresses IP non privilégiées"));
  FSlider = Create<TVMbsSkinSlider>(this);
  FSlider->SetName("TrackBarNiveauSecurite");
  FSlider->SetParent(FGroupeNiveau);
  FSlider->SetBounds(16, 24, 250, 17);
  FSlider->SetMinValue(1);
  FSlider->SetMaxValue(4);
  // Set before OnChange is connected, so this starting position neither writes to the model nor
  // starts the delay.
  FSlider->SetValue(3);
  FSlider->SetTabStop(true);
  FSlider->OnChange = [this](TObject*) {
    if (!FAffichage) ChangerLeNiveauDeSecurite();
  };
  const char* const NomsCaptions[4] = {"ZelPanelTexteNiveauDesactive", "ZelPanelTexteNiveauFaible",
                                       "ZelPanelTexteNiveauMoyen", "ZelPanelTexteNiveauEleve"};
  const std::string Captions[4] = {Texte("EcrParametreSecuriteClientServeurDesactive", "Désactivé"),
                                   Texte("EcrParametreSecuriteClientServeurFaible", "Faible"),
                                   Texte("EcrParametreSecuriteClientServeurMoyen", "Moyen"),
                                   Texte("EcrParametreSecuriteClientServeurEleve", "Élevé")};
  for (int32_t I = 0; I < 4; ++I) {
    FCaptionsNiveau[I] = Libelle(FGroupeNiveau, NomsCaptions[I], Captions[I], 0, 46);
    // Each caption under its place on the track.
    const int32_t Centre = FSlider->Left() + FSlider->PositionCurseur(I + 1) + FSlider->LargeurCurseur() / 2;
    // Half the caption's width is taken from the centre, but never further left than 4: a caption
    // 60 wide centred at 24 would start at -6 and is put at 4.
    FCaptionsNiveau[I]->SetLeft(std::max(4, Centre - FCaptionsNiveau[I]->Width() / 2));
  }
  FLabelTitreNiveau = Libelle(FGroupeNiveau, "LabelTitreTexteNiveauSecurite", std::string(), 300, 20);
  FLabelTitreNiveau->Font()->SetStyle(Styles({fsBold}));
  const char* const NomsExplications[3] = {"LabelProtectionDesIdentifiants", "LabeljournalisationSaturation",
                                           "LabelLimitationDuNombreDeTentative"};
  // The three explanations are created empty, at heights 44, 64 and 84; AfficherNiveau writes
  // their texts for the current level.
  for (int32_t I = 0; I < 3; ++I)
    FLabelsNiveau[I] = Libelle(FGroupeNiveau, NomsExplications[I], std::string(), 310, 44 + 20 * I);

  FGroupeControlees = Create<TVMSkinGroupBox>(this);
  FGroupeControlees->SetName("GroupBoxAddressesControlees");
  FGroupeControlees->SetParent(FConteneur);
  FGroupeControlees->SetBounds(12, 172, 250, 290);
  FGroupeControlees->SetCaption(Texte("EcrParametreSecuriteClientServeurAdressesControlees", "Adresses contrôlées"));
  FRadioInterdiction = Create<TVMSkinRadioButton>(this);
  FRadioInterdiction->SetName("RadioButtonadresseinterdiction");
  FRadioInterdiction->SetParent(FGroupeControlees);
  FRadioInterdiction->SetBounds(12, 22, 220, 17);
  FRadioInterdiction->SetCaption(
      Texte("EcrParametreSecuriteClientServeurGereradressesParInterdiction", "Gérer les adresses par interdiction"));
  // Both radio buttons only get a provisional state here; AfficherModele sets the pair from the
  // model once it is loaded.
  FRadioInterdiction->SetCheckedSansEvenement(true);
  FRadioAutorisation = Create<TVMSkinRadioButton>(this);
  FRadioAutorisation->SetName("RadioButtonadresseautorisation");
  FRadioAutorisation->SetParent(FGroupeControlees);
  FRadioAutorisation->SetBounds(12, 42, 220, 17);
  FRadioAutorisation->SetCaption(
      Texte("EcrParametreSecuriteClientServeurGereradressesParAutorisation", "Gérer les adresses par autorisation"));
  for (TVMSkinRadioButton* R : {FRadioInterdiction, FRadioAutorisation})
    R->OnClick = [this](TObject*) {
      if (!FAffichage) SurModificationCheckBox();
    };
  // While this list is being built its member is still null, so CategorieListe falls back on the
  // tag; once it is assigned, the model decides the category.
  FListeControlees =
      ListePlages(FGroupeControlees, "ZelStringListAdresseInterditeCLient", CategorieAdresseInterdite, 12, 68, 180);

  FGroupePrivilegiees = Create<TVMSkinGroupBox>(this);
  FGroupePrivilegiees->SetName("GroupBoxPrivilegiees");
  FGroupePrivilegiees->SetParent(FConteneur);
  FGroupePrivilegiees->SetBounds(272, 172, 250, 290);
  FGroupePrivilegiees->SetCaption(
      Texte("EcrParametreSecuriteClientServeurAdressesPrivilégiées", "Adresses privilégiées"));
  FListePrivilegiees = ListePlages(FGroupePrivilegiees, "ZelStringListAdressesPrivilegieesClient",
                                   CategorieAdressePrivilegiee, 12, 24, 224);

  FGroupeServeur = Create<TVMSkinCheckBoxGroupBox>(this);
  FGroupeServeur->SetName("GroupBoxAdresseServeur");
  FGroupeServeur->SetParent(FConteneur);
  FGroupeServeur->SetBounds(532, 172, 264, 290);
  FGroupeServeur->SetCaption(
      Texte("EcrParametreSecuriteClientServeurFiltragesDesApplications", "Filtrage des applications"));
  FGroupeServeur->SetOnCBClick([this](TObject*) {
    if (!FAffichage) GroupBoxAdresseServeurCBClick();
  });
  FLabelServeurs = Libelle(FGroupeServeur, "LabelAutoriserserveur",
                           Texte("EcrParametreSecuriteClientServeurConnecterKZServeurUniquementDepuis",
                                 "Connecter les serveurs uniquement depuis :"),
                           12, 22);
  FListeServeurs =
      ListePlages(FGroupeServeur, "ZelStringListSaisissezIPPosteServeur", CategorieAdresseServeur, 12, 42, 140);
  FLabelInterdire = Libelle(
      FGroupeServeur, "Labelinterdirecesadressespour",
      Texte("EcrParametreSecuriteClientServeurInterdireAdressesPour", "Interdire ces adresses pour") + " :", 12, 192);
  // Only the boxes a rule of the black list reads are offered; the others keep what the file holds.
  const char* const Libelles[CPS_Nombre][2] = {
      {"EcrParametreSecuriteClientServeurKZnet", "les serveurs HTTP"},
      {"EcrParametreSecuriteClientServeurKZClient", "les postes de travail"},
      {"EcrParametreSecuriteClientServeurKZServiceWeb", "les services web"},
      {"EcrParametreSecuriteClientServeurKZClient", "les postes de travail"},
      {"EcrParametreSecuriteClientServeurKZClient", "les postes de travail"},
  };
  int32_t Haut = 212;
  // The case number is the element's position in the table, found by subtracting addresses. D must
  // therefore stay a reference: a copy would give a meaningless difference. The table's order must
  // also match TCaseParametresSecurite and the rows of Libelles.
  for (const TDefinitionCase& D : CasesParametresSecurite()) {
    const auto Case = static_cast<TCaseParametresSecurite>(&D - CasesParametresSecurite().data());
    // The boxes of the HTTP-server and web-service filtering belong to a group this screen does not
    // offer.
    if (!TagLuParLaListeNoire(D.Categorie, D.Valeur) || D.Categorie != CategorieAdresseServeur) continue;
    auto* C = Create<TVMSkinCheckBox>(this);
    C->SetName(D.Nom);
    C->SetParent(FGroupeServeur);
    C->SetBounds(24, Haut, 220, 17);
    C->SetCaption(Texte(Libelles[Case][0], Libelles[Case][1]));
    C->OnClick = [this](TObject*) {
      if (!FAffichage) SurModificationCheckBox();
    };
    // Boxes that are not offered get no control, which is why the loops over FCases test each
    // pointer; their values in the model are left as loaded.
    FCases[Case] = C;
    // Moves down only after a box is really created, so skipped cases leave no gap: the boxes sit
    // at 212, 232 and so on.
    Haut += 20;
  }

  // Said while the controller runs, when nothing here can be changed.
  FLabelArret = Libelle(FConteneur, "LabelCommentaire",
                        Texte("EcrParametreSecuriteClientServeurControleurDoitEtreArrete",
                              "Pour modifier ces paramètres, le contrôleur doit être arrêté."),
                        14, 470);
  FLabelArret->Font()->SetStyle(Styles({fsBold}));

  // Without a settings object the model is loaded from an empty text.
  FModele.ChargerParametresEcran(ParametreSecuriteClientServeur() ? ParametreSecuriteClientServeur()->Parametres()
                                                                  : std::string());
  // The text to return to is the model's own writing of what was loaded, not the raw text read. It
  // must be taken before the user can change something, since Appliquer reloads it after a
  // refusal.
  FTexteApplique = FModele.TexteParametresEcran();
  // Connected only after loading, so that filling the model for the first time cannot be applied
  // as a user's change.
  FModele.SurModification = [this](const std::string& T) { Appliquer(T); };
  AfficherModele();
  Actualiser();
  return true;
}

// A level still waiting for its delay is applied now, since the timer goes with the screen. The
// handler is removed afterwards, and before the base class runs, so that the model no longer calls
// into a screen being destroyed; in the other order the waiting level would be lost.
void TFicheParametreSecuriteClientServeur::BeforeDestruction() {
  AppliquerNiveauEnAttente();
  FModele.SurModification = nullptr;
  TVMSkinFrame::BeforeDestruction();
}

// The controlled list shows the category the model currently gives for it, so the same control
// serves both ways of managing addresses. Code that needs a list's category must come through here
// rather than read the tag.
int32_t TFicheParametreSecuriteClientServeur::CategorieListe(TVMSkinListe* Liste) const {
  return Liste == FListeControlees ? FModele.CategorieControlees() : static_cast<int32_t>(Liste->Tag());
}

// Captions are indexed from 0 and levels from 1: level 3 puts the caption at index 2 in bold. Only
// the first caption ever turns red, and only at level 1, where the control is off.
void TFicheParametreSecuriteClientServeur::AfficherNiveau() {
  const int32_t Niveau = FModele.Niveau;
  for (int32_t I = 0; I < 4; ++I) {
    FCaptionsNiveau[I]->Font()->SetStyle(I + 1 == Niveau ? Styles({fsBold}) : TFontStyles{});
    FCaptionsNiveau[I]->Font()->SetColor(I == 0 && Niveau == 1 ? clRed : clBlack);
  }
  const TTextesNiveauSecurite T = TextesNiveauSecurite(Niveau, TexteSecurite);
  FLabelTitreNiveau->SetCaption(T.Titre);
  FLabelsNiveau[0]->SetCaption(T.Identifiants);
  FLabelsNiveau[1]->SetCaption(T.Journalisation);
  FLabelsNiveau[2]->SetCaption(T.Limitation);
}

// Copies the whole model to the controls, then redraws the level texts and the lists. It does not
// touch what is enabled: after a reload, Actualiser must follow, because the filtering state may
// have changed too.
void TFicheParametreSecuriteClientServeur::AfficherModele() {
  // Without this flag, moving the slider from code could go through ChangerLeNiveauDeSecurite and
  // start the delay for a level the user did not choose.
  FAffichage = true;
  FSlider->SetValue(FModele.Niveau);
  FRadioInterdiction->SetCheckedSansEvenement(FModele.ParInterdiction);
  FRadioAutorisation->SetCheckedSansEvenement(!FModele.ParInterdiction);
  FGroupeServeur->SetCBChecked(FModele.Filtrage);
  for (int32_t I = 0; I < CPS_Nombre; ++I)
    if (FCases[I]) FCases[I]->SetCheckedSansEvenement(FModele.Cases[I]);
  FAffichage = false;
  AfficherNiveau();
  ReconstruireListes();
}

// Gives each list its number of ranges; the cells themselves are read from the model when painted.
// Lists not created yet are skipped, because ListePlages comes here through MontrerSaisie while
// the screen is being built.
void TFicheParametreSecuriteClientServeur::ReconstruireListes() {
  for (TVMSkinListe* L : {FListeControlees, FListePrivilegiees, FListeServeurs}) {
    if (!L) continue;
    L->SetNombreLignes(static_cast<int32_t>(FModele.Plages.NombreDeLaListe(CategorieListe(L))), 1, 0);
    // The row count can stay the same while the ranges differ, for instance when the controlled
    // list changes category, so a repaint is asked for in every case.
    L->Invalidate();
  }
}

// Works out what the user may change from the model and from whether the server is active. It must
// be called again when either changes, as it is after a click on the filtering box or a return to
// the former settings.
void TFicheParametreSecuriteClientServeur::Actualiser() {
  TVmServeurControleur* S = Serveur();
  const TEtatsActifsSecurite E = EtatsActifsSecurite(FModele, S && S->EstActif());
  FLabelArret->SetVisible(S && S->EstActif());
  // Each group passes its state down to all it shows (caption, labels, lists, boxes), so that nothing
  // the user cannot change keeps its full colour; then what follows the filtering.
  for (TVMCustomGroupBox* G :
       {static_cast<TVMCustomGroupBox*>(FGroupeNiveau), static_cast<TVMCustomGroupBox*>(FGroupeControlees),
        static_cast<TVMCustomGroupBox*>(FGroupePrivilegiees), static_cast<TVMCustomGroupBox*>(FGroupeServeur)})
    G->SetEnabled(E.Controles);
  FSlider->SetEnabled(E.Controles);
  FRadioInterdiction->SetEnabled(E.Controles);
  FRadioAutorisation->SetEnabled(E.Controles);
  FGroupeServeur->CheckBox()->SetEnabled(E.Controles);
  for (TVMSkinListe* L : {FListeControlees, FListePrivilegiees, FListeServeurs}) {
    // The servers' list depends on the filtering as well, so it has its own state; the two others
    // follow the general one.
    const bool Actif = L == FListeServeurs ? E.ListesFiltrage : E.Controles;
    L->SetEnabled(Actif);
    // A disabled list loses its creation and deletion options too, and an enabled one has them
    // only when the model's state allows both.
    L->SetZelOptions(Actif && E.CreationSuppression ? (AvecCreation | AvecSuppression) : 0);
  }
  for (TVMSkinCheckBox* C : FCases)
    if (C) C->SetEnabled(E.Cases);
  FLabelServeurs->SetEnabled(E.ListesFiltrage);
  FLabelInterdire->SetEnabled(E.Cases);
  ReconstruireListes();
}

// The model takes the new level and the texts follow at once, but nothing is applied yet. Because
// the model is already up to date, another change made during the delay carries this level with
// it.
void TFicheParametreSecuriteClientServeur::ChangerLeNiveauDeSecurite() {
  FModele.Niveau = FSlider->Value();
  AfficherNiveau();
  // Applied once the choice settles: every move starts the delay again.
  FMinuterieNiveau->SetEnabled(false);
  FMinuterieNiveau->SetEnabled(true);
}

// Does nothing unless a level is waiting, so it can be called both by the timer and at
// destruction, even if the timer was never created. The timer is stopped first, so one choice is
// notified once instead of at each interval.
void TFicheParametreSecuriteClientServeur::AppliquerNiveauEnAttente() {
  if (!FMinuterieNiveau || !FMinuterieNiveau->Enabled()) return;
  FMinuterieNiveau->SetEnabled(false);
  FModele.Notifier();
}

// Shared by the radio buttons and the boxes: it reads them all again instead of finding out which
// one was clicked. The lists are rebuilt because the controlled list may now show the other
// category.
void TFicheParametreSecuriteClientServeur::SurModificationCheckBox() {
  FModele.ParInterdiction = FRadioInterdiction->Checked();
  for (int32_t I = 0; I < CPS_Nombre; ++I)
    if (FCases[I]) FModele.Cases[I] = FCases[I]->Checked();
  ReconstruireListes();
  FModele.Notifier();
}

// The filtering decides which lists and boxes are enabled, so Actualiser runs here, before the
// notification, which may end by putting the former settings back on the screen.
void TFicheParametreSecuriteClientServeur::GroupBoxAdresseServeurCBClick() {
  FModele.Filtrage = FGroupeServeur->CBChecked();
  Actualiser();
  FModele.Notifier();
}

// Ends in one of two ways: T is accepted and becomes the new FTexteApplique, or the model is
// reloaded from the old one and the screen redrawn. Without a main form, nothing is applied and
// FTexteApplique stays as it was.
void TFicheParametreSecuriteClientServeur::Appliquer(const std::string& T) {
  // A level waiting for its delay goes with this change.
  FMinuterieNiveau->SetEnabled(false);
  TFichePrincipaleControleur* F = FichePrincipaleControleur();
  if (!F) return;
  if (FModele.AutorisationSansPlageControlee()) {
    // A second model is loaded with the last accepted text to tell whether this change is what
    // leaves authorisation without a controlled range. The question is asked only on that passage:
    // once it is accepted, moving the slider does not ask it again.
    TModeleParametresSecurite Avant;
    Avant.ChargerParametresEcran(FTexteApplique);
    if (!Avant.AutorisationSansPlageControlee() &&
        AfficherMessage(true,
                        Texte("EcrParametreSecuriteClientServeurAutorisationSansPlage",
                              "Aucune adresse contrôlée n'est autorisée : au prochain démarrage du contrôleur, "
                              "seules les adresses privilégiées pourront s'y connecter. Voulez-vous continuer ?"),
                        std::string(), GM_Confirmation, BM_Oui | BM_Non, nullptr, 0, 0, 0, true) != mrYes) {
      // Every answer but yes gives up the whole change, including a level that was waiting, since
      // the full text is reloaded.
      FModele.ChargerParametresEcran(FTexteApplique);
      AfficherModele();
      Actualiser();
      return;
    }
  }
  if (F->AppliquerParametresSecurite(T) == RPS_Refuse) {
    // Refused settings change nothing: the screen shows those in force again.
    FModele.ChargerParametresEcran(FTexteApplique);
    AfficherModele();
    Actualiser();
    return;
  }
  // Reached only when the main form did not refuse T, so a later refusal returns to settings that
  // were really accepted.
  FTexteApplique = T;
}

// Makes the creation rows match the entry in progress. Liste counts as the list being typed in
// only while a first address is held; its label is then cleared to leave room for that address,
// and the other lists keep theirs. A null Liste ends the display of an entry.
void TFicheParametreSecuriteClientServeur::MontrerSaisie(TVMSkinListe* Liste) {
  FListeSaisie = FSaisie.DebutEnCours().empty() ? nullptr : Liste;
  const std::string Ici = Texte("EcrParametreSecuriteClientServeurSaisirIci", "Saisir ici");
  for (TVMSkinListe* L : {Liste, FListeControlees, FListePrivilegiees, FListeServeurs}) {
    if (!L) continue;
    L->SetLibelleCreationLong(L == FListeSaisie ? std::string() : Ici);
    L->SetLibelleCreationCourt(L == FListeSaisie ? std::string() : Ici);
  }
  ReconstruireListes();
}

// Handles one cell of the creation row, so a full range takes two calls: the first address goes
// into FSaisie, then the last one completes it. Continuer tells the list whether to go on with the
// entry.
void TFicheParametreSecuriteClientServeur::EditerPlage(TZelStringList* Liste, int32_t Col, bool& Continuer,
                                                       TypeToucheDeValidation& Touche) {
  // The callback receives the inner list, while the rest of this class works with the skinned one
  // around it. A list that is neither of the first two is taken as the servers' list, so a fourth
  // list would need its own test here.
  TVMSkinListe* L = Liste == FListeControlees->Liste()     ? FListeControlees
                    : Liste == FListePrivilegiees->Liste() ? FListePrivilegiees
                                                           : FListeServeurs;
  const int32_t Colonne = Col + 1;
  // The last address starts from the first one, which usually shares its beginning.
  std::string Adresse = Colonne == 2 ? FSaisie.DebutEnCours() : std::string();
  TResultatSaisiePlage R = RSP_AdresseInvalide;
  std::string Debut;
  // A refused address (an empty one too), however the entry was left but Escape, is given back in the
  // entry, selected, so that the user corrects it.
  bool Reouverte = false;
  // The entry opens on the last fixed row, the creation row: with two fixed rows, 2 - 1 = row 1.
  // The function given here judges each attempt; returning false reopens the entry with the
  // refused text, returning true ends it.
  const TIssueSaisieCorrigee Issue = SaisirTexteCelluleCorrigee(
      Liste, 0, Col, Liste->FixedRows() - 1, 15, true, true, ValidationEntree, Touche, Adresse,
      [&](const std::string& Saisie) {
        // Copied before Valider, which may change the entry in progress; the message about
        // reordered addresses still needs the first one afterwards.
        Debut = FSaisie.DebutEnCours();
        R = FSaisie.Valider(FModele, CategorieListe(L), Colonne, Trim(Saisie));
        if (R != RSP_AdresseInvalide) return true;
        AfficherMessage(true, Texte("EcrParametreSecuriteClientServeurAdresseInvalide", "Adresse IP invalide."),
                        std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
        return false;
      },
      &Reouverte);
  // Leaves before using a member or the list again, unlike the cancelled case below, which still
  // updates both.
  if (Issue == ISC_Disparue) return;
  if (Issue == ISC_Annulee) {
    // Cancelling either cell gives up the whole range: a first address already accepted is dropped
    // as well.
    FSaisie.Abandonner();
    Continuer = false;
    if (Reouverte) MontrerSaisie(L);
    return;
  }
  // The addresses are named in the order recorded, not typed: a first address ending in 9 followed
  // by one ending in 2 is announced as running from the 2 to the 9. Adresse holds the last one
  // typed, Debut the first.
  if (R == RSP_AjouteeDansLOrdre)
    AfficherMessage(true,
                    Format(Texte("EcrParametreSecuriteClientServeurPlageRemiseEnOrdre",
                                 "La dernière adresse précède la première : la plage est enregistrée de %s à %s."),
                           {Trim(Adresse), Debut}),
                    std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
  Continuer = FSaisie.Continuer();
  MontrerSaisie(L);
}

// Removes one range per call, that of the first selected row, and does nothing without a
// selection.
void TFicheParametreSecuriteClientServeur::SupprimerPlageSelectionnee(TVMSkinListe* Liste) {
  if (Liste->NombreLignesSelectionnees() < 1) return;
  // Read before the selection is cleared, which would lose it. The selection is cleared before the
  // removal because the same row may then show the next range, which the user did not select.
  const uint32_t Ligne = Liste->LigneSelectionnee(1);
  Liste->ViderSelection();
  FModele.SupprimerPlage(CategorieListe(Liste), Ligne);
  ReconstruireListes();
}

// Registers the screen's class with the class name manager, so it has to run before the screen is
// requested by name.
void InitialiserModuleEcrParametreSecuriteClientServeur() {
  TGestionnaireNomsDeClasse::Enregistrer<TFicheParametreSecuriteClientServeur>();
}

}  // namespace kz
