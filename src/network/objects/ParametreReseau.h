#pragma once
// Published network parameters: for each published parameter of an order, whether it travels with
// the request, with the response or with both, and in which sub-format its value is written.
//
//   mode   request key (TFSModeRequete)    response key (TFSModeReponse)
//   1      present: the sub-format         absent
//   2      absent                          present: the sub-format
//   3      present                         present
//
// A new parameter has neither key and so travels in no mode until DefinirMode. A key's value is the
// format class its value is written with in that mode; null for the value's own plain form. The
// reader takes an object's format from the stream, so a sub-format chosen by the writer needs no
// agreement beyond the class-name registry.
#include <cstdint>
#include <string>

#include "containers/AssociationClasseClasse.h"
#include "framework/ListeParametresPublies.h"
#include "framework/ParametreObject.h"
#include "framework/ParametrePublie.h"
#include "network/objects/SerialisationReseau.h"

namespace kz {

class TParametrePublieReseau : public TParametrePublie,
                               public IFSModeRequete,
                               public IFSModeReponse,
                               public IFSContenuObjet {
  KZ_CLASSE(TParametrePublieReseau, TParametrePublie)
  KZ_INTERFACES(IFSModeRequete, IFSModeReponse, IFSObjetParReference, IFSContenuObjet)
 public:
  // The blank description: no parameter, no mode.
  TParametrePublieReseau();
  // The published parameter, in no mode.
  TParametrePublieReseau(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                         TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee);
  ~TParametrePublieReseau() override;

  // Mode 1, 2 or 3 with that sub-format (a format class or null); any other mode changes nothing.
  void DefinirMode(int32_t Mode, TClassRef SousFormat);
  bool DansRequete() const;
  bool DansReponse() const;
  // The sub-format of a mode key; null when absent or plain.
  TClassRef SousFormat(TClassRef Format) const;

  // When Format is one of its keys, Format's Ecrire (or Lire) of this parameter; otherwise nothing.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;

  // The typed parameter's own data with the request (response) sub-format. Reading takes the format
  // of an object from the stream; the parameter stays its description's whatever the stream says of
  // its collection, and an object value must be of the property's class (else EReadError).
  void EcrireRequete(IFormatter* Formatter) override;
  void LireRequete(IFormatter* Formatter) override;
  void EcrireReponse(IFormatter* Formatter) override;
  void LireReponse(IFormatter* Formatter) override;
  // Nothing.
  void EcrireReference(IFormatter* Formatter) override;
  void LireReference(IFormatter* Formatter) override;
  // The typed parameter's own data, plain.
  void EcrireContenu(IFormatter* Formatter) override;
  void LireContenu(IFormatter* Formatter) override;

 private:
  void EcrireValeur(IFormatter* Formatter, TClassRef SousFormat);
  void LireValeur(IFormatter* Formatter);

  TAssociationClasseClasse* FSousFormats;
};

// The parameters of an order, in the order of its published properties.
class TListeParametresPubliesReseau : public TListeParametresPublies {
  KZ_CLASSE(TListeParametresPubliesReseau, TListeParametresPublies)
 public:
  TListeParametresPubliesReseau() = default;
  // A null ClasseElement means TParametrePublieReseau.
  TListeParametresPubliesReseau(TClassRef ClasseProprietaire, TClassRef ClasseElement);

  // By rank; null beyond the list or for an element that is not a network parameter.
  TParametrePublieReseau* ParametreReseau(int32_t Rang) const;

  // Every element in rank order through its own Serialiser (Deserialiser) with Format: only those in
  // Format's mode write (read) anything. No framing of the list itself.
  void Serialiser(IFormatter* Formatter, TClassRef Format) override;
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
};

// The parameter of a "TObject" property of a network object: a reference, never owned, written as
// an object with the format in force. An object read in its own form belongs to nobody and goes to
// the garbage collector; one that the reading resolved to a registered shared object (by reference,
// content) is left alone.
class TParametreObjetReseau : public TParametreObject {
  KZ_CLASSE(TParametreObjetReseau, TParametreObject)
 public:
  using TParametreObject::TParametreObject;

  // Writing is the object parameter's: its own data, then the object with Format.
  void Deserialiser(IFormatter* Formatter, TClassRef Format) override;
  // The block "Parametre" labelled "IObjetReseau" holding the object's own trace.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
};

}  // namespace kz
