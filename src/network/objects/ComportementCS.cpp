/*
 * Runs an order in the way its behaviour class decides, by asking objects for an interface instead
 * of knowing their classes. The three behaviours that ask both sides share ExecuterPar and pass it
 * a lambda that calls the right method of their interface. The default behaviour queries the order
 * alone. No state is kept here, and the result of the object that answers is returned unchanged.
 */
#include "network/objects/ComportementCS.h"

#include "framework/Resultat.h"
#include "network/objects/Interlocuteur.h"
#include "network/objects/OrdreReseau.h"
#include "platform/rtl/Format.h"

namespace kz {

namespace {

// Steps 1 to 3 of a behaviour: the interlocutor's interface, else the order's, else the error.
template <class I, class F>
TErreur* ExecuterPar(TClassRef Comportement, TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur, F Appel,
                     bool OrdreRecoitNul) {
  // The first side that answers is final: when its call returns an error, the order's own
  // interface is not tried afterwards.
  if (auto* Interface = Supports<I>(Interlocuteur)) return Appel(Interface, Ordre);
  if (auto* Interface = Supports<I>(Ordre)) return Appel(Interface, OrdreRecoitNul ? nullptr : Ordre);
  // The cast gives both branches of the conditional a common type, as the two classes are
  // unrelated pointers to the compiler.
  return TComportementCS::ErreurNonImplemente(Comportement,
                                              Interlocuteur ? static_cast<TObject*>(Interlocuteur) : Ordre);
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TComportementCS)

TErreur* TComportementCS::Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) {
  (void)Ordre;
  (void)Interlocuteur;
  // No return statement follows, so this function relies on AbstractError raising.
  AbstractError("TComportementCS.Executer");
}

TErreur* TComportementCS::ErreurNonImplemente(TClassRef Comportement, TObject* Objet) {
  return Create<TErreur>(Format("Le comportement client serveur %s n'est pas implémenté par la classe %s",
                                {Comportement ? Comportement->ClassName() : std::string("NIL"),
                                 Objet ? Objet->ClassName() : std::string("NIL")}));
}

KZ_IMPLEMENTER_CLASSE(TComportementLocal)

TErreur* TComportementLocal::Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) {
  return ExecuterPar<IComportementLocal>(
      &StaticClass(), Ordre, Interlocuteur,
      [](IComportementLocal* I, TOrdreReseau* O) { return I->ExecuterLocalement(O); }, true);
}

KZ_IMPLEMENTER_CLASSE(TComportementOrdreParDefaut)

TErreur* TComportementOrdreParDefaut::Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) {
  (void)Interlocuteur;
  if (auto* Interface = Supports<IComportementOrdreParDefaut>(Ordre)) return Interface->ExecuterParDefaut(Ordre);
  // The order's class is named even when an interlocutor was given, since the interlocutor was not
  // asked.
  return ErreurNonImplemente(&StaticClass(), Ordre);
}

KZ_IMPLEMENTER_CLASSE(TComportementAsynchrone)

TErreur* TComportementAsynchrone::Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) {
  return ExecuterPar<IComportementAsynchrone>(
      &StaticClass(), Ordre, Interlocuteur,
      [](IComportementAsynchrone* I, TOrdreReseau* O) { return I->ExecuterAsynchrone(O); }, false);
}

KZ_IMPLEMENTER_CLASSE(TComportementEnvoiRequete)

TErreur* TComportementEnvoiRequete::Executer(TOrdreReseau* Ordre, TInterlocuteur* Interlocuteur) {
  return ExecuterPar<IComportementEnvoiRequete>(
      &StaticClass(), Ordre, Interlocuteur,
      [](IComportementEnvoiRequete* I, TOrdreReseau* O) { return I->EnvoyerRequete(O); }, false);
}

}  // namespace kz
