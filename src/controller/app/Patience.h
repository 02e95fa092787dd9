#pragma once
// The wait service and the result text.
//
// ExecuterAvecPatience runs an operation while a wait window shows a text, through a replaceable
// handler. Until the application installs its own (the skinned wait screen), the plain handler of this
// module runs: with the user interface, the plain wait window TPatienter is shown (every other window
// disabled) and on screen before the operation runs, then hidden and freed however the operation
// ends; without it, the text goes to the message log. The service never swallows an exception of the
// operation.
//
// TexteResultat turns a result tree into the text shown to the user; AfficherResultat shows it through
// the message-box service.
//
// Main thread only: the operation runs synchronously inside the call.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/Resultat.h"

namespace kz {

using TGestionnaireExecuterAvecPatience =
    std::function<void(const std::string& Texte, const std::function<void()>& Methode)>;

// The handler; empty at start (and after the module's initialisation) until first use or until the
// application sets one.
TGestionnaireExecuterAvecPatience& GestionnaireExecuterAvecPatience();

// The other wait hooks, for the wait modules that take a procedure or a method with an argument, a
// choice of gauge and interruption, or a count of calls. Each is empty until the application installs
// its skinned routine (VMFichePatience.h), and then calls it; the plain procedure hook comes twice.
using TGestionnairePatienceArgument =
    std::function<void(const std::string& Texte, const std::function<void(TObject*)>& Code, TObject* Argument)>;
using TGestionnairePatienceChoix = std::function<void(const std::string& Texte, const std::function<void()>& Code,
                                                      bool JaugeFinie, bool AvecInterruption)>;
using TGestionnairePatienceCompte =
    std::function<void(const std::string& Texte, const std::function<void()>& Code, uint32_t Nombre)>;
struct TGestionnairesPatience {
  TGestionnaireExecuterAvecPatience Procedure;
  TGestionnaireExecuterAvecPatience Procedure2;
  TGestionnairePatienceArgument ProcedureValeur;
  TGestionnaireExecuterAvecPatience Methode;
  TGestionnairePatienceArgument MethodeArgument;
  TGestionnairePatienceChoix Choix;
  TGestionnairePatienceCompte CompteProcedure;
  TGestionnairePatienceCompte CompteMethode;
};
TGestionnairesPatience& GestionnairesPatience();

// Sets the plain handler when none is set, then calls the handler with Texte and Methode.
void ExecuterAvecPatience(const std::string& Texte, const std::function<void()>& Methode);
// The plain handler: TPatienter around Methode with the user interface, else the text to the message
// log, then Methode.
void ExecuterAvecPatienceParDefaut(const std::string& Texte, const std::function<void()>& Methode);
// How long the plain handler waits at most for the window system to show its window.
inline constexpr int32_t DelaiAffichagePatience = 1000;

// The result's message; when it has descendants, an empty line, "Détail :" (a resource string), then
// one line per descendant, depth first. Lines end in CR LF.
void TexteResultat(IResultat* Resultat, std::string& Texte);
// Shows TexteResultat with Titre through AfficherMessage (kind 0 for an error, 3 otherwise, OK,
// immediate) and answers the box's answer. A cancellation with IgnorerAnnulation answers 1 and shows
// nothing.
int32_t AfficherResultat(IResultat* Resultat, const std::string& Titre, bool IgnorerAnnulation);
// The same with the object's IResultat (EInvalidCast when it has none).
int32_t AfficherResultatObjet(TObject* Resultat, const std::string& Titre, bool IgnorerAnnulation);

// The module's initialisation: clears the handler and the other hooks.
void InitialiserModulePatience();

}  // namespace kz
