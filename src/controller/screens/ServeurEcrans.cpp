/*
 * Holds one server pointer for the whole process, null until set and never freed here.
 */
#include "controller/screens/ServeurEcrans.h"

namespace kz {

namespace {
TVmServeur*& Serveur() {
  static TVmServeur* Courant = nullptr;
  return Courant;
}
}  // namespace

TVmServeur* ServeurEcrans() { return Serveur(); }
void DefinirServeurEcrans(TVmServeur* S) { Serveur() = S; }

}  // namespace kz
