#pragma once
// Declarations: how one side tells the other the identifiers of its shared objects. The sender builds
// one declaration per object (its identifier and class name) and writes them with TFSDeclarationObjet;
// the receiver applies each to its own object of the same role, which re-registers it under the
// sender's identifier. From then on TFSObjetParReference finds the local instance of an identity and
// TFSContenuObjet refreshes its content.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ArrayOfObject.h"
#include "framework/Serialisation.h"
#include "network/objects/IdentifiantReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

class TCustomInfoDeclaration : public TCustomSerializable {
  KZ_CLASSE(TCustomInfoDeclaration, TCustomSerializable)
 public:
  TCustomInfoDeclaration() = default;
  // Gives the declared identity to Objet.
  virtual void AppliquerA(TObject* Objet) = 0;
};

// Written as the inherited part, the class name (string), then the identifier (16 bytes).
class TInfoDeclarationObjetReseau : public TCustomInfoDeclaration {
  KZ_CLASSE(TInfoDeclarationObjetReseau, TCustomInfoDeclaration)
 public:
  TInfoDeclarationObjetReseau() = default;
  // Objet's identifier (null when it is not a network object) and class name.
  explicit TInfoDeclarationObjetReseau(TObject* Objet);

  const TGUID& Identifiant() const { return FIdentifiant; }
  const std::string& NomClasse() const { return FNomClasse; }

  // For a network object: taken out of the registry, given the declared identifier, registered again.
  void AppliquerA(TObject* Objet) override;

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

 private:
  TGUID FIdentifiant{};
  std::string FNomClasse;
};

// A set of declarations, owned. Written (in its own form and as a declaration) as its TArrayOfTObject
// written as one object; read back as one object that must be such an array holding declarations
// only, otherwise EReadError and the set is unchanged.
class TDeclarationObjetsReseau : public TCustomSerializable, public IFSDeclarationObjet {
  KZ_CLASSE(TDeclarationObjetsReseau, TCustomSerializable)
  KZ_INTERFACES(IFSDeclarationObjet)
 public:
  TDeclarationObjetsReseau();
  ~TDeclarationObjetsReseau() override;

  int32_t Nombre() const;
  // By rank; null out of range.
  TCustomInfoDeclaration* Element(int32_t i) const;
  // Takes ownership.
  void Ajouter(TCustomInfoDeclaration* Declaration);
  // Removes the declaration of rank i without freeing it and hands it to the caller; null out of range.
  TCustomInfoDeclaration* Extraire(int32_t i);

  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
  void EcrireDeclaration(IFormatter* Formatter) override { Serialiser(Formatter, nullptr); }
  void LireDeclaration(IFormatter* Formatter) override { Deserialiser(Formatter, nullptr); }

 private:
  // Frees every declaration of the array (each once), then the array.
  struct TLibererDeclarations {
    void operator()(TArrayOfTObject* Tableau) const;
  };
  using TTableauDeclarations = std::unique_ptr<TArrayOfTObject, TLibererDeclarations>;

  TTableauDeclarations FTableau;
};

}  // namespace kz
