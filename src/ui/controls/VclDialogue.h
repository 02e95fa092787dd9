#pragma once
// The message-box service: every user message of the program goes through AfficherMessage (a box
// that answers the button chosen) or AfficherMessageAvecDelai (a box that closes itself after a
// delay). Each calls a replaceable handler; the plain default handlers below queue the message in a
// record table and show the queue in plain boxes built from a hidden template form, or fall back on
// the platform's message box when the queue does not exist. The application installs its skinned
// handlers at start-up; callers never know which runs.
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

namespace kz {

class TZelMessageForm;
class TZelMessageJPEG;

using TypeGenreMessage = uint8_t;
constexpr TypeGenreMessage MG_Information = 0;  // "Information" for OK alone, else "Confirmation"
constexpr TypeGenreMessage MG_Confirmation = 1;
constexpr TypeGenreMessage MG_Conseil = 2;
constexpr TypeGenreMessage MG_InformationSimple = 3;
constexpr TypeGenreMessage MG_Aide = 4;
constexpr TypeGenreMessage MG_Alerte = 5;

// A set of buttons: bit n set, button n present.
using TypeBoutonsMessage = uint8_t;
constexpr TypeBoutonsMessage BM_Oui = 1 << 0;
constexpr TypeBoutonsMessage BM_Non = 1 << 1;
constexpr TypeBoutonsMessage BM_Annuler = 1 << 2;
constexpr TypeBoutonsMessage BM_Ok = 1 << 3;
constexpr TypeBoutonsMessage BM_Reessayer = 1 << 4;
constexpr TypeBoutonsMessage BM_OuiPourTous = 1 << 6;
constexpr TypeBoutonsMessage BM_NonPourTous = 1 << 7;

using TGestionnaireAfficherMessage =
    std::function<int32_t(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                          TypeBoutonsMessage Boutons, TControl* Controle, int32_t Inutilise1, int32_t Inutilise2,
                          int32_t Inutilise3, bool Immediat)>;
using TGestionnaireAfficherMessageAvecDelai =
    std::function<void(const std::string& Texte, const std::string& Titre, int32_t DelaiMs, TypeGenreMessage Genre,
                       TypeBoutonsMessage Boutons, int32_t Inutilise, bool Immediat)>;

// The handlers; empty until first use (then the plain ones) or until the application sets them.
TGestionnaireAfficherMessage& GestionnaireAfficherMessage();
TGestionnaireAfficherMessageAvecDelai& GestionnaireAfficherMessageAvecDelai();

// Controle, when given, is shown in place of the text and goes back to its parent afterwards. The
// integers carry nothing (callers pass 0). Immediat False lets a plain message wait in the queue.
int32_t AfficherMessage(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                        TypeBoutonsMessage Boutons, TControl* Controle, int32_t Inutilise1, int32_t Inutilise2,
                        int32_t Inutilise3, bool Immediat);
void AfficherMessageAvecDelai(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                              TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Inutilise, bool Immediat);

// The plain handlers.
int32_t AfficherMessageParDefaut(bool Afficher, const std::string& Texte, const std::string& Titre,
                                 TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TControl* Controle,
                                 int32_t Inutilise1, int32_t Inutilise2, int32_t Inutilise3, bool Immediat);
void AfficherMessageAvecDelaiParDefaut(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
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

void InitialiserModuleVclDialogue();
void FinaliserModuleVclDialogue();

}  // namespace kz
