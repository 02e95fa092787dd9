#pragma once
// Results and error chains, as the system's operations return them and the wire carries them (the
// interfaces of our own making answer a TOuEchec instead: platform/rtl/Echec.h). An operation that
// can fail returns a TErreur*, null meaning success. A level that passes an error upwards chains it
// (TErreur::Chainer) below an error naming its own operation ("TClasse.Operation"), so a chain is a
// tree of results: no text is ever joined, a display walks the tree (the root's message, then every
// descendant's).
//
// Lifetime. Every result made by its creating constructor is handed to the calling thread's garbage
// collector and lives until the next collection unless someone takes it back; a chain does not own its
// members, and freeing a result detaches it from its parent and its children. The children of a result
// stay attached until the collection (see Noeud.h).
#include <string>

#include "framework/Noeud.h"
#include "framework/Serialisable.h"

namespace kz {

class IResultat : public virtual IInterface {
 public:
  KZ_IID("{AC15BF1D-9D54-4066-8558-52E28EF62EC8}")
  virtual std::string GetMessage() = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
};

// A serialisable result that is also a node of a tree of results.
class TResultat : public TSerializable, public IResultat, public INoeud {
  KZ_CLASSE(TResultat, TSerializable)
  KZ_INTERFACES(IResultat, INoeud)
 public:
  // The blank result the stream fills: a node without parent or child, not collected.
  TResultat();
  // Create: collected, no controller. REQUIRES: Classe is the class being made (see Serialisable.h).
  explicit TResultat(const TClass& Classe);
  // Frees the node: the result leaves its parent, its children are detached, not freed.
  void BeforeDestruction() override;
  ~TResultat() override;

  // The empty text, False, False here.
  std::string GetMessage() override;
  bool EstErreur() override;
  bool EstAnnulation() override;
  // Raises EResultat carrying this result.
  [[noreturn]] virtual void LeverException();

  // Enfant becomes the last child of this result (or takes the place an earlier child left), leaving
  // any other parent. Nothing for a null Enfant or for the result itself.
  void AjouterResultat(TResultat* Enfant);

  // The node operations, forwarded to the node delegate.
  INoeud* GetParent() override { return FNoeud->GetParent(); }
  void SetParent(INoeud* Parent) override { FNoeud->SetParent(Parent); }
  TArrayOfIInterface* Ancetres() override { return FNoeud->Ancetres(); }
  INoeud* Racine() override { return FNoeud->Racine(); }
  TArrayOfIInterface* Fils() override { return FNoeud->Fils(); }
  TArrayOfIInterface* Descendants() override { return FNoeud->Descendants(); }
  TArrayOfIInterface* Feuilles() override { return FNoeud->Feuilles(); }
  int32_t NombreFils() override { return FNoeud->NombreFils(); }
  INoeud* GetFils(int32_t Rang) override { return FNoeud->GetFils(Rang); }
  void AjouterFils(INoeud* Fils) override { FNoeud->AjouterFils(Fils); }
  void RetirerFils(INoeud* Fils) override { FNoeud->RetirerFils(Fils); }
  // The child of that rank as a result, null when none or not a result.
  TResultat* Resultat(int32_t Rang);

  // Data: the TSerializable part, the Int32 number of children, then each child as an object with
  // the same format class (a child that cannot be serialised is written as null). Reading adds every
  // object that is a node as the next child and hands it to the collector when it is not there
  // already (nothing else would ever free it); any other object read is freed.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  void LibererNoeud();

  TDelegueNoeud* FNoeud = nullptr;
};

class TErreur : public TResultat {
  KZ_CLASSE(TErreur, TResultat)
  KZ_PROPRIETES_PUBLIEES
 public:
  // The blank error the stream fills.
  TErreur() = default;
  // Create(Message): a collected error with that message, no parent, no child.
  explicit TErreur(const std::string& Message) : TErreur(StaticClass(), Message) {}
  TErreur(const TClass& Classe, const std::string& Message);

  // Published property LeMessage: string, rank 0.
  std::string LeMessage() { return GetParametreString(0); }
  void SetLeMessage(const std::string& Valeur) { SetParametreString(0, Valeur); }

  // LeMessage; True.
  std::string GetMessage() override;
  bool EstErreur() override;

  // Puts Erreur below Chaine. A null Erreur changes nothing. A null Chaine first becomes a new error
  // with the message Contexte; an existing Chaine keeps its message and Erreur is one more child.
  static void Chainer(TErreur* Erreur, TErreur*& Chaine, const std::string& Contexte);
};

// An error that reports a cancellation.
class TErreurAnnulation : public TErreur {
  KZ_CLASSE(TErreurAnnulation, TErreur)
 public:
  TErreurAnnulation() = default;
  explicit TErreurAnnulation(const std::string& Message) : TErreur(StaticClass(), Message) {}
  TErreurAnnulation(const TClass& Classe, const std::string& Message) : TErreur(Classe, Message) {}

  bool EstAnnulation() override;
};

// The exception that carries a result. It does not keep the result alive: the reference counts
// nothing.
class EResultat : public Exception, public ISerializable {
 public:
  // The blank exception a reader fills: no message, no result.
  EResultat() : Exception(std::string()) {}
  // The message of Resultat alone (not of its children); Resultat may be null.
  explicit EResultat(IResultat* Resultat);

  const char* ClassName() const noexcept override { return "EResultat"; }
  IResultat* Resultat() const { return FResultat; }

  // ISerializable only while the carried result is a serialisable object; IInterface always.
  HRESULT QueryInterface(const TGUID& Guid, void** Obj) override;
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }

  // The carried result as one object ("NIL" when there is none or it cannot be written).
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  // Reads one object: a result becomes the carried result (handed to the collector when it is not
  // there already); any other object is freed and the result is null. The message is not rebuilt.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  IResultat* FResultat = nullptr;
};

// Module Resultat: registers the result and error classes by name.
void InitialiserResultat();

}  // namespace kz
