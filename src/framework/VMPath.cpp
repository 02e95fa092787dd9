/*
 * Tests that a path exists and expands %NAME% references. DevelopperVariables scans the text once
 * from left to right, copying plain stretches and asking ChercherVariable for each name; inserted
 * values are not scanned again.
 */
#include "framework/VMPath.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "platform/os/Repertoires.h"

extern char** environ;

namespace kz {

namespace {

bool ChercherVariable(const std::string& Nom, std::string& Valeur) {
  // A name with "=" could match across an entry's name and value: "A=B" would fit the entry
  // "A=B=C".
  if (Nom.empty() || Nom.find('=') != std::string::npos) return false;
  const std::string NomSysteme = CheminVersSysteme(Nom);
  if (const char* Trouvee = std::getenv(NomSysteme.c_str())) {
    Valeur = CheminDepuisSysteme(Trouvee);
    return true;
  }
  for (char** Entree = environ; Entree && *Entree; ++Entree) {
    // The "=" test rejects longer names: "PATH" must not match "PATHEXT=...".
    if (::strncasecmp(*Entree, NomSysteme.c_str(), NomSysteme.size()) == 0 && (*Entree)[NomSysteme.size()] == '=') {
      Valeur = CheminDepuisSysteme(*Entree + NomSysteme.size() + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

bool TPath::Existe(const std::string& Chemin) {
  struct stat Etat;
  return !Chemin.empty() && ::stat(CheminVersSysteme(Chemin).c_str(), &Etat) == 0;
}

void TPath::DevelopperVariables(const std::string& Chemin, std::string& Resultat) {
  const std::string Source = Chemin.substr(0, Chemin.find('\0'));
  std::string Sortie;
  std::size_t I = 0;
  while (I < Source.size()) {
    if (Source[I] != '%') {
      // Without another "%", find answers npos, the largest size, and min brings it back to the
      // end of the text.
      const std::size_t Suivant = std::min(Source.find('%', I), Source.size());
      Sortie.append(Source, I, Suivant - I);
      I = Suivant;
      continue;
    }
    const std::size_t Fin = Source.find('%', I + 1);
    if (Fin == std::string::npos) {
      Sortie.append(Source, I, std::string::npos);
      break;
    }
    std::string Valeur;
    if (ChercherVariable(Source.substr(I + 1, Fin - I - 1), Valeur))
      Sortie += Valeur;
    else
      Sortie.append(Source, I, Fin - I + 1);
    // The closing "%" is consumed and cannot open another reference: with A set to 1, "%A%B%"
    // gives "1B%".
    I = Fin + 1;
  }
  Resultat = std::move(Sortie);
}

}  // namespace kz
