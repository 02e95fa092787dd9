#pragma once
// TApplicationKZ: the product's application level: its identity and titles, the print definition, and
// the hint texts read from the help resources.
//
// The product identity is the program-wide version record (VersionProduit), filled by the identity hook
// RemplirIdentiteProduit, which Initialiser installs for the program's life as the version that the
// server answers to its peers.
//
// The skins, colour schemes, hints and images of this level come with the user interface.
#include <cstdint>
#include <string>

#include "controller/app/ApplicationCommuneVelmora.h"
#include "framework/ObjetInterfacable.h"
#include "framework/Version.h"

namespace kz {

// The program-wide version record: empty until the identity hook fills it.
TypeVersion& VersionProduit();
// The product's identity hook: the name "KALZANE" and the parts 6, 0, 7, 2.
void RemplirIdentiteProduit(TypeVersion& Version);

// A product title. Titre := the record's name when AvecNom, else empty. With AvecGenre, Genre (0
// counts as 2) adds a translated word: 1 name " " SupConstMonoposte1 " "; 2 SupVersionControleur " "
// name " "; 3 SupVersionServeur ...; 4 SupVersionClient ...; 5 name SupVersionNet " "; 6
// SupVersionServiceWeb " " name " "; other values nothing. Without AvecGenre: name " ". Then up to
// NombreParties parts: the first is "2006", "2007", "2008" for 4, 5, 6, else its number, in which case a
// NombreParties of 1 counts as 2; the second follows "." when the first is below 4, else " - "; the
// third and fourth follow ".".
void FormaterTitreProduit(const TypeVersion& Version, int32_t NombreParties, bool AvecGenre, std::string& Titre,
                          uint8_t Genre, bool AvecNom);

// The title of a form resource's text: the text of the first line "  Titre = '...'" (a blank at the
// start of the title is dropped). Quoted runs, doubled quotes inside them and character codes (#233)
// between them are read; anything else after a run empties the title, as does a malformed code.
std::string ExtraireTitreDfm(const std::string& Texte);

class TApplicationKZ : public TApplicationCommuneVelmora {
  KZ_CLASSE(TApplicationKZ, TApplicationCommuneVelmora)
 public:
  TApplicationKZ() = default;
  ~TApplicationKZ() override;

  // Installs the identity hook and fills the version record; Titre := the product title (one part,
  // with the name); the common level's Initialiser; the print definition.
  void Initialiser() override;
  // Frees the print definition, then the lower levels' Finaliser.
  void Finaliser() override;

  // The hint text of a help identifier: the title of the resource NomRessource of type "DFM" in the
  // module holding the program's resources; empty when there is none.
  void TitreDepuisRessource(const std::string& NomRessource, std::string& Titre) override;

  // The class of the print definition: TDefinitionImpression.
  virtual TClassRef ClasseDefinitionImpression();
  // The print definition, made on first use from ClasseDefinitionImpression; owned.
  TDefinitionImpression* DefinitionImpressionCourante();

 private:
  TDefinitionImpression* FDefinitionImpression = nullptr;
};

// The current application as TApplicationKZ (EInvalidCast otherwise).
TApplicationKZ* ApplicationKZCourante();

}  // namespace kz
