#pragma once
// The program's own resources, embedded at build time: the build's resource tool writes the table
// (genere/RessourcesProgramme.cpp, part of kz_os) from the files of assets/ressources/<TYPE>/ and from
// the generated "DRC" text. Read it through platform/os/Ressources.h, never directly.
#include <cstddef>

namespace kz {

struct TRessourceEmbarquee {
  const char* Type;
  const char* Nom;
  const unsigned char* Donnees;
  std::size_t Taille;
};

extern const TRessourceEmbarquee RessourcesEmbarquees[];
extern const std::size_t NombreRessourcesEmbarquees;

}  // namespace kz
