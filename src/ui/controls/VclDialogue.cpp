/*
 * Shows messages one at a time through a queue and one reusable template form. A handler adds a
 * row to a record table and the typed message to a map under the same sequence number; unless the
 * message may wait, AfficherFileMessages then empties the queue in order of arrival. For each
 * message a fresh form borrows the template's panels, and the caller's control if there is one, is
 * shown, and is freed once the borrowed parts are back. InitialiserModuleVclDialogue has to run
 * first to create the table; without it the handlers bypass the queue.
 */
#include "ui/controls/VclDialogue.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "platform/gui/Forms.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/ShortString.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/ZelMessageJPEG.h"
#include "ui/controls/ZelTimer.h"

namespace kz {

namespace {

// A queued message. The queue's table orders the messages by arrival: its row holds the message's
// sequence number, which names this record in GMessages; text and control live here, typed, never as
// integers in a row.
struct TMessageFile {
  std::string Texte;
  std::string Titre;  // cut to 255 characters when queued
  TypeGenreMessage Genre = 0;
  TypeBoutonsMessage Boutons = 0;
  TControl* Controle = nullptr;  // not owned: the caller's control, lent to the box while it is shown
  int32_t DelaiMs = 0;
  uint32_t Sequence = 0;
};

// The row of the queue's table: the sequence number (unique key, index 1).
constexpr int32_t TailleEnregistrement = 4;
constexpr std::size_t PosSequence = 0;

// Both the table's handle and the address of its current row: Ligne reads and writes the bytes at
// its start.
uint8_t* GFile = nullptr;
std::map<uint32_t, TMessageFile> GMessages;
uint32_t GNumero = 0;
bool GAffichageEnCours = false;
// The template is remembered by window handle and looked up at each use, so no stale pointer is
// kept to a form that has been destroyed.
uintptr_t GHandleModele = 0;
// The service's handlers that the module start replaced, given back at the module end.
TGestionnaireAfficherMessage GGestionnairePrecedent;
TGestionnaireAfficherMessageAvecDelai GGestionnaireAvecDelaiPrecedent;
bool GGestionnairesInstalles = false;

// Valid only while GFile is not null; callers check that first.
std::span<uint8_t> Ligne() { return {GFile, TailleEnregistrement}; }

// An empty presenter, the initial state, means ShowModal.
TPresentateurMessage& Presentateur() {
  static TPresentateurMessage P;
  return P;
}

void AjouterMessage(const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                    TypeBoutonsMessage Boutons, TControl* Controle, int32_t DelaiMs) {
  // The number is spent even if the table then refuses the row, so the sequence may have gaps. The
  // map is filled last: a refused row throws before any map entry is made, and no message is left
  // without its row.
  ++GNumero;
  EcrireU32A(Ligne(), PosSequence, GNumero);
  if (!XiAjouter(GFile)) throw EOutOfMemory("File des messages : enregistrement refusé");
  GMessages[GNumero] = {Texte, ShortString<255>(Titre).Chaine(), Genre, Boutons, Controle, DelaiMs, GNumero};
}

TZelSpeedButton* BoutonDe(TZelMessageJPEG& M, TypeBoutonMDB B) {
  switch (B) {
    case MDB_Yes:
      return M.BoutonMDBYes;
    case MDB_No:
      return M.BoutonMDBNo;
    case MDB_Cancel:
      return M.BoutonMDBCancel;
    case MDB_Ok:
      return M.BoutonMDBOk;
    case MDB_YesToAll:
      return M.BoutonMDBYesToAll;
    // Stands for MDB_NoToAll, but catches other values as well. AucunBoutonMDB (-1) cast to the
    // enum would become 255 and end up here, so callers test for it before the cast.
    default:
      return M.BoutonMDBNoToAll;
  }
}

// Builds the box into Boite, set as soon as it exists so that the caller can always take the panels
// and the control back from it.
void CreerFicheMessage(TZelMessageJPEG& M, const TMessageFile& R, TZelMessageForm*& Boite) {
  Boite = Create<TZelMessageForm>(Application());
  {
    Boite->SetScaled(false);
    Boite->SetBorderStyle(bsDialog);
    Boite->SetPosition(poMainFormCenter);
    if (R.Controle) {
      // From here the control is a child of the box; its former parent has to be known already,
      // which is why AfficherMessageCourant reads it before calling this function.
      R.Controle->SetParent(Boite);
      M.PanelPourLesImages->SetVisible(true);
      M.PanelPourLesImages->SetParent(Boite);
      M.PanelPourLesBoutons->SetVisible(true);
      M.PanelPourLesBoutons->SetParent(Boite);
      Boite->SetBorderIcons(biSystemMenu);
      Boite->SetBiDiMode(Application()->BiDiMode());
      // The 62 is the 58 to the left of the control plus 4 to its right. A control of 300 x 100
      // gives a client area of 362 x 137, with 33 left beneath it.
      Boite->SetClientWidth(R.Controle->Width() + 62);
      Boite->SetClientHeight(R.Controle->Height() + 37);
      R.Controle->SetBounds(58, 4, R.Controle->Width(), R.Controle->Height());
    } else {
      M.PanelPourLesImages->SetVisible(true);
      M.PanelTitreTexteScrollbar->SetVisible(true);
      M.PanelPourLesBoutons->SetVisible(true);
      M.LabelTexte->SetVisible(true);
      M.PanelPourLesImages->SetParent(Boite);
      M.PanelTitreTexteScrollbar->SetParent(Boite);
      M.PanelPourLesBoutons->SetParent(Boite);
      // The captions come before the measuring below, which depends on the text the labels hold.
      M.LabelTitre->SetCaption(RemplacerSautsDeLigne(R.Titre));
      M.LabelTexte->SetCaption(RemplacerSautsDeLigne(R.Texte));
      const THauteursMessage Hauteurs = CalculerHauteursMessage(
          [&](int32_t Largeur) {
            for (TLabel* L : {M.LabelTitre, M.LabelTexte}) {
              // Automatic sizing is off while the width is imposed, then on again so that the
              // label works out its height for that width.
              L->SetAutoSize(false);
              L->SetWidth(Largeur);
              L->SetAutoSize(true);
            }
            return std::make_pair(M.LabelTitre->Height(), M.LabelTexte->Height());
          },
          M.ScrollBarTitreEtTexte->Width());
      M.ScrollBarTitreEtTexte->SetVisible(Hauteurs.BarreVisible);
      M.LabelTitre->SetBounds(15, 4, M.LabelTitre->Width(), M.LabelTitre->Height());
      // The text starts 15 below the title: a title 20 high puts it at 4 + 20 + 15 = 39. The 4 and
      // the 15, with 4 more under the text, make the 23 that CalculerHauteursMessage adds.
      M.LabelTexte->SetBounds(15, M.LabelTitre->Top() + M.LabelTitre->Height() + 15, M.LabelTexte->Width(),
                              M.LabelTexte->Height());
      Boite->SetClientWidth(500);
      Boite->SetClientHeight(Hauteurs.HauteurClient);
      // 58 + 438 leaves 4 free at the right of the 500. Inside the 438, the labels' 408 leaves 15
      // on each side.
      M.PanelTitreTexteScrollbar->SetBounds(58, 4, 438, Hauteurs.HauteurPanneau);
      M.PanelPourLesBoutons->SetWidth(500);
      const int32_t Lp = M.PanelTitreTexteScrollbar->Width();
      if (Hauteurs.BarreVisible) {
        TScrollBar* B = M.ScrollBarTitreEtTexte;
        // The inner panel takes the full text height and is larger than the panel that shows it;
        // the bar covers the difference. With H = 600 and a visible height of 418, the bar runs
        // from 0 to 182. Its bounds are set before SetParams because the range is computed from
        // its height.
        M.PanelTitreEtTexte->SetBounds(0, 0, Lp - B->Width(), Hauteurs.H);
        B->SetBounds(Lp - B->Width(), 0, B->Width(), Hauteurs.HauteurPanneau);
        B->SetParams(0, 0, std::max(0, Hauteurs.H - B->Height()));
      } else {
        M.PanelTitreEtTexte->SetBounds(0, 0, Lp, Hauteurs.H);
      }
    }
    std::string Mot;
    if (MotTitreMessage(R.Genre, R.Boutons, Mot)) Boite->SetCaption(TitreApplication() + " - " + Mot);
    const TColor Couleur = CouleurMessage(R.Genre);
    Boite->SetColor(Couleur);
    M.PanelPourLesImages->SetColor(Couleur);
    M.PanelPourLesBoutons->SetColor(Couleur);
    M.PanelTitreTexteScrollbar->SetColor(clWhite);
    // The template keeps the picture of the previous message, so all three are hidden before one
    // is chosen.
    M.ImageInformationND->SetVisible(false);
    M.ImageConfirmationND->SetVisible(false);
    M.ImageAideND->SetVisible(false);
    switch (ImageMessage(R.Genre)) {
      case IM_Information:
        M.ImageInformationND->SetVisible(true);
        break;
      case IM_Confirmation:
        M.ImageConfirmationND->SetVisible(true);
        break;
      case IM_Aide:
        M.ImageAideND->SetVisible(true);
        break;
      default:
        break;
    }
    // The six buttons belong to the reused template, so each is reset and hidden before the set's
    // own buttons are placed.
    for (TypeBoutonMDB B : {MDB_Yes, MDB_No, MDB_Cancel, MDB_Ok, MDB_YesToAll, MDB_NoToAll}) {
      TZelSpeedButton* Z = BoutonDe(M, B);
      Z->SetCaption(LegendeBouton(B, R.Boutons));
      Z->SetVisible(false);
      Z->SetTransparent(true);
      Z->SetFlat(false);
      Z->SetGroupIndex(0);
      // A button of an earlier box keeps no key of its own.
      Z->SetDefault(false);
      Z->SetCancel(false);
    }
    // Width already taken from the right edge. In a panel 500 wide with buttons of 80, the first
    // goes to 500 - 0 - 80 - 4 = 416 and the second to 500 - 84 - 80 - 4 = 332. PositionsBoutons
    // does the same arithmetic, so a change to one concerns the other.
    M.LargeurBoutons = 0;
    const TPlacementBoutons Placement = PlacementBoutons(R.Boutons);
    for (TypeBoutonMDB B : Placement.Places) {
      TZelSpeedButton* Z = BoutonDe(M, B);
      Z->SetVisible(true);
      Z->SetLeft(M.PanelPourLesBoutons->Width() - M.LargeurBoutons - Z->Width() - 4);
      M.LargeurBoutons += Z->Width() + 4;
    }
    if (Placement.ParDefaut != AucunBoutonMDB) {
      TZelSpeedButton* Z = BoutonDe(M, static_cast<TypeBoutonMDB>(Placement.ParDefaut));
      Z->SetDefault(true);
      // Down needs a group: with group 0 the button shows up, as the original's did.
      Z->SetDown(true);
    }
    if (Placement.Echap != AucunBoutonMDB) BoutonDe(M, static_cast<TypeBoutonMDB>(Placement.Echap))->SetCancel(true);
    if (R.DelaiMs != 0) {
      // Owned by the box, so the timer goes with it and its handler cannot outlive the form it
      // points to.
      auto* Minuterie = Create<TZelTimer>(Boite);
      Minuterie->SetEnabled(false);
      // A negative delay becomes 1 ms; a delay of zero makes no timer, and the box waits for the
      // user.
      Minuterie->SetInterval(static_cast<uint32_t>(std::max(1, R.DelaiMs)));
      TZelMessageForm* Cible = Boite;
      // Setting the modal result ends ShowModal, so an expired delay answers like OK whatever
      // buttons are shown.
      Minuterie->SetOnTimer([Cible](TObject*) { Cible->SetModalResult(mrOk); });
      Minuterie->SetEnabled(true);
    }
  }
}

// Gives the template its panels back and the caller its control, then frees the box.
void Restituer(TZelMessageJPEG& M, TControl* Controle, TWinControl* ParentControle, TZelMessageForm* Boite) {
  // The images panel is the first of the panels to be moved when a box is built, so its parent
  // tells whether any has left the template. The panels and the control leave before Free, because
  // a freed window takes its child controls with it.
  if (M.PanelPourLesImages->Parent() != &M) {
    M.PanelPourLesImages->SetParent(&M);
    M.PanelTitreTexteScrollbar->SetParent(&M);
    M.PanelPourLesBoutons->SetParent(&M);
  }
  // A control that has been moved elsewhere while the box was up stays where it is. ParentControle
  // may be null, and the control then ends without a parent, as it came.
  if (Controle && Controle->Parent() == Boite) Controle->SetParent(ParentControle);
  if (Boite) Boite->Free();
}

int32_t AfficherMessageCourant(const TMessageFile& R) {
  TWinControl* ParentControle = R.Controle ? R.Controle->Parent() : nullptr;
  TZelMessageJPEG* M = FicheModeleMessage();
  if (!M) throw EInvalidOperation("Aucune application pour afficher un message");
  TZelMessageForm* Boite = nullptr;
  // Set up before the box is built and holding Boite by reference: if the building throws halfway,
  // the guard still sees the form made so far and gives back what was borrowed.
  const TALaSortie Rendre([&] { Restituer(*M, R.Controle, ParentControle, Boite); });
  CreerFicheMessage(*M, R, Boite);
  const TPresentateurMessage& P = Presentateur();
  return P ? P(*Boite) : Boite->ShowModal();
}

int32_t AfficherFileMessages() {
  // A call made from within a box returns at once. Its message stays queued, and the loop already
  // running shows it after the current box.
  if (GAffichageEnCours) return mrCancel;
  GAffichageEnCours = true;
  const TALaSortie FinAffichage([] { GAffichageEnCours = false; });
  // Stays 2 when the queue is empty. Otherwise the last box shown decides: two messages answered 6
  // then 1 give 1.
  int32_t Reponse = mrCancel;
  // GFile is tested on each turn because the module end may run during a box and set it to null.
  while (GFile && XiNombre(GFile) > 0) {
    // Index 1 orders by sequence number, so the first row is the oldest message.
    XiPremier(GFile, 1);
    const uint32_t Sequence = LireU32A(Ligne(), PosSequence);
    // Whatever the box did, its message leaves the queue, so a failing box is not shown forever.
    const TALaSortie Retirer([Sequence] {
      GMessages.erase(Sequence);
      if (!GFile) return;
      // A message queued while the box was up has overwritten the row buffer, so the key is
      // written again and the row found again before it is deleted.
      EcrireU32A(Ligne(), PosSequence, Sequence);
      XiChercher(GFile, 1);
      if (XiStatut == 1) XiSupprimer(GFile);
    });
    // A row without a map entry shows nothing; the guard above still removes it, so the loop moves
    // on.
    const auto Message = GMessages.find(Sequence);
    // A copy: a box may queue other messages while it is shown.
    if (Message != GMessages.end()) Reponse = AfficherMessageCourant(TMessageFile(Message->second));
  }
  return Reponse;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Handlers

int32_t AfficherMessageBoiteSimple(bool Afficher, const std::string& Texte, const std::string& Titre,
                                   TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject* Controle,
                                   int32_t Inutilise1, int32_t Inutilise2, int32_t Inutilise3, bool Immediat) {
  if (!Afficher) return (Boutons & BM_OK) ? mrOk : mrYes;
  // Service mode has no display to show a box on: the message goes where the layers below would send it.
  if (!Application())
    return AfficherMessageParDefaut(Afficher, Texte, Titre, Genre, Boutons, Controle, Inutilise1, Inutilise2,
                                    Inutilise3, Immediat);
  // The platform box answers directly; Controle and Immediat play no part here.
  if (!GFile) return MessageBoxA(Texte, Titre, StyleMessageBox(Boutons));
  AjouterMessage(Texte, Titre, Genre, Boutons, dynamic_cast<TControl*>(Controle), 0);
  // Messages left waiting earlier are shown before this one. While another box is up, even an
  // immediate message gets 2 here, without waiting for its own answer.
  return Immediat ? AfficherFileMessages() : mrCancel;
}

void AfficherMessageAvecDelaiBoiteSimple(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                         TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Inutilise,
                                         bool Immediat) {
  if (!Application())
    return AfficherMessageAvecDelaiParDefaut(Texte, Titre, DelaiMs, Genre, Boutons, Inutilise, Immediat);
  if (!GFile) {
    // The delay is not passed on: this box has no timer to close it.
    MessageBoxA(Texte, Titre, StyleMessageBox(Boutons));
    return;
  }
  AjouterMessage(Texte, Titre, Genre, Boutons, nullptr, DelaiMs);
  if (Immediat) AfficherFileMessages();
}

std::string& TitreApplication() {
  static std::string Titre;
  return Titre;
}

TZelMessageJPEG* FicheModeleMessage() {
  // The cast gives null when the handle is still 0, when its window is gone or when it belongs to
  // another kind of control; a new template is then made.
  if (auto* M = dynamic_cast<TZelMessageJPEG*>(FindControl(GHandleModele))) return M;
  TApplication* A = Application();
  if (!A) return nullptr;
  // Made on first use rather than at module start: in service mode there is no display to make it on.
  auto* M = Create<TZelMessageJPEG>(A);
  M->LargeurBoutons = 0;
  // Asking for Handle makes the window exist, which the lookup by handle needs.
  GHandleModele = M->Handle();
  return M;
}

uint8_t* FileMessages() { return GFile; }
// The last number given out since the module start, not the count of messages waiting.
uint32_t NumeroMessage() { return GNumero; }
bool AffichageFileEnCours() { return GAffichageEnCours; }

// Passing an empty function brings ShowModal back.
TPresentateurMessage DefinirPresentateurMessage(TPresentateurMessage P) {
  TPresentateurMessage Ancien = std::move(Presentateur());
  Presentateur() = std::move(P);
  return Ancien;
}

// ---------------------------------------------------------------------------------------------------
// Layout

bool MotTitreMessage(TypeGenreMessage Genre, TypeBoutonsMessage Boutons, std::string& Mot) {
  switch (Genre) {
    case GM_Information:
      // Only the exact set BM_OK reads "Information"; adding BM_Annuler, for instance, makes it
      // "Confirmation". GM_Information2 does not look at the buttons.
      Mot = Boutons == BM_OK ? TexteTraduit("VclDialogue_RS_MsgDlgInformation", "Information")
                             : TexteTraduit("VclDialogue_RS_MsgDlgConfirmation", "Confirmation");
      return true;
    case GM_Confirmation:
      Mot = TexteTraduit("VclDialogue_RS_MsgDlgConfirmation", "Confirmation");
      return true;
    case GM_Conseil:
      Mot = TexteTraduit("VclDialogue_RS_MsgDlgConseil", "Conseil");
      return true;
    case GM_Information2:
      Mot = TexteTraduit("VclDialogue_RS_MsgDlgInformation", "Information");
      return true;
    case GM_Aide:
      Mot = TexteTraduit("VclDialogue_RS_MsgDlgAideFenetre", "Aide");
      return true;
    case GM_Alerte:
      Mot = TexteTraduit("VclDialogue_RS_MsgDlgAlerte", "Alerte");
      return true;
    default:
      Mot.clear();
      return false;
  }
}

TColor CouleurMessage(TypeGenreMessage Genre) {
  switch (Genre) {
    case GM_Aide:
      return 0xCCCC99;
    case GM_Confirmation:
      return 0x9999CC;
    case GM_Alerte:
      return 0x0000FF;
    // The information and advice kinds share this colour with kinds not listed.
    default:
      return 0x99CC99;
  }
}

TypeImageMessage ImageMessage(TypeGenreMessage Genre) {
  switch (Genre) {
    case GM_Information:
    case GM_Conseil:
    case GM_Information2:
      return IM_Information;
    case GM_Confirmation:
      return IM_Confirmation;
    case GM_Aide:
      return IM_Aide;
    // GM_Alerte comes here too: an alert is told by its colour and caption, without a picture.
    default:
      return IM_Aucune;
  }
}

TPlacementBoutons PlacementBoutons(TypeBoutonsMessage Boutons) {
  // Sets are matched exactly: one that is not listed, such as BM_Annuler alone, gets no button, no
  // default and no Escape key. BM_OK alone uses its one button for both keys. Places run from the
  // right, so Yes stands left of Cancel, but OK stands right of it.
  switch (Boutons) {
    case BM_Oui | BM_Non:
      return {{MDB_No, MDB_Yes}, MDB_Yes, MDB_No};
    case BM_Oui | BM_Annuler:
      return {{MDB_Cancel, MDB_Yes}, MDB_Yes, MDB_Cancel};
    case BM_Oui | BM_Non | BM_Annuler:
      return {{MDB_Cancel, MDB_No, MDB_Yes}, MDB_Yes, MDB_Cancel};
    case BM_OK:
      return {{MDB_Ok}, MDB_Ok, MDB_Ok};
    case BM_OK | BM_Annuler:
      return {{MDB_Ok, MDB_Cancel}, MDB_Ok, MDB_Cancel};
    case BM_Oui | BM_Non | BM_OuiPourTous | BM_NonPourTous:
      return {{MDB_NoToAll, MDB_No, MDB_YesToAll, MDB_Yes}, MDB_Yes, MDB_No};
    default:
      return {};
  }
}

std::vector<std::pair<TypeBoutonMDB, int32_t>> PositionsBoutons(TypeBoutonsMessage Boutons, int32_t LargeurPanneau,
                                                                const int32_t (&Largeurs)[6]) {
  std::vector<std::pair<TypeBoutonMDB, int32_t>> R;
  int32_t Prise = 0;
  for (TypeBoutonMDB B : PlacementBoutons(Boutons).Places) {
    // Largeurs is indexed by the TypeBoutonMDB value, not by the button's place in the row.
    const int32_t L = Largeurs[B];
    R.emplace_back(B, LargeurPanneau - Prise - L - 4);
    Prise += L + 4;
  }
  return R;
}

std::string LegendeBouton(TypeBoutonMDB Bouton, TypeBoutonsMessage Boutons) {
  std::string Texte;
  switch (Bouton) {
    case MDB_Yes:
      Texte = TexteTraduit("VclDialogue_RS_MsgDlgYes", "&Oui");
      break;
    case MDB_No:
      Texte = TexteTraduit("VclDialogue_RS_MsgDlgNo", "&Non");
      break;
    case MDB_Cancel:
      Texte = TexteTraduit("VclDialogue_RS_MsgDlgCancel", "Annuler");
      break;
    case MDB_Ok:
      // OK reads "Valider" only beside Cancel and nothing else; otherwise it reads "Fermer".
      Texte = Boutons == (BM_OK | BM_Annuler) ? TexteTraduit("VclDialogue_RS_MsgDlgValidate", "Valider")
                                              : TexteTraduit("VclDialogue_RS_MsgDlgOK", "Fermer");
      break;
    case MDB_YesToAll:
      Texte = TexteTraduit("VclDialogue_RS_MsgDlgYesToAll", "Oui pour tous");
      break;
    case MDB_NoToAll:
      Texte = TexteTraduit("VclDialogue_RS_MsgDlgNoToAll", "Non pour tous");
      break;
  }
  return " " + Texte + " ";
}

THauteursMessage CalculerHauteursMessage(const std::function<std::pair<int32_t, int32_t>(int32_t Largeur)>& Mesurer,
                                         int32_t LargeurBarre) {
  THauteursMessage R;
  R.LargeurEtiquettes = 408;
  auto [Titre, Texte] = Mesurer(R.LargeurEtiquettes);
  R.H = Titre + Texte + 23;
  // The narrower width may wrap the text onto more lines, so both heights are measured again. With
  // a bar 16 wide the labels get 392. A height of exactly 418 fits the panel and needs no bar.
  if (R.H > 418) {
    R.BarreVisible = true;
    R.LargeurEtiquettes = 408 - LargeurBarre;
    std::tie(Titre, Texte) = Mesurer(R.LargeurEtiquettes);
    R.H = Titre + Texte + 23;
  }
  // The client area is the panel plus 37. Heights of 20 and 60 give H = 103, raised to a panel of
  // 118 and a client of 155; 20 and 200 give 243 and 280; from 418 up, the box stays at 418 and
  // 455.
  if (R.H < 118) {
    R.HauteurClient = 155;
    R.HauteurPanneau = 118;
  } else if (R.H < 418) {
    R.HauteurClient = R.H + 37;
    R.HauteurPanneau = R.H;
  } else {
    R.HauteurClient = 455;
    R.HauteurPanneau = 418;
  }
  return R;
}

std::string RemplacerSautsDeLigne(const std::string& Texte) {
  static const std::string Marque = "\\crlf\\";
  std::string R;
  size_t Debut = 0;
  // The search resumes after each marker in the source text, so what is inserted is not scanned
  // again; text without a marker comes back unchanged.
  for (size_t P; (P = Texte.find(Marque, Debut)) != std::string::npos; Debut = P + Marque.size())
    R.append(Texte, Debut, P - Debut).append("\r\n");
  R.append(Texte, Debut, std::string::npos);
  return R;
}

uint32_t StyleMessageBox(TypeBoutonsMessage Boutons) {
  // True when every bit of B is present; further bits do not matter, unlike in PlacementBoutons.
  // The order of the tests counts: Yes, No and Cancel together also pass the Yes and No test, so
  // the larger set comes first. The four-button set with the "to all" answers becomes MB_YESNO.
  const auto A = [Boutons](TypeBoutonsMessage B) { return (Boutons & B) == B; };
  if (A(BM_Oui | BM_Non | BM_Annuler)) return MB_YESNOCANCEL;
  if (A(BM_Oui | BM_Non)) return MB_YESNO;
  if (A(BM_Annuler | BM_Reessayer)) return MB_RETRYCANCEL;
  if (A(BM_OK | BM_Annuler)) return MB_OKCANCEL;
  return MB_OK;
}

// ---------------------------------------------------------------------------------------------------
// Module

void InitialiserModuleVclDialogue() {
  std::string Nom = CheminProgramme();
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
  TitreApplication() = Nom.substr(Nom.find_last_of('/') + 1);
  GHandleModele = 0;
  GNumero = 0;
  // A repeated start drops the previous queue and its map together, so no row or entry is left
  // without the other.
  XiLiberer(GFile);
  GFile = nullptr;
  GMessages.clear();
  XiCreer(GFile, 0, TailleEnregistrement, 1);
  XiDefinirIndex(GFile, 1, 1, true);
  // The column is tied to an address inside the row buffer, so it can be defined only once XiCreer
  // has set GFile. The key is compared as an unsigned number.
  XiDefinirColonne(GFile, 1, 1, GFile + PosSequence, 4, ComparerCardinal);
  GAffichageEnCours = false;
  // A second start without an end keeps the handlers first replaced, so the end still gives them back.
  if (!GGestionnairesInstalles) {
    GGestionnairePrecedent = DefinirGestionnaireAfficherMessage(AfficherMessageBoiteSimple);
    GGestionnaireAvecDelaiPrecedent = DefinirGestionnaireAfficherMessageAvecDelai(AfficherMessageAvecDelaiBoiteSimple);
    GGestionnairesInstalles = true;
  }
  MessageDebug("Initialisation du module VclDialogue.");
}

void FinaliserModuleVclDialogue() {
  MessageDebug("Finalisation du module VclDialogue.");
  if (GGestionnairesInstalles) {
    // The handlers go back before the queue is freed, so the service no longer sends messages here
    // when the table disappears.
    DefinirGestionnaireAfficherMessage(std::move(GGestionnairePrecedent));
    DefinirGestionnaireAfficherMessageAvecDelai(std::move(GGestionnaireAvecDelaiPrecedent));
    // A moved-from std::function has an unspecified content, so both are emptied explicitly.
    GGestionnairePrecedent = nullptr;
    GGestionnaireAvecDelaiPrecedent = nullptr;
    GGestionnairesInstalles = false;
  }
  // The messages still waiting go with the queue.
  GMessages.clear();
  XiLiberer(GFile);
  // The null stops an AfficherFileMessages loop still running and sends later direct calls to the
  // handlers to the platform's box.
  GFile = nullptr;
  TitreApplication().clear();
}

}  // namespace kz
