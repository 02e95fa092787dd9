/*
 * Orders, traces and serialises pairs made of a type name and a column class. In a stream the
 * class travels as its name, which Lire turns back into a class reference through the class name
 * manager.
 */
#include "database/NomTypeEtClasseChamp.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfTypeNomTypeEtClasseChamp)

int8_t ComparerNomsChamp(const std::string& A, const std::string& B) {
  // Folds only ASCII a to z: 'b' (98) becomes 'B' (66), while accented bytes stay as they are.
  // Unsigned bytes make those above 127 sort after ASCII.
  auto Majuscule = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
  const size_t N = std::min(A.size(), B.size());
  for (size_t i = 0; i < N; ++i) {
    const unsigned char a = Majuscule(static_cast<unsigned char>(A[i]));
    const unsigned char b = Majuscule(static_cast<unsigned char>(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // Reached when the common part is equal; the shorter name then comes first. "INT" against
  // "integer" matches over 3 characters, and 3 < 7 gives -1.
  return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

std::string TMethodesNomTypeEtClasseChamp::Tracer(const TypeNomTypeEtClasseChamp& Valeur, bool Detail,
                                                  TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TypeNomTypeEtClasseChamp", [&](TCustomTraceur* T) {
    return T->EcrireValeur("Nom", Valeur.Nom) +
           T->EcrireValeur("Classe", Valeur.Classe ? Valeur.Classe->ClassName() : std::string("NIL"));
  });
}

void TMethodesNomTypeEtClasseChamp::Ecrire(const TypeNomTypeEtClasseChamp& Valeur, IFormatter* Formatter,
                                           TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaine(Valeur.Nom);
  // A null class still writes a string, so Lire can count on two strings per element.
  Formatter->EcrireChaine(Valeur.Classe ? Valeur.Classe->ClassName() : std::string("NIL"));
}

TypeNomTypeEtClasseChamp TMethodesNomTypeEtClasseChamp::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  TypeNomTypeEtClasseChamp Valeur;
  std::string NomClasse;
  Formatter->LireChaine(Valeur.Nom);
  Formatter->LireChaine(NomClasse);
  Valeur.Classe = TGestionnaireNomsDeClasse::TrouverClasse(NomClasse, false);
  return Valeur;
}

}  // namespace kz
