#pragma once
// Network identifiers and the process-wide registry that finds a shared object by its identifier.
//
// A network identifier is a GUID: 16 bytes in the Windows layout (TGUID::Octets), written and read as
// those 16 raw bytes. The null identifier is 16 zero bytes. Identifiers are ordered by their bytes 0-7
// taken as a little-endian signed 64-bit integer, then bytes 8-15 the same way.
//
// The registry belongs to the main thread.
#include <cstdint>

#include "framework/Formatter.h"
#include "framework/ObjetInterfacable.h"
#include "framework/Serialisation.h"
#include "framework/TemplateAssoc.h"

namespace kz {

class TDeclarationObjetsReseau;

constexpr TGUID IdentifiantNul{};

// A new identifier from the system's random source (a version-4 GUID); never the null one.
TGUID CreerIdentifiant();
// 16 bytes.
void EcrireIdentifiant(IFormatter* Formatter, const TGUID& Identifiant);
// 16 bytes; a short read leaves Identifiant as it was (the formatter tells LectureIncomplete, or raises).
void LireIdentifiant(IFormatter* Formatter, TGUID& Identifiant);
TGUID IdentifiantDepuisOctets(const uint8_t* Octets);
// -1, 0 or 1 in the order above.
int ComparerIdentifiants(const TGUID& A, const TGUID& B);
inline bool IdentifiantsEgaux(const TGUID& A, const TGUID& B) { return A == B; }
inline bool IdentifiantInferieur(const TGUID& A, const TGUID& B) { return ComparerIdentifiants(A, B) < 0; }
inline bool EstIdentifiantNul(const TGUID& A) { return A == IdentifiantNul; }

// A shared object of the network model: it carries an identifier and can declare it to the other side.
// Such objects are serialisable and answer ISerializable as well (not inherited here, so that a
// TCustomSerializable descendant does not get a second, unimplemented ISerializable).
class IObjetReseau : public virtual IInterface {
 public:
  KZ_IID("{5047B3E9-56BB-4E1E-9D46-8207922EDA9D}")
  virtual void SetIdentifiant(const TGUID& Identifiant) = 0;
  virtual void GetIdentifiant(TGUID& Identifiant) = 0;
  virtual void Declarer(TDeclarationObjetsReseau* Declarations) = 0;
  virtual void AppliquerDeclaration(TDeclarationObjetsReseau* Declarations) = 0;
};

// Identifier to object: unique keys, values not owned.
class TAssociationIdentifiantObject final : public TTemplateAssoc<TAssociationIdentifiantObject, TGUID, TObject*> {
  KZ_CLASSE(TAssociationIdentifiantObject, TObjetInterfacable)
 public:
  TAssociationIdentifiantObject() : TTemplateAssoc(nullptr, true, false, false) {}

  static int ComparerClefs(const TGUID& A, const TGUID& B) { return ComparerIdentifiants(A, B); }
  static int ComparerValeurs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(TObject* A, TObject* B) { return A == B; }
};

class TGestionnaireIdentificationReseau : public TClasseFinalisable {
  KZ_CLASSE(TGestionnaireIdentificationReseau, TClasseFinalisable)
 public:
  // False when Objet is not a network object. A null identifier is first replaced by a new one given
  // to the object; the object then stands under its identifier, replacing any other. The first
  // registration makes the registry and registers the class for finalisation.
  static bool Enregistrer(TObject* Objet);
  // False without registry, for an object that is not a network object or whose identifier is null.
  // Otherwise the entry is removed when it holds this very object (True, else False), and in both
  // cases the object's identifier becomes null.
  static bool Retirer(TObject* Objet);
  // The object registered under Identifiant, null when none.
  static TObject* Trouver(const TGUID& Identifiant);
  // Frees the registry (not the objects).
  static void Finaliser();
  // The number of registered objects, 0 without registry.
  static int32_t Nombre();
};

}  // namespace kz
