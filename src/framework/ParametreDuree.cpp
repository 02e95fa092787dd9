/*
 * Streams a stored duration as a plain double of days, converting on the way out and rebuilding
 * the stored form on the way in. The same conversion feeds the trace text.
 */
#include "framework/ParametreDuree.h"

#include "framework/FormateurDuree.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TParametreDuree)

void TMethodesParametreDuree::Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(DureeDepuisDureeStockee(Valeur));
}

void TMethodesParametreDuree::Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  // Starting from the current value means that a read which stores nothing converts that same
  // value back.
  double Jours = DureeDepuisDureeStockee(Valeur);
  Formatter->LireDouble(Jours);
  DureeStockeeDepuisDuree(Jours, Valeur);
}

std::string TMethodesParametreDuree::Tracer(const TValeur& Valeur, TCustomTraceur* Traceur) {
  TFormateurDureePourDebogage Formateur;
  return Traceur->EcrireValeur("Valeur", Formateur.DureeEnTexte(DureeDepuisDureeStockee(Valeur)));
}

// The registered type name is that of the C++ value type, not the Libelle "Duree".
void InitialiserParametreDuree() {
  TCustomParametre::EnregistrerType(TParametreDuree::StaticClass(), "TypeDureeStockee");
  TGestionnaireNomsDeClasse::Enregistrer<TParametreDuree>();
}

}  // namespace kz
