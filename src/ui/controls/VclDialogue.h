#pragma once
// The plain message boxes of the message-box service (platform/os/ServiceMessages.h, which holds the
// entry points, the handler types, the installed handlers and the constants). This module brings the
// boxes: a message is queued in a record table and the queue is shown in plain boxes built from a
// hidden template form. Its module start installs the two handlers below in the service, and its
// module end gives back the handlers it replaced; the application installs its skinned handlers over
// them.
//
// Answers are modal results: 1 OK or close, 2 Cancel, 4 Retry, 6 Yes, 7 No, 9 No to all, 10 Yes to all.
//
// The box's layout (caption word, colours, button captions and places, height buckets) is given as
// pure functions, tested without a display.
//
// Main thread only: every handler makes and shows forms. The queue has no lock; the "on screen" flag
// only guards against re-entrance from the message loop of a box.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/os/ServiceMessages.h"

namespace kz {

class TZelMessageForm;
class TZelMessageJPEG;

// The plain handlers, of the service's handler types. Controle, when it is a control, is shown in
// place of the text and goes back to its parent afterwards; any other object counts as no control.
// Immediat False lets a message wait in the queue (the answer is then 2). Afficher False shows nothing
// and answers 1 when the set holds OK, else 6. Without the queue (before the module starts, after it
// ends) the platform's message box stands in; without an application (service mode, no display) the
// service's plain default (the message log) does.
int32_t AfficherMessageBoiteSimple(bool Afficher, const std::string& Texte, const std::string& Titre,
                                   TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject* Controle,
                                   int32_t Inutilise1, int32_t Inutilise2, int32_t Inutilise3, bool Immediat);
void AfficherMessageAvecDelaiBoiteSimple(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                         TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Inutilise,
                                         bool Immediat);

// The program's file name, which begins the caption of every plain box.
std::string& TitreApplication();
// The hidden template (made on first use, owned by the application). Null without application.
TZelMessageJPEG* FicheModeleMessage();
// The queue: an Xi table, null before the module starts and after it ends.
uint8_t* FileMessages();
uint32_t NumeroMessage();
bool AffichageFileEnCours();

// How a built box is shown and answered: ShowModal by default. Tests put a presenter of their own;
// the previous one is given back.
using TPresentateurMessage = std::function<int32_t(TZelMessageForm& Boite)>;
TPresentateurMessage DefinirPresentateurMessage(TPresentateurMessage Presentateur);

// --- Layout of the plain box

// The caption word of a kind; false for a kind above 5 (no caption is set).
bool MotTitreMessage(TypeGenreMessage Genre, TypeBoutonsMessage Boutons, std::string& Mot);
TColor CouleurMessage(TypeGenreMessage Genre);
enum TypeImageMessage : uint8_t { IM_Aucune, IM_Information, IM_Confirmation, IM_Aide };
TypeImageMessage ImageMessage(TypeGenreMessage Genre);

enum TypeBoutonMDB : uint8_t { MDB_Yes, MDB_No, MDB_Cancel, MDB_Ok, MDB_YesToAll, MDB_NoToAll };
constexpr int32_t AucunBoutonMDB = -1;
struct TPlacementBoutons {
  std::vector<TypeBoutonMDB> Places;   // right to left
  int32_t ParDefaut = AucunBoutonMDB;  // answers Enter
  int32_t Echap = AucunBoutonMDB;      // answers Escape
};
TPlacementBoutons PlacementBoutons(TypeBoutonsMessage Boutons);
// The left edge of each placed button (right to left), given the panel width and the buttons' widths.
std::vector<std::pair<TypeBoutonMDB, int32_t>> PositionsBoutons(TypeBoutonsMessage Boutons, int32_t LargeurPanneau,
                                                                const int32_t (&Largeurs)[6]);
// A button's caption, with one blank before and after.
std::string LegendeBouton(TypeBoutonMDB Bouton, TypeBoutonsMessage Boutons);

struct THauteursMessage {
  bool BarreVisible = false;
  int32_t LargeurEtiquettes = 408;
  int32_t H = 0;  // title height + text height + 23
  int32_t HauteurClient = 0;
  int32_t HauteurPanneau = 0;  // of the title and text panel
  friend bool operator==(const THauteursMessage&, const THauteursMessage&) = default;
};
// Mesurer answers the heights of the title and of the text word-wrapped in the given width.
THauteursMessage CalculerHauteursMessage(const std::function<std::pair<int32_t, int32_t>(int32_t Largeur)>& Mesurer,
                                         int32_t LargeurBarre);
// Every "\crlf\" turned into a carriage return and line feed.
std::string RemplacerSautsDeLigne(const std::string& Texte);
// The platform box's style for a set of buttons (when the queue does not exist).
uint32_t StyleMessageBox(TypeBoutonsMessage Boutons);

// Module start: the program's name, the queue, and the plain handlers installed in the service (the
// replaced ones kept). Module end: the replaced handlers given back, the queue freed.
void InitialiserModuleVclDialogue();
void FinaliserModuleVclDialogue();

}  // namespace kz
