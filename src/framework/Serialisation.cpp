/*
 * Supplies the neutral bottom layer of serialisation: reading and writing do nothing here, and an
 * object is registered by class once it is built. The format operations only raise an error until
 * a descendant hides them with statics of its own, which TMetaclasseDe reaches through T.
 */
#include "framework/Serialisation.h"

#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

// --- TCustomSerializable

KZ_IMPLEMENTER_CLASSE(TCustomSerializable)

void TCustomSerializable::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // Outside the constructors ClassType() gives the class really made, not this base.
  TGestionnaireNomsDeClasse::EnregistrerClasse(ClassType());
}

void TCustomSerializable::Serialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Formatter;
  (void)Format;
}

void TCustomSerializable::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Formatter;
  (void)Format;
}

void TCustomSerializable::EcrireDans(IFormatter* Formatter, TClassRef Format) { Formatter->EcrireObjet(this, Format); }

// --- TCustomFormatSerialisation

KZ_IMPLEMENTER_CLASSE(TCustomFormatSerialisation)

void TCustomFormatSerialisation::Ecrire(TObject* Objet, IInterface* Formatter) {
  (void)Objet;
  (void)Formatter;
  AbstractError("TCustomFormatSerialisation.Ecrire");
}

void TCustomFormatSerialisation::Lire(TObject* Objet, IInterface* Formatter) {
  (void)Objet;
  (void)Formatter;
  AbstractError("TCustomFormatSerialisation.Lire");
}

TObject* TCustomFormatSerialisation::LireNouvelObjet(TClassRef Classe, IInterface* Formatter) {
  (void)Classe;
  (void)Formatter;
  // No return follows, so this relies on AbstractError not coming back.
  AbstractError("TCustomFormatSerialisation.LireNouvelObjet");
}

}  // namespace kz
