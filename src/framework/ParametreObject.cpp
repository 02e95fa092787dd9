#include "framework/ParametreObject.h"

#include "framework/RamasseMiettes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreObject)

void TMethodesParametreObject::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  Formatter->EcrireObjet(Supports<ISerializable>(Valeur) ? Valeur : nullptr, Format);
}

void TMethodesParametreObject::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  Valeur = Formatter->LireObjet(Format);
  if (!Valeur) return;
  // Through the object's own operation when it has one, so that it knows to leave the collector if it
  // is freed by hand.
  if (auto* Ramassable = Supports<IObjetRamassable>(Valeur))
    Ramassable->AjouterAuRamasseMiettes();
  else
    TSingletonRamasseMiettes::AjouterObjet(Valeur);
}

std::string TMethodesParametreObject::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerObjet(Valeur, true, Traceur);
}

void InitialiserParametreObject() {
  TCustomParametre::EnregistrerType(TParametreObject::StaticClass(), "TObject");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreObject>();
}

}  // namespace kz
