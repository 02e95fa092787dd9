#pragma once
// Interlocutors: the peer an order is given, seen from the order layer, grouped by interlocutor type
// (one type object per kind of peer). A process-wide manager keeps the types by class name and two
// well-known interlocutors: the default one (orders created without interlocutor take it) and the one
// bound to the remote side.
//
// Ownership: the manager owns the type objects, each type owns its interlocutors (an interlocutor
// whose type is not registered belongs to its creator). Freeing an interlocutor takes it out of its
// type and out of the manager's two places, so that nothing is left pointing at it. Main thread only.
#include <cstdint>
#include <string>

#include "framework/ArrayOfInterface.h"
#include "framework/Formatter.h"
#include "framework/ObjetInterfacable.h"
#include "framework/TemplateArrayFormes.h"
#include "network/objects/ComportementCS.h"

namespace kz {

class TTypeInterlocuteur;

// What an interlocutor's connection component offers (the client-server component).
class IInterlocuteurReseau : public virtual IInterface {
 public:
  KZ_IID("{FFE00C9D-EED1-4B22-BCFA-2630E5074228}")
  // Sends the order and waits for its answer; Attente is handed to the component's hooks.
  virtual TErreur* EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t Attente) = 0;
  // Sends the order without waiting, to that connection (0: by the order's kind).
  virtual void EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) = 0;
  virtual bool EstActif() = 0;
};

// A transaction over an interlocutor type's data connectors.
class ITransactionnel : public virtual IInterface {
 public:
  KZ_IID("{11DC0CF9-BEAE-43F8-BA02-232C0C4EE7E1}")
  virtual void DebuterTransaction() = 0;
  virtual void TerminerTransaction() = 0;
  virtual TErreur* SerialiserTransaction(IFormatter* Formatter) = 0;
  virtual bool EstEnTransaction() = 0;
  // Validates the work of the transaction; the error chain of what failed, null when nothing did.
  // A participant with nothing to validate keeps this answer.
  virtual TErreur* ValiderTransaction() { return nullptr; }
};

class TInterlocuteur : public TObjetInterfacable {
  KZ_CLASSE(TInterlocuteur, TObjetInterfacable)
 public:
  // The blank instance.
  TInterlocuteur() = default;
  // Keeps Type; once made, the interlocutor adds itself to its type
  // (TGestionnaireTypesInterlocuteur::AjouterInterlocuteurASonType). REQUIRES: Type outlives it.
  explicit TInterlocuteur(TTypeInterlocuteur* Type);

  void AfterConstruction() override;
  void BeforeDestruction() override;

  TTypeInterlocuteur* TypeInterlocuteur() const { return FType; }

 private:
  TTypeInterlocuteur* FType = nullptr;
};

// An interlocutor reached through a connection component.
class TInterlocuteurReseau : public TInterlocuteur,
                             public IComportementEnvoiRequete,
                             public IComportementAsynchrone,
                             public IComportementLocal,
                             public IInterlocuteurReseau {
  KZ_CLASSE(TInterlocuteurReseau, TInterlocuteur)
  KZ_INTERFACES(IComportementEnvoiRequete, IComportementAsynchrone, IComportementLocal, IInterlocuteurReseau)
 public:
  TInterlocuteurReseau() = default;
  // Connexion: the component (may be null); no behaviour; connection identifier 0.
  TInterlocuteurReseau(TTypeInterlocuteur* Type, TObject* Connexion);

  TObject* Connexion() const { return FConnexion; }
  TClassRef Comportement() const { return FComportement; }
  // A behaviour class (TComportementCS descendant) or null.
  void SetComportement(TClassRef Comportement) { FComportement = Comportement; }
  uint32_t IdentifiantConnexion() const { return FIdentifiantConnexion; }
  void SetIdentifiantConnexion(uint32_t Valeur) { FIdentifiantConnexion = Valeur; }

  // Sends an order through this interlocutor: its behaviour's Executer (Ordre, this). Without a
  // behaviour, the unimplemented-behaviour error for TComportementCS; with TComportementOrdreParDefaut
  // (which would hand the order back here without end), that behaviour's error.
  TErreur* EnvoyerOrdre(TOrdreReseau* Ordre);

  // Active component: its synchronous send and its result; a component without IInterlocuteurReseau:
  // the TErreur "L'interface IInterlocuteurReseau n'est pas implémentée par la classe <class>";
  // inactive: null.
  TErreur* EnvoyerRequete(TOrdreReseau* Ordre) override;
  // Active component: its asynchronous send to the connection identifier. Always null.
  TErreur* ExecuterAsynchrone(TOrdreReseau* Ordre) override;
  // The order's Executer with TComportementLocal.
  TErreur* ExecuterLocalement(TOrdreReseau* Ordre) override;

  // Forwarded to the component; without one that answers IInterlocuteurReseau: the error above,
  // nothing sent, inactive.
  TErreur* EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t Attente) override;
  void EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) override;
  bool EstActif() override;

 private:
  IInterlocuteurReseau* InterlocuteurConnexion() const;
  TErreur* ErreurSansInterface() const;

  TObject* FConnexion = nullptr;
  TClassRef FComportement = nullptr;
  uint32_t FIdentifiantConnexion = 0;
};

// The array template for interlocutors: not sorted, no two equal elements (TCustomComparable's
// instance order: IComparable when both answer it, else identity), elements not freed by the array.
struct TMethodesInterlocuteur {
  using TElement = TInterlocuteur*;

  static TInterlocuteur* Vide() { return nullptr; }
  static void Copier(TInterlocuteur* const& Valeur, TInterlocuteur*& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(TInterlocuteur* const& Valeur1, TInterlocuteur* const& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  // Block "Element" labelled with the element's class name, holding its "Ident" (address).
  static std::string Tracer(TInterlocuteur* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  // Interlocutors do not travel: nothing is written, and null is read.
  static void Ecrire(TInterlocuteur* const& Valeur, IFormatter* Formatter, TClassRef Format);
  static TInterlocuteur* Lire(IFormatter* Formatter, TClassRef Format);
};

class TArrayOfInterlocuteur final : public TArrayClass<TMethodesInterlocuteur> {
  KZ_CLASSE(TArrayOfInterlocuteur, TArrayClass<TMethodesInterlocuteur>)
 public:
  TArrayOfInterlocuteur() = default;
  TArrayOfInterlocuteur(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TTypeInterlocuteur : public TObjetInterfacable, public ITransactionnel {
 public:
  // The virtual constructor through which the manager makes a type from its class.
  struct TMetaclasse : TClass {
    using TClass::TClass;
    virtual TTypeInterlocuteur* Creer() const = 0;
  };
  template <class T, class Base = TMetaclasse>
  struct TMetaclasseDe : TObjetInterfacable::TMetaclasseDe<T, Base> {
    using TObjetInterfacable::TMetaclasseDe<T, Base>::TMetaclasseDe;
    TTypeInterlocuteur* Creer() const override {
      if constexpr (std::is_abstract_v<T>)
        AbstractError((this->ClassName() + ".Create").c_str());
      else
        return kz::Create<T>();
    }
  };

  KZ_CLASSE(TTypeInterlocuteur, TObjetInterfacable)
  KZ_INTERFACES(ITransactionnel)
 public:
  // No interlocutor (pages of 32, unsorted, no duplicates), no data connector, not in transaction.
  TTypeInterlocuteur();
  // Frees every interlocutor it holds.
  void BeforeDestruction() override;
  ~TTypeInterlocuteur() override;

  // An element equal to Interlocuteur already held is freed and replaced at its index (unless it is
  // Interlocuteur itself, which stays); otherwise Interlocuteur is appended. Answers the index.
  int32_t AjouterInterlocuteur(TInterlocuteur* Interlocuteur);
  // Takes Interlocuteur out without freeing it; whether it was there.
  bool RetirerInterlocuteur(TInterlocuteur* Interlocuteur);
  TArrayOfInterlocuteur* Interlocuteurs() const { return FInterlocuteurs; }
  // The data connectors: references to objects answering ITransactionnel (the network bases'
  // connectors), not owned.
  TArrayOfIInterface* Connecteurs() const { return FConnecteurs; }

  // Flag 1, then each connector's DebuterTransaction in list order.
  void DebuterTransaction() override;
  // Flag 0, then each connector's TerminerTransaction.
  void TerminerTransaction() override;
  // Each connector's SerialiserTransaction; their errors chained under one error labelled
  // "<type class> : SerialiserTransaction"; null when none failed.
  TErreur* SerialiserTransaction(IFormatter* Formatter) override;
  // The same into a new binary formatter handed to the caller.
  TErreur* SerialiserTransaction(TBinaryFormatter*& Formatter);
  bool EstEnTransaction() override { return FEnTransaction != 0; }
  // Each connector's ValiderTransaction; their errors chained under one error labelled
  // "<type class> : ValiderTransaction"; null when none failed.
  TErreur* ValiderTransaction() override;

 private:
  TArrayOfInterlocuteur* FInterlocuteurs;
  TArrayOfIInterface* FConnecteurs;
  uint8_t FEnTransaction = 0;
};

class TGestionnaireTypesInterlocuteur : public TClasseFinalisable {
  KZ_CLASSE(TGestionnaireTypesInterlocuteur, TClasseFinalisable)
 public:
  // The type object registered under ClasseType's name; made with ClasseType's virtual constructor
  // and registered when there is none. The first call makes the registry and registers the manager
  // for finalisation. Null when ClasseType is not a TTypeInterlocuteur class.
  static TTypeInterlocuteur* EnregistrerTypeInterlocuteur(TClassRef ClasseType);
  static TTypeInterlocuteur* TypeInterlocuteur(TClassRef ClasseType);
  static TTypeInterlocuteur* TypeInterlocuteurParNom(const std::string& NomClasse);
  // Adds Interlocuteur to the type registered under its own type's class name; the index, or -1
  // without registry or such type.
  static int32_t AjouterInterlocuteurASonType(TInterlocuteur* Interlocuteur);

  // Each setter keeps the interlocutor only when its type's class name is registered; anything else
  // (null included) is ignored. An interlocutor being freed leaves both places by itself.
  static void DefinirInterlocuteurParDefaut(TInterlocuteur* Interlocuteur);
  static TInterlocuteur* InterlocuteurParDefaut();
  static void DefinirInterlocuteurDistant(TInterlocuteur* Interlocuteur);
  static TInterlocuteur* InterlocuteurDistant();
  // Clears the two places that hold Interlocuteur (it is being freed).
  static void OublierInterlocuteur(TInterlocuteur* Interlocuteur);

  // Frees the types (and so their interlocutors); both places become null.
  static void Finaliser();
};

}  // namespace kz
