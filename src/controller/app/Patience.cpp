/*
 * Runs long operations behind a waiting window and shows their results in a message box.
 * ExecuterAvecPatience goes through a replaceable handler, with ExecuterAvecPatienceParDefaut as
 * the fallback when none is set. On the result side, AfficherResultatObjet leads to
 * AfficherResultat, which has TexteResultat write the text.
 */
#include "controller/app/Patience.h"

#include "framework/ArrayOfInterface.h"
#include "platform/gui/Affichage.h"
#include "platform/gui/Forms.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Patience.h"

namespace kz {

TGestionnaireExecuterAvecPatience& GestionnaireExecuterAvecPatience() {
  static TGestionnaireExecuterAvecPatience Gestionnaire;
  return Gestionnaire;
}

TGestionnairesPatience& GestionnairesPatience() {
  static TGestionnairesPatience Gestionnaires;
  return Gestionnaires;
}

void ExecuterAvecPatience(const std::string& Texte, const std::function<void()>& Methode) {
  auto& G = GestionnaireExecuterAvecPatience();
  // The default is installed on first use, which also covers the call that follows
  // InitialiserModulePatience, where the handler is emptied.
  if (!G) G = ExecuterAvecPatienceParDefaut;
  // A copy: the handler may replace itself while it runs.
  const TGestionnaireExecuterAvecPatience Gestionnaire = G;
  Gestionnaire(Texte, Methode);
}

void ExecuterAvecPatienceParDefaut(const std::string& Texte, const std::function<void()>& Methode) {
  TApplication* A = Application();
  // Without a user interface the text goes to the journal and the operation still runs.
  if (!A) {
    JournaliserMessage(Texte);
    if (Methode) Methode();
    return;
  }
  TPtr<TPatienter> Fenetre(Create<TPatienter>(A, Texte));
  // Declared after Fenetre, so it runs before the window is destroyed, and also when Methode
  // raises: the window never stays up after a failed operation.
  const TALaSortie Fin([&] {
    Fenetre->Hide();
    Fenetre->Image1()->Picture()->SetGraphic(nullptr);
  });
  Fenetre->Show();
  // The window is on screen before the operation keeps the program busy.
  AttendreAffichage(Fenetre.get(), DelaiAffichagePatience);
  if (Methode) Methode();
}

// Writes the message, then one line for each direct descendant; deeper levels are not visited. A
// result "A" with descendants "B" and "C" gives "A", an empty line, the detail heading, an empty
// line, "B" and "C". A null result gives an empty text.
void TexteResultat(IResultat* Resultat, std::string& Texte) {
  Texte.clear();
  if (!Resultat) return;
  Texte = Resultat->GetMessage();
  auto* Noeud = Supports<INoeud>(Resultat);
  if (!Noeud) return;
  TArrayOfIInterface* Descendants = Noeud->Descendants();
  const int32_t Nombre = Descendants->GetNombreElements();
  if (Nombre > 0) {
    Texte += "\r\n\r\n" + LoadResString(AffichageResultat_RS_Detail) + "\r\n";
    for (int32_t r = 0; r < Nombre; ++r) {
      IResultat* Descendant = Supports<IResultat>(Descendants->GetElement(r).Get());
      // A descendant that isn't an IResultat still takes its line, left empty.
      Texte += "\r\n" + (Descendant ? Descendant->GetMessage() : std::string());
    }
  }
  // The list was handed over by Descendants and is released here, even when it is empty.
  Descendants->Free();
}

int32_t AfficherResultat(IResultat* Resultat, const std::string& Titre, bool IgnorerAnnulation) {
  // An ignored cancellation answers as if the user had pressed OK, with no box shown.
  if (IgnorerAnnulation && Resultat && Resultat->EstAnnulation()) return mrOk;
  std::string Texte;
  TexteResultat(Resultat, Texte);
  const TypeGenreMessage Genre = (Resultat && Resultat->EstErreur()) ? GM_Information : GM_Information2;
  return AfficherMessage(true, Texte, Titre, Genre, BM_OK, nullptr, 0, 0, 0, true);
}

int32_t AfficherResultatObjet(TObject* Resultat, const std::string& Titre, bool IgnorerAnnulation) {
  IResultat* Interface = Supports<IResultat>(Resultat);
  // Only an object that exists but lacks the interface is refused; a null one goes on as an absent
  // result.
  if (Resultat && !Interface) throw EInvalidCast("Interface not supported");
  return AfficherResultat(Interface, Titre, IgnorerAnnulation);
}

void InitialiserModulePatience() {
  MessageDebug("Initialisation du module Patience.");
  GestionnaireExecuterAvecPatience() = nullptr;
  GestionnairesPatience() = {};
}

}  // namespace kz
