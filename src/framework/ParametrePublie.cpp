/*
 * Joins a property description to a parameter object that it owns, chosen from the property's type
 * name. Streams and traces both run the inherited description first and the parameter second, so
 * writing and reading must keep that order. The parameter held is replaced as a whole on reading.
 */
#include "framework/ParametrePublie.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametrePublie)

TParametrePublie::TParametrePublie(TClassRef ClasseProprietaire, const std::string& Libelle,
                                   const std::string& NomDuType, TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete,
                                   bool Stockee)
    : TProprietePubliee(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee) {
  // The accessor returns the upper-cased name kept by the base, whereas the bare argument
  // NomDuType is as declared: "Integer" is looked up as "INTEGER".
  const TClass* ClasseParametre = TrouverClasseParametre(this->NomDuType());
  const auto* Meta = MetaclasseSi<TCustomParametre::TMetaclasse>(ClasseParametre);
  // Throwing here leaves nothing to free, because FParametre is still null; the message shows the
  // type name as the caller spelled it.
  if (!Meta)
    throw EInvalidOperation("Aucune classe de paramètre pour le type \"" + NomDuType + "\" de la propriété " +
                            NomClasseOu(ClasseProprietaire, "NIL") + "." + Libelle);
  FParametre = Meta->CreateNomme(Libelle, false);
}

TParametrePublie::~TParametrePublie() { FreeAndNil(FParametre); }

void TParametrePublie::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TProprietePubliee::Serialiser(Formatter, Format);
  Formatter->EcrireObjet(FParametre, Format);
}

void TParametrePublie::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TProprietePubliee::Deserialiser(Formatter, Format);
  auto* Lu = static_cast<TCustomParametre*>(Formatter->LireObjet(Format, &TCustomParametre::StaticClass()));
  // A stream may say that the parameter was collected; here it belongs to this description, and the
  // collector must never free it under the description.
  if (Lu) Lu->SortirDuRamasseMiettes();
  // The old parameter is freed only once the new one has been read, so a read that throws leaves
  // it in place.
  FreeAndNil(FParametre);
  FParametre = Lu;
}

std::string TParametrePublie::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  // The writer is settled before the inherited call so that both parts of the text come from the
  // same one.
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = TProprietePubliee::TracerContenu(Traceur);
  return Texte + Traceur->EcrireValeur("Parametre", FParametre ? FParametre->TracerFin() : std::string("NIL"));
}

void InitialiserParametrePublie() { TGestionnaireNomsDeClasse::Enregistrer<TParametrePublie>(); }

}  // namespace kz
