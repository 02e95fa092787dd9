#include "controller/app/Noyau.h"

#include <memory>

#include "platform/os/Repertoires.h"
#include "platform/os/VerrouNomme.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace {

std::unique_ptr<TVerrouNomme>& Verrou() {
  static std::unique_ptr<TVerrouNomme> V;
  return V;
}

std::string NomProgrammeSansExtension() {
  std::string Nom = CheminProgramme();
  if (const auto Barre = Nom.find_last_of('/'); Barre != std::string::npos) Nom.erase(0, Barre + 1);
  if (const auto Point = Nom.find_last_of('.'); Point != std::string::npos && Point > 0) Nom.erase(Point);
  return Nom;
}

}  // namespace

bool VerifierInstanceUnique(const std::string& NomSemaphore, const std::string& NomClasseFenetre) {
  (void)NomClasseFenetre;
  const std::string Nom = NomSemaphore.empty() ? NomProgrammeSansExtension() : NomSemaphore;
  auto Nouveau = std::make_unique<TVerrouNomme>(Nom);
  switch (Nouveau->Prendre()) {
    case EV_Pris:
      Verrou() = std::move(Nouveau);
      return false;
    case EV_Occupe:
      return true;
    case EV_Erreur:
    default:
      return false;
  }
}

std::string DescriptionAutreInstance(const std::string& NomSemaphore) {
  const TVerrouNomme Verrou(NomSemaphore.empty() ? NomProgrammeSansExtension() : NomSemaphore);
  std::string Texte = "Verrou " + CheminDepuisSysteme(Verrou.Chemin());
  if (const pid_t Detenteur = Verrou.Detenteur(); Detenteur > 0) {
    Texte += " tenu par le processus " + std::to_string(Detenteur);
    if (const std::string Nom = NomProcessus(Detenteur); !Nom.empty()) Texte += " (" + CheminDepuisSysteme(Nom) + ")";
  } else {
    Texte += " tenu par un autre processus";
  }
  return Texte + ".";
}

void LibererInstanceUnique() { Verrou().reset(); }

void InitialiserModuleNoyau() {
  MessageDebug("Initialisation du module Noyau.");
  Verrou().reset();
}

}  // namespace kz
