/*
 * Runs the initialisations of a list in order and undoes them in reverse, from a shared pointer to
 * that list and a count of the modules done. Initialising sets both; finalising counts back to
 * zero and clears the pointer. Announcements go to one replaceable receiver and are dropped while
 * it is empty.
 */
#include "platform/rtl/Modules.h"

#include <cstddef>
#include <utility>

#include "platform/rtl/ALaSortie.h"

namespace kz {

namespace {
std::size_t NombreInitialises = 0;
const TListeModules* ListeInitialisee = nullptr;
std::function<void(const std::string&)> RecepteurMessageDebug;
}  // namespace

void InitialiserModules(const TListeModules& Liste) {
  ListeInitialisee = &Liste;
  NombreInitialises = 0;
  // If the third module throws, the count is still 2, so the modules at index 1, then 0, are
  // finalised.
  TALaSortie Defaire([&Liste] { FinaliserModules(Liste); });
  for (const auto& Module : Liste) {
    if (Module.Initialisation) Module.Initialisation();
    ++NombreInitialises;
  }
  Defaire.Annuler();
}

void FinaliserModules(const TListeModules& Liste) {
  // The address is compared, not the contents: a copy of the list finalises nothing.
  if (ListeInitialisee != &Liste) return;
  while (NombreInitialises > 0) {
    // Counted down before the call, so a finalisation that throws is not run again by a later
    // call.
    --NombreInitialises;
    const auto& Module = Liste[NombreInitialises];
    if (Module.Finalisation) Module.Finalisation();
  }
  ListeInitialisee = nullptr;
}

TDefinitionModule ModuleAnnonce(const std::string& Nom, std::function<void()> Initialisation) {
  return {Nom,
          [Annonce = "Initialisation du module " + Nom + ".", Initialisation = std::move(Initialisation)] {
            MessageDebug(Annonce);
            if (Initialisation) Initialisation();
          },
          nullptr};
}

TDefinitionModule ModuleAnnonceDebutEtFin(const std::string& Nom, std::function<void()> Initialisation,
                                          std::function<void()> Finalisation) {
  TDefinitionModule Module = ModuleAnnonce(Nom, std::move(Initialisation));
  Module.Finalisation = [Annonce = "Finalisation du module " + Nom + ".", Finalisation = std::move(Finalisation)] {
    MessageDebug(Annonce);
    if (Finalisation) Finalisation();
  };
  return Module;
}

void MessageDebug(const std::string& Texte) {
  if (RecepteurMessageDebug) RecepteurMessageDebug(Texte);
}

std::function<void(const std::string&)> DefinirRecepteurMessageDebug(
    std::function<void(const std::string&)> Recepteur) {
  return std::exchange(RecepteurMessageDebug, std::move(Recepteur));
}

}  // namespace kz
