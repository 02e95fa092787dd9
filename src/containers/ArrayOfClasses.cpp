/*
 * Orders, traces and streams class references by their class names. Comparison, trace and writing
 * take the name through one helper that also accepts null, so the three agree on what a null class
 * is called. Reading goes the other way, from the name back to the class through the registry, so
 * the classes named in a stream must be registered before it is read.
 */
#include "containers/ArrayOfClasses.h"

#include <algorithm>

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfClasses)

namespace {
// Only the 26 ASCII letters fold: accented letters and bytes above 127 keep their codes.
uint8_t Majuscule(char c) {
  // Plain char may be signed; without the cast a byte above 127 could turn negative and sort
  // before the letters.
  const auto Octet = static_cast<uint8_t>(c);
  return Octet >= 'a' && Octet <= 'z' ? static_cast<uint8_t>(Octet - ('a' - 'A')) : Octet;
}

const std::string& NomDe(const TClass* Classe) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string Vide;
  return Classe ? Classe->ClassName() : Vide;
}
}  // namespace

int8_t ComparerNomsClasses(const TClass* Classe1, const TClass* Classe2) {
  const std::string& N1 = NomDe(Classe1);
  const std::string& N2 = NomDe(Classe2);
  const size_t Commun = std::min(N1.size(), N2.size());
  for (size_t i = 0; i < Commun; ++i) {
    const uint8_t A = Majuscule(N1[i]), B = Majuscule(N2[i]);
    // The first differing byte decides: "TAb" against "TA_" compares 66 with 95 after folding and
    // gives -1, where the unfolded 98 would give 1.
    if (A != B) return A < B ? -1 : 1;
  }
  return N1.size() < N2.size() ? -1 : N1.size() > N2.size() ? 1 : 0;
}

int8_t TMethodesTClass::Comparer(const TClass* const& Valeur1, const TClass* const& Valeur2, uintptr_t Critere,
                                 int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  return ComparerNomsClasses(Valeur1, Valeur2);
}

std::string TMethodesTClass::Tracer(const TClass* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TClass",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Classe", NomDe(Valeur)); });
}

void TMethodesTClass::Ecrire(const TClass* const& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaine(NomDe(Valeur));
}

const TClass* TMethodesTClass::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  std::string Nom;
  Formatter->LireChaine(Nom);
  // Tested before the lookup, so that a name cut short is reported as the end of the stream, not
  // as an unknown class.
  if (Formatter->GetLectureIncomplete()) detail::FluxTableauInvalide("fin du flux");
  const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(Nom);
  if (!Classe) detail::FluxTableauInvalide("classe inconnue");
  return Classe;
}

void InitialiserArrayOfClasses() { TGestionnaireNomsDeClasse::Enregistrer<TArrayOfClasses>(); }

}  // namespace kz
