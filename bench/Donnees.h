#pragma once
// The benchmark's synthetic data: names, user codes and order payloads, drawn from a fixed seed so that
// two runs measure the same bytes. The texts are ASCII, so they are the same bytes in Windows-1252.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kz::banc {

inline constexpr uint32_t Graine = 20080613;

inline const std::vector<std::string>& Prenoms() {
  static const std::vector<std::string> L = {
      "Anne",   "Bernard", "Claire", "Denis",  "Elise",   "Francois", "Gilles", "Helene", "Isabelle", "Jacques",
      "Karine", "Laurent", "Marie",  "Nicole", "Olivier", "Pascale",  "Remi",   "Sophie", "Thierry",  "Valerie"};
  return L;
}

inline const std::vector<std::string>& Noms() {
  static const std::vector<std::string> L = {
      "Martin", "Bernard", "Dubois",   "Thomas",  "Robert", "Richard", "Petit",  "Durand",   "Leroy",    "Moreau",
      "Simon",  "Laurent", "Lefebvre", "Michel",  "Garcia", "David",   "Bertin", "Roux",     "Vincent",  "Fournier",
      "Morel",  "Girard",  "Andre",    "Mercier", "Dupont", "Lambert", "Bonnet", "Francois", "Martinez", "Legrand"};
  return L;
}

// "Prenom Nom" (at most 32 characters, a user's name).
inline std::string NomPersonne(std::mt19937& Alea) {
  return Prenoms()[Alea() % Prenoms().size()] + " " + Noms()[Alea() % Noms().size()];
}

// Nombre distinct user codes of 3 characters, in a shuffled order, none of them a built-in account's.
// The 47 characters compare distinctly in the directory's collation (case ignored), which gives
// 103,823 codes. REQUIRES: Nombre <= 103,821.
inline std::vector<std::string> CodesUtilisateurs(std::size_t Nombre) {
  static const std::string Alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#$%&*+=?@_!";
  std::vector<std::string> Codes;
  Codes.reserve(Alphabet.size() * Alphabet.size() * Alphabet.size());
  for (char A : Alphabet)
    for (char B : Alphabet)
      for (char C : Alphabet) {
        std::string Code{A, B, C};
        if (Code != "SPR" && Code != "INV") Codes.push_back(std::move(Code));
      }
  std::mt19937 Alea(Graine);
  std::shuffle(Codes.begin(), Codes.end(), Alea);
  Codes.resize(std::min(Nombre, Codes.size()));
  return Codes;
}

// Taille bytes shaped like the orders the controller sends most: a run of fixed-size directory
// records (an identifier, short strings with their zero padding, a scrambled password, a few flag
// bytes). It deflates to between a third and a half of its size, as such orders do.
inline std::vector<uint8_t> ChargeOrdre(std::size_t Taille) {
  std::mt19937 Alea(Graine);
  std::vector<uint8_t> Octets;
  Octets.reserve(Taille + 112);
  uint32_t Ident = 1;
  while (Octets.size() < Taille) {
    const std::size_t Debut = Octets.size();
    for (int K = 0; K < 4; ++K) Octets.push_back(static_cast<uint8_t>(Ident >> (8 * K)));
    ++Ident;
    auto Court = [&](const std::string& Texte, std::size_t N) {
      const std::size_t L = std::min(Texte.size(), N);
      Octets.push_back(static_cast<uint8_t>(L));
      Octets.insert(Octets.end(), Texte.begin(), Texte.begin() + static_cast<std::ptrdiff_t>(L));
      Octets.insert(Octets.end(), N - L, 0);
    };
    Court(NomPersonne(Alea), 32);
    const std::string Code{static_cast<char>('A' + Alea() % 26), static_cast<char>('A' + Alea() % 26),
                           static_cast<char>('0' + Alea() % 10)};
    Court(Code, 3);
    Court(Code, 30);
    for (int K = 0; K < 16; ++K) Octets.push_back(static_cast<uint8_t>(Alea()));  // a scrambled password
    Octets.push_back(static_cast<uint8_t>(Alea() % 2));
    Court(Alea() % 4 == 0 ? "Salle " + std::to_string(Alea() % 300) : std::string(), 20);
    Octets.push_back(1);
    Octets.resize(Debut + 112, 0);
  }
  Octets.resize(Taille);
  return Octets;
}

}  // namespace kz::banc
