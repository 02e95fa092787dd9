#pragma once
// What every fuzz target shares: the module initialisations of the layers it exercises (its list in
// fuzz/CMakeLists.txt), run once per process as the program runs them, and a private folder that serves as data folder
// and settings store, so that a target never reads or writes the files of an installed controller.
//
// The folder is in /dev/shm when it can be (the loaders sync what they save), else in /tmp.
// A target calls PreparerFuzz from LLVMFuzzerInitialize, then works inside LLVMFuzzerTestOneInput.
// The modules are never finalised: libFuzzer ends the process with exit(), and what the modules hold
// is still reachable then.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "ModulesCible.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Modules.h"

namespace kz::fuzz {

// The process's private folder; empty before PreparerFuzz.
inline std::string& Dossier() {
  static std::string D;
  return D;
}

// Makes the private folder (removed at exit), points the data folder and the settings store at it,
// then runs the initialisations of the target's layers, lower layers first (the list kz_fuzz in
// fuzz/CMakeLists.txt names, generated as ModulesCible.h).
inline void PreparerFuzz() {
  // In memory where the system has it: the loaders under test sync every file they save.
  for (const char* Base : {"/dev/shm", "/tmp"}) {
    std::string Modele = std::string(Base) + "/kz-fuzz-XXXXXX";
    if (::mkdtemp(Modele.data())) {
      Dossier() = Modele;
      break;
    }
  }
  if (Dossier().empty()) {
    std::perror("mkdtemp");
    std::abort();
  }
  std::atexit([] {
    std::error_code Erreur;
    std::filesystem::remove_all(Dossier(), Erreur);
  });
  std::filesystem::create_directories(Dossier() + "/donnees");
  static std::unique_ptr<IRegistre> Registre =
      CreerRegistreFichiers(Dossier() + "/machine", Dossier() + "/utilisateur");
  DefinirRegistreProcessus(Registre.get());
  DefinirRepertoireDonnees(Dossier() + "/donnees");
  static TListeModules Liste;
  AjouterModulesCible(Liste);
  InitialiserModules(Liste);
}

// Replaces a file with exactly these bytes.
inline void EcrireFichier(const std::string& Chemin, const uint8_t* Donnees, std::size_t Taille) {
  std::ofstream Flux(Chemin, std::ios::binary | std::ios::trunc);
  Flux.write(reinterpret_cast<const char*>(Donnees), static_cast<std::streamsize>(Taille));
}

inline std::string LireFichier(const std::string& Chemin) {
  std::ifstream Flux(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
}

// An invariant of the code under test does not hold: a finding as much as a crash.
[[noreturn]] inline void Echec(const char* Message) {
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", Message);
  std::abort();
}

}  // namespace kz::fuzz
