#pragma once
// Network orders: objects that one program of the suite builds and another executes. Their published
// properties are their parameters; each parameter travels with the request, the response or both
// (ParametreReseau.h). The executing side keeps a result (TResultat) in the order and sends it back
// with the response.
//
// Wire form (see docs/protocol.md, "Serialised network orders"): an order travels as one object of the
// binary object stream written with the format TFSModeRequete (request) or TFSModeReponse (response):
//   request body    every parameter of mode 1 or 3 in rank order, then the wait-for-response flag
//   response body   every parameter of mode 2 or 3 in rank order, then the result as an object
//
// Orders belong to the main thread. An order made by its creating constructor starts in the garbage
// collector, as every TSerializable made with it; the result it holds is its own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Resultat.h"
#include "framework/Serialisable.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/Interlocuteur.h"
#include "network/objects/ParametreReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

// The result of an order whose Traiter returned nothing.
class TResultatOKOrdreReseau : public TResultat {
  KZ_CLASSE(TResultatOKOrdreReseau, TResultat)
 public:
  TResultatOKOrdreReseau() = default;
  explicit TResultatOKOrdreReseau(const TClass& Classe) : TResultat(Classe) {}
  static TResultatOKOrdreReseau* Creer() { return Create<TResultatOKOrdreReseau>(StaticClass()); }

  // "Traitement de l'ordre réseau : pas d'erreur".
  std::string GetMessage() override;
};

class TOrdreReseau : public TSerializable,
                     public IComportementLocal,
                     public IComportementOrdreParDefaut,
                     public IFSModeReponse,
                     public IFSModeRequete {
  KZ_CLASSE(TOrdreReseau, TSerializable)
  KZ_INTERFACES(IComportementLocal, IComportementOrdreParDefaut, IFSModeReponse, IFSModeRequete)
 public:
  // The blank order the stream fills: no list (made when its request or response is read), both
  // flags 0, no interlocutor, no result.
  TOrdreReseau() = default;
  // Create: collected; both flags 1; no result; Interlocuteur, or the default interlocutor when null.
  // Classe is the class being made (see Serialisable.h).
  TOrdreReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur);
  // Frees the result.
  ~TOrdreReseau() override;

  // The parameter list of an order: a TListeParametresPubliesReseau with every parameter in mode 1. A
  // descendant changes modes by declaring a static of the same name that calls this one.
  static TListeParametresPublies* CreerListeParametres(const TClass& Classe);
  // The network parameter of that rank in List, null when there is none.
  static TParametrePublieReseau* ParametreReseau(TListeParametresPublies* Liste, int32_t Rang);
  TParametrePublieReseau* ParametreReseau(int32_t Rang) const { return ParametreReseau(FListeParametres, Rang); }

  uint8_t AttenteReponse() const { return FAttenteReponse; }
  void SetAttenteReponse(uint8_t Valeur) { FAttenteReponse = Valeur; }
  uint8_t ReponseAttendue() const { return FReponseAttendue; }
  // Owned by the order; null until executed or answered.
  TResultat* Resultat() const { return FResultat; }
  TInterlocuteurReseau* Interlocuteur() const { return FInterlocuteur; }
  void SetInterlocuteur(TInterlocuteurReseau* Valeur) { FInterlocuteur = Valeur; }
  bool Deserialise() const { return FDeserialise; }

  // Only hand the order to Format's writer (reader); nothing without a format class.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // The work of the order: a result, or null for "no error". Abstract: EAbstractError.
  virtual TResultat* Traiter();
  virtual void SerialiserRequete(IFormatter* Formatter);
  // Makes the list when missing, reads the request parameters and the flag.
  virtual void DeserialiserRequete(IFormatter* Formatter);
  virtual void SerialiserReponse(IFormatter* Formatter);
  // Reads the response parameters and a new result (a TResultat, or null), which replaces the old one.
  virtual void DeserialiserReponse(IFormatter* Formatter);
  // Traiter; a null answer becomes a new TResultatOKOrdreReseau. The result is kept (the previous one
  // freed) and returned.
  virtual TResultat* ExecuterLocalement();
  // Runs the order with a behaviour class: null means TComportementOrdreParDefaut; TComportementLocal
  // runs ExecuterLocalement here; any other is that class's Executer (this order, no interlocutor).
  // The answer is an error or null; an error that is the order's own result stays the order's.
  virtual TErreur* Executer(TClassRef Comportement);
  // Nothing here.
  virtual void LeverErreurTransmise();

  // IComportementLocal: ExecuterLocalement; its result when that is an error, else null.
  TErreur* ExecuterLocalement(TOrdreReseau* Ordre) override;
  // IComportementOrdreParDefaut: handed to the interlocutor (EnvoyerOrdre); without one, the
  // unimplemented-behaviour error.
  TErreur* ExecuterParDefaut(TOrdreReseau* Ordre) override;
  void EcrireRequete(IFormatter* Formatter) override { SerialiserRequete(Formatter); }
  void LireRequete(IFormatter* Formatter) override { DeserialiserRequete(Formatter); }
  void EcrireReponse(IFormatter* Formatter) override { SerialiserReponse(Formatter); }
  void LireReponse(IFormatter* Formatter) override { DeserialiserReponse(Formatter); }

 protected:
  // Takes Resultat as the order's own result, freeing the previous one.
  void DefinirResultat(TResultat* Resultat);
  TListeParametresPublies* ListeCreee();

  uint8_t FAttenteReponse = 0;
  uint8_t FReponseAttendue = 0;

 private:
  TResultat* FResultat = nullptr;
  TInterlocuteurReseau* FInterlocuteur = nullptr;
  bool FDeserialise = false;
};

// An order that is neither answered nor waited for.
class TCommandeReseau : public TOrdreReseau {
  KZ_CLASSE(TCommandeReseau, TOrdreReseau)
 public:
  TCommandeReseau() = default;
  TCommandeReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur);
};

class TNotificationReseau : public TCommandeReseau, public IComportementAsynchrone {
  KZ_CLASSE(TNotificationReseau, TCommandeReseau)
  KZ_INTERFACES(IComportementAsynchrone)
 public:
  TNotificationReseau() = default;
  TNotificationReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur)
      : TCommandeReseau(Classe, Interlocuteur) {}

  // Sent through its interlocutor when that interlocutor's behaviour is TComportementAsynchrone;
  // otherwise nothing (null).
  virtual TErreur* EnvoyerNotification();
  TErreur* ExecuterAsynchrone(TOrdreReseau* Ordre) override;
};

// Marks the orders that the server refuses while in exclusive mode.
class TRequeteReseau : public TOrdreReseau {
  KZ_CLASSE(TRequeteReseau, TOrdreReseau)
 public:
  TRequeteReseau() = default;
  TRequeteReseau(const TClass& Classe, TInterlocuteurReseau* Interlocuteur) : TOrdreReseau(Classe, Interlocuteur) {}
};

// Carries an exception back to the sender of an order. Published ErreurPourException (TErreur, rank
// 0) and ExceptionSerialisable (Exception, rank 1), both in request and response.
//
// Our exceptions are not objects of the stream, so ExceptionSerialisable always travels as "NIL"; the
// error carries the exception's class name and message.
class TOrdreDeclencherException : public TCommandeReseau {
  KZ_CLASSE(TOrdreDeclencherException, TCommandeReseau)
  KZ_PROPRIETES_PUBLIEES
 public:
  TOrdreDeclencherException() = default;
  // A command without interlocutor; ErreurPourException: a new TErreur "<ClassName> : <Message>".
  explicit TOrdreDeclencherException(const Exception& E);
  TOrdreDeclencherException(const std::string& NomClasse, const std::string& Message);

  static TListeParametresPublies* CreerListeParametres(const TClass& Classe);

  TErreur* ErreurPourException() { return dynamic_cast<TErreur*>(GetParametreObjet(0)); }
  TObject* ExceptionSerialisable() { return GetParametreObjet(1); }

  // The error carried (the error of an exception that gives one, else ErreurPourException).
  virtual TErreur* ErreurTransmise();
  // Both raise the transmitted error (EResultat).
  TResultat* Traiter() override;
  void LeverErreurTransmise() override;
};

class TCommandeModification;

// The target of a modification command: a data object of the network bases. The network database
// layer implements it and installs the search that finds a data object by its name
// (TCommandeModification::DefinirRechercheNetDonnee).
class INetDonneeCommandee : public virtual IInterface {
 public:
  KZ_IID("{AD100004-DBC9-45F5-A042-284AB1189341}")
  virtual std::string NomNetDonnee() = 0;
  // Applies the command to the data object; null on success.
  virtual TErreur* AppliquerCommande(TCommandeModification* Commande) = 0;
};

// A modification of a data object of the network bases, sent as a notification: it carries the data
// object's name, and the receiving program applies it to its data object of that name.
class TCommandeModification : public TNotificationReseau {
  KZ_CLASSE(TCommandeModification, TNotificationReseau)
 public:
  // The data object of a name in the program's network bases (its application base of rank 0), null
  // when there is none.
  using TRechercheNetDonnee = std::function<TObject*(const std::string& Nom)>;

  TCommandeModification() = default;
  TCommandeModification(const TClass& Classe, TInterlocuteurReseau* Interlocuteur, const std::string& NomNetDonnee)
      : TNotificationReseau(Classe, Interlocuteur), FNomNetDonnee(NomNetDonnee) {}
  // NetDonnee: the target (not owned), answering INetDonneeCommandee.
  TCommandeModification(const TClass& Classe, TInterlocuteurReseau* Interlocuteur, TObject* NetDonnee);

  // The target's name when there is a target, else the name given or read.
  std::string NomNetDonnee() const;
  TObject* NetDonnee() const { return FNetDonnee; }
  void SetNetDonnee(TObject* NetDonnee) { FNetDonnee = NetDonnee; }

  // The search used when a command is read; an empty function finds nothing (a program without
  // network base). Answers the search it replaces.
  static TRechercheNetDonnee DefinirRechercheNetDonnee(TRechercheNetDonnee Recherche);

  // The target's AppliquerCommande; without a target: the error "<class>.Traiter : FNetDonnee non
  // trouvée".
  TResultat* Traiter() override;
  // The order's request, then the data object's name.
  void SerialiserRequete(IFormatter* Formatter) override;
  // The same; the target becomes the data object of that name (the installed search), null when none.
  void DeserialiserRequete(IFormatter* Formatter) override;

 protected:
  std::string FNomNetDonnee;
  TObject* FNetDonnee = nullptr;
};

// A modification carrying a raw record buffer. Published Ident and _Commande (Integer, ranks 0, 1).
class TCommandeModificationArticle : public TCommandeModification {
  KZ_CLASSE(TCommandeModificationArticle, TCommandeModification)
  KZ_PROPRIETES_PUBLIEES
 public:
  TCommandeModificationArticle() = default;
  TCommandeModificationArticle(TInterlocuteurReseau* Interlocuteur, const std::string& NomNetDonnee)
      : TCommandeModification(StaticClass(), Interlocuteur, NomNetDonnee) {}

  int32_t Ident() { return GetParametreInteger(0); }
  void SetIdent(int32_t Valeur) { SetParametreInteger(0, Valeur); }
  int32_t Commande() { return GetParametreInteger(1); }
  void SetCommande(int32_t Valeur) { SetParametreInteger(1, Valeur); }
  const std::vector<uint8_t>& Tampon() const { return FTampon; }
  void SetTampon(std::vector<uint8_t> Valeur) { FTampon = std::move(Valeur); }

  // The modification's request, then the buffer's size (Int32) and bytes. A size read that is
  // negative or beyond the bytes left raises EReadError.
  void SerialiserRequete(IFormatter* Formatter) override;
  void DeserialiserRequete(IFormatter* Formatter) override;

 private:
  std::vector<uint8_t> FTampon;
};

// --- The serialised-order message

// The longest order name a message carries.
constexpr std::size_t LongueurMaxNomOrdre = 128;

// What a received order answers: the answering order's class name (cut to LongueurMaxNomOrdre) and
// its response body; nothing when AEnvoyer is False.
struct TReponseOrdreReseau {
  bool AEnvoyer = false;
  std::string NomOrdre;
  std::string Corps;
};

// The body of an order's request (one object, format TFSModeRequete).
std::string CorpsRequete(TOrdreReseau* Ordre);
// The response of an executed order (one object, format TFSModeReponse). When writing it raises, the
// response of a TOrdreDeclencherException of that exception takes its place.
TReponseOrdreReseau ReponseOrdreReseau(TOrdreReseau* Ordre);
// Receives a serialised order: reads one object with TFSModeRequete, which must be a TOrdreReseau;
// runs it with TComportementLocal; answers its response when its wait-for-response flag is set. An
// exception while reading or running becomes a TOrdreDeclencherException, answered when the flag was
// set or could not be read at all. Everything made is freed before it returns; nothing raises.
TReponseOrdreReseau ExecuterOrdreReseauRecu(const uint8_t* Donnees, std::size_t Taille);

}  // namespace kz
