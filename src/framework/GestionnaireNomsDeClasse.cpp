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
    TClasseFinalisable::Enregistrer<TGestionnaireNomsDeClasse>();
  }
  Registre()->Associer(Classe.ClassName(), &Classe);
}

const TClass* TGestionnaireNomsDeClasse::TrouverClasse(const std::string& Nom, bool Obligatoire) {
  (void)Obligatoire;
  return Registre() ? Registre()->Valeur(Nom) : nullptr;
}

void TGestionnaireNomsDeClasse::Finaliser() { FreeAndNil(Registre()); }

}  // namespace kz
