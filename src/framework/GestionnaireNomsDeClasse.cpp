/*
 * Maps class names to class descriptors through one shared association, which the first
 * registration creates and finalisation frees. Lookup and listing also work while it does not
 * exist, answering null or an empty list.
 */
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationStringClass)
KZ_IMPLEMENTER_CLASSE(TGestionnaireNomsDeClasse)

namespace {
TAssociationStringClass*& Registre() {
  static TAssociationStringClass* Instance = nullptr;
  return Instance;
}
}  // namespace

void TGestionnaireNomsDeClasse::EnregistrerClasse(const TClass& Classe) {
  if (!Registre()) {
    Registre() = Create<TAssociationStringClass>();
    // Tied to the creation of the registry, so a registry rebuilt after Finaliser signs up for
    // finalisation again.
    TClasseFinalisable::Enregistrer<TGestionnaireNomsDeClasse>();
  }
  // The registry keeps the address of Classe, which must therefore outlive it.
  Registre()->Associer(Classe.ClassName(), &Classe);
}

const TClass* TGestionnaireNomsDeClasse::TrouverClasse(const std::string& Nom, bool Obligatoire) {
  (void)Obligatoire;
  return Registre() ? Registre()->Valeur(Nom) : nullptr;
}

std::vector<const TClass*> TGestionnaireNomsDeClasse::ClassesEnregistrees() {
  std::vector<const TClass*> Classes;
  if (!Registre()) return Classes;
  std::string Nom;
  const TClass* Classe = nullptr;
  for (bool Encore = Registre()->Premier(Nom, Classe); Encore; Encore = Registre()->Suivant(Nom, Classe))
    Classes.push_back(Classe);
  return Classes;
}

void TGestionnaireNomsDeClasse::Finaliser() { FreeAndNil(Registre()); }

}  // namespace kz
