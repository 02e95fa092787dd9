#pragma once
// A settings store of many values, for the tests and the benchmark that check that no size of the
// store stalls a start or a stop (a store holds dozens of values; nothing bounds how many).
//
// The text of a root of N values in the store's file form (platform/os/Registre.h), first line
// included: half the values in one key (a caller gives the connection settings' key, which the stop's
// save rewrites), half in keys of ten values each; texts, integers and bytes in turn, all distinct.
// The keys come in the writer's order, parents included, so that a save of the same root gives the
// same text back.
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "platform/rtl/Windows1252.h"

namespace kz::essai {

// The K-th value of the large key's name, and its line in the file.
inline std::string NomValeurVolumineuse(std::size_t K) {
  char Nom[32];
  std::snprintf(Nom, sizeof Nom, "Essai %06zu", K);
  return Nom;
}

inline std::string LigneValeurVolumineuse(const std::string& Nom, std::size_t K) {
  char Donnee[64];
  switch (K % 3) {
    case 0:
      std::snprintf(Donnee, sizeof Donnee, "sz:valeur %06zu du magasin", K);
      break;
    case 1:
      std::snprintf(Donnee, sizeof Donnee, "dword:%08zx", K);
      break;
    default:
      std::snprintf(Donnee, sizeof Donnee, "hex:0102030405060708%06zu", K);
      break;
  }
  return Nom + "=" + Donnee + "\n";
}

// A key's line in the file.
inline std::string LigneCleVolumineuse(const std::string& Chemin) {
  std::string Ligne(1, '[');
  Ligne += Chemin;
  Ligne += "]\n";
  return Ligne;
}

// GrandeCle: the key of N / 2 values, a path of plain ASCII names.
inline std::string TexteRegistreVolumineux(std::size_t N, const std::string& GrandeCle) {
  // Each key's line and values, by its upper-cased path: the writer's order.
  std::map<std::string, std::pair<std::string, std::string>> Cles;
  const auto Cle = [&Cles](const std::string& Chemin) -> std::string& {
    for (std::size_t Fin = Chemin.find('\\'); Fin != std::string::npos; Fin = Chemin.find('\\', Fin + 1)) {
      const std::string Parent = Chemin.substr(0, Fin);
      Cles.try_emplace(AnsiUpperCase(Parent), LigneCleVolumineuse(Parent), "");
    }
    auto& [Ligne, Valeurs] = Cles[AnsiUpperCase(Chemin)];
    Ligne = LigneCleVolumineuse(Chemin);
    return Valeurs;
  };
  std::string& Grande = Cle(GrandeCle);
  for (std::size_t K = 0; K < N / 2; ++K) Grande += LigneValeurVolumineuse(NomValeurVolumineuse(K), K);
  std::string* Petite = nullptr;
  for (std::size_t K = N / 2; K < N; ++K) {
    if ((K - N / 2) % 10 == 0) {
      char Chemin[64];
      std::snprintf(Chemin, sizeof Chemin, "Software\\Essais\\Cle %06zu", (K - N / 2) / 10);
      Petite = &Cle(Chemin);
    }
    *Petite += LigneValeurVolumineuse("Valeur " + std::to_string((K - N / 2) % 10), K);
  }
  std::string Texte = "KZREGISTRE 1\n";
  for (const auto& [Clef, LigneEtValeurs] : Cles) Texte += LigneEtValeurs.first + LigneEtValeurs.second;
  return Texte;
}

}  // namespace kz::essai
