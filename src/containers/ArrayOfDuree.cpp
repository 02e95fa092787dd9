/*
 * Traces and streams stored durations and registers their three array shapes. The trace converts
 * the stored record to a duration and then to debugging text. Writing reduces the record to one
 * double, and reading rebuilds a record from that double by way of a duration, so only the length
 * of time makes the round trip.
 */
#include "containers/ArrayOfDuree.h"

#include "framework/FormateurDuree.h"
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfDuree)
KZ_IMPLEMENTER_CLASSE(TPagedArrayOfDuree)
KZ_IMPLEMENTER_CLASSE(TFixedArrayOfDuree)

TArrayOfDuree* TMethodesTypeDureeStockee::CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                       bool AvecRamasseMiettes) {
  return Create<TArrayOfDuree>(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes);
}

void InitialiserArrayOfDuree() {
  TGestionnaireNomsDeClasse::Enregistrer<TArrayOfDuree>();
  TGestionnaireNomsDeClasse::Enregistrer<TPagedArrayOfDuree>();
  TGestionnaireNomsDeClasse::Enregistrer<TFixedArrayOfDuree>();
}

std::string TMethodesTypeDureeStockee::Tracer(const TypeDureeStockee& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TypeDureeStockee",
                           [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", ElementEnChaine(Valeur)); });
}

std::string TMethodesTypeDureeStockee::ElementEnChaine(const TypeDureeStockee& Valeur) {
  // A formatter is created on each call, so tracing a long array creates one per element.
  TPtr<TFormateurDureePourDebogage> Formateur(Create<TFormateurDureePourDebogage>());
  return Formateur->DureeEnTexte(DureeDepuisDureeStockee(Valeur));
}

void TMethodesTypeDureeStockee::Ecrire(const TypeDureeStockee& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireDouble(ValeurDureeStockee(Valeur, 1));
}

TypeDureeStockee TMethodesTypeDureeStockee::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  double Valeur = 0.0;
  Formatter->LireDouble(Valeur);
  TypeDureeStockee Resultat;
  // Two conversions are needed, real to duration and duration to stored record; the second fills
  // Resultat through its output parameter.
  DureeStockeeDepuisDuree(DureeDepuisReel(Valeur), Resultat);
  return Resultat;
}

}  // namespace kz
