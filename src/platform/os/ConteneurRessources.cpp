/*
 * Turns the bytes of a resource container into a list of entries, or refuses the whole with one
 * reason. The decoder checks the header, walks the directory with a single cursor, then checks
 * data ranges and duplicates, which need the complete directory. Entries hold offsets and sizes
 * rather than contents, so the caller needs the same bytes again to reach a resource.
 */
#include "platform/os/ConteneurRessources.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Octets.h"

namespace kz {

namespace {

std::string MajusculesAscii(std::string Texte) {
  for (char& c : Texte)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Texte;
}

}  // namespace

TOuEchec<std::vector<TEntreeConteneur>> DecoderConteneurRessources(std::span<const uint8_t> Octets) {
  namespace C = ConteneurRessources;
  std::vector<TEntreeConteneur> Entrees;
  auto Refuser = [](std::string Raison) { return TEchec{CE_Invalide, std::move(Raison)}; };

  const std::size_t Taille = Octets.size();
  if (Taille > C::TailleMaxFichier) return Refuser("module trop grand");
  if (Taille < C::TailleEntete) return Refuser("en-tête tronqué");
  const uint8_t* Debut = Octets.data();
  if (std::memcmp(Debut, C::Signature, sizeof C::Signature) != 0) return Refuser("signature absente");
  if (LireU16A(Octets, 4) != C::Version) return Refuser("version inconnue");
  if (LireU16A(Octets, 6) != 0) return Refuser("octets réservés non nuls");
  const uint32_t Nombre = LireU32A(Octets, 8);
  if (LireU32A(Octets, 12) != Taille) return Refuser("taille déclarée différente de celle du fichier");
  // Bounds the count before memory is reserved for it: a 40-byte file has 24 bytes after the
  // header, room for two 12-byte entries, so a count of 3 is refused here.
  if (Nombre > (Taille - C::TailleEntete) / C::TailleMinEntree) return Refuser("nombre d'entrées impossible");

  std::size_t Position = C::TailleEntete;
  // Cannot wrap: each advance of Position follows a check that as many bytes remain.
  auto Reste = [&] { return Taille - Position; };
  Entrees.reserve(Nombre);
  for (uint32_t i = 0; i < Nombre; ++i) {
    TEntreeConteneur Entree;
    if (Reste() < 1) return Refuser("répertoire tronqué");
    const std::size_t LongueurType = Debut[Position++];
    if (Reste() < LongueurType) return Refuser("répertoire tronqué");
    Entree.Type.assign(reinterpret_cast<const char*>(Debut + Position), LongueurType);
    Position += LongueurType;
    if (!C::TypeValide(Entree.Type)) return Refuser("type de ressource invalide");
    if (Reste() < 1) return Refuser("répertoire tronqué");
    const std::size_t LongueurNom = Debut[Position++];
    if (Reste() < LongueurNom) return Refuser("répertoire tronqué");
    Entree.Nom.assign(reinterpret_cast<const char*>(Debut + Position), LongueurNom);
    Position += LongueurNom;
    if (!C::NomValide(Entree.Nom)) return Refuser("nom de ressource invalide");
    if (Reste() < 8) return Refuser("répertoire tronqué");
    Entree.Position = LireU32A(Octets, Position);
    Entree.Taille = LireU32A(Octets, Position + 4);
    Position += 8;
    Entrees.push_back(std::move(Entree));
  }
  // Data regions are checked once the directory's end is known: none may start inside it.
  const std::size_t FinRepertoire = Position;
  for (const TEntreeConteneur& E : Entrees) {
    if (E.Position < FinRepertoire) return Refuser("données placées dans l'en-tête ou le répertoire");
    // The sum is made in 64 bits; in 32, offset 0xFFFFFFFF plus size 2 would wrap to 1 and pass.
    // An empty resource may lie exactly at the end of the file.
    if (static_cast<uint64_t>(E.Position) + E.Taille > Taille) return Refuser("données hors du fichier");
  }
  // Lookups ignore ASCII case, so two entries equal that way would hide one another.
  std::vector<std::string> Clefs;
  Clefs.reserve(Entrees.size());
  // The zero byte keeps type "AB" with name "C" apart from type "A" with name "BC"; neither part
  // can contain it, since the validity checks above refuse it. Sorting then puts equal keys side
  // by side.
  for (const TEntreeConteneur& E : Entrees) Clefs.push_back(MajusculesAscii(E.Type) + '\0' + MajusculesAscii(E.Nom));
  std::sort(Clefs.begin(), Clefs.end());
  if (std::adjacent_find(Clefs.begin(), Clefs.end()) != Clefs.end()) return Refuser("ressource en double");
  return Entrees;
}

}  // namespace kz
