#pragma once
// The message-box service: the two entry points every subsystem calls to show a message,
// AfficherMessage (a box that answers the button chosen) and AfficherMessageAvecDelai (a box that
// closes itself after a delay), each through a replaceable handler.
//
// This is the one place of the service: its constants, handler types, installed handlers and entry
// points live here, with no Qt type, so that the layers below the user interface can show their
// messages and still be tested without a display. The user-interface layer brings the boxes: the
// plain ones install themselves at that layer's module start (ui/controls/VclDialogue.h), the
// application object installs the skinned ones over them. Until a handler is installed the plain
// default below answers. Callers never know which handler runs.
//
// Texts are Windows-1252 bytes. Main thread only: handlers show modal windows.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/os/JournalMessages.h"
#include "platform/rtl/System.h"

namespace kz {

// The kind of message (one byte): 0 information, 1 confirmation, 2 advice, 3 information, 4 help,
// 5 alert; other values have no caption word.
using TypeGenreMessage = uint8_t;
constexpr TypeGenreMessage GM_Information = 0;  // a plain box words it "Confirmation" unless the buttons are OK alone
constexpr TypeGenreMessage GM_Confirmation = 1;
constexpr TypeGenreMessage GM_Conseil = 2;
constexpr TypeGenreMessage GM_Information2 = 3;
constexpr TypeGenreMessage GM_Aide = 4;
constexpr TypeGenreMessage GM_Alerte = 5;

// The buttons of a box (one byte, bit n = button n): the values callers pass are combinations of these.
using TypeBoutonsMessage = uint8_t;
constexpr TypeBoutonsMessage BM_Oui = 0x01;
constexpr TypeBoutonsMessage BM_Non = 0x02;
constexpr TypeBoutonsMessage BM_Annuler = 0x04;
constexpr TypeBoutonsMessage BM_OK = 0x08;
constexpr TypeBoutonsMessage BM_Reessayer = 0x10;
constexpr TypeBoutonsMessage BM_OuiPourTous = 0x40;
constexpr TypeBoutonsMessage BM_NonPourTous = 0x80;

// The modal results a box answers; also the modal results of the windowing layer's forms
// (platform/gui/Controls.h takes them from here, so that both layers share one definition).
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// The handler of AfficherMessage: the ten arguments of the entry point, unchanged. Controle is a
// control of the user-interface layer shown in place of the text (null for none; a handler treats an
// object that is not a control as none); the three integers carry nothing in this system. Answers the
// modal result.
using TGestionnaireAfficherMessage = std::function<int32_t(
    bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
    TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1, int32_t Param2, int32_t Param3, bool Immediat)>;
// The handler of AfficherMessageAvecDelai: a box that closes itself after DelaiMs milliseconds.
using TGestionnaireAfficherMessageAvecDelai =
    std::function<void(const std::string& Texte, const std::string& Titre, int32_t DelaiMs, TypeGenreMessage Genre,
                       TypeBoutonsMessage Boutons, int32_t Param, bool Immediat)>;

// Shows a message and answers the button chosen. Afficher False shows nothing.
int32_t AfficherMessage(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                        TypeBoutonsMessage Boutons, TObject* Controle = nullptr, int32_t Param1 = 0, int32_t Param2 = 0,
                        int32_t Param3 = 0, bool Immediat = true);
void AfficherMessageAvecDelai(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                              TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param = 0,
                              bool Immediat = true);

// The installed handlers; an empty function puts the plain default back. Each setter answers the
// handler it replaces (empty for the default), which whoever installs a handler for a time gives back
// when done.
TGestionnaireAfficherMessage DefinirGestionnaireAfficherMessage(TGestionnaireAfficherMessage Gestionnaire);
TGestionnaireAfficherMessageAvecDelai DefinirGestionnaireAfficherMessageAvecDelai(
    TGestionnaireAfficherMessageAvecDelai Gestionnaire);

// The plain defaults, for a program without a user interface (service mode, tests): the message goes
// to the message log (JournalMessages.h; an alert as a warning, any other kind as a notice) and nobody
// is asked. The answer is the box's default button: OK (1) for a set
// holding OK without Yes, Yes (6) for a set holding Yes, 1 for anything else; Afficher False answers 1
// when the set holds OK and 6 otherwise, without logging.
int32_t AfficherMessageParDefaut(bool Afficher, const std::string& Texte, const std::string& Titre,
                                 TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject* Controle, int32_t Param1,
                                 int32_t Param2, int32_t Param3, bool Immediat);
void AfficherMessageAvecDelaiParDefaut(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                       TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t Param,
                                       bool Immediat);

// Whether a handler of AfficherMessage is installed (a user interface); false for the plain default.
bool GestionnaireAfficherMessageInstalle();

}  // namespace kz
