#include "platform/rtl/Modules.h"

#include <cstddef>

namespace kz {

namespace {
std::size_t NombreInitialises = 0;
const TListeModules* ListeInitialisee = nullptr;
std::function<void(const std::string&)> RecepteurMessageDebug;
}  // namespace

void InitialiserModules(const TListeModules& Liste) {
  ListeInitialisee = &Liste;
  NombreInitialises = 0;
  for (const auto& Module : Liste) {
    try {
      if (Module.Initialisation) Module.Initialisation();
    } catch (...) {
      FinaliserModules(Liste);
      throw;
    }
    ++NombreInitialises;
  }
}

void FinaliserModules(const TListeModules& Liste) {
  if (ListeInitialisee != &Liste) return;
  while (NombreInitialises > 0) {
    --NombreInitialises;
    const auto& Module = Liste[NombreInitialises];
    if (Module.Finalisation) Module.Finalisation();
  }
  ListeInitialisee = nullptr;
}

void MessageDebug(const std::string& Texte) {
  if (RecepteurMessageDebug) RecepteurMessageDebug(Texte);
}

void DefinirRecepteurMessageDebug(std::function<void(const std::string&)> Recepteur) {
  RecepteurMessageDebug = std::move(Recepteur);
}

}  // namespace kz
