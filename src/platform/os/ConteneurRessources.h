#pragma once
// The resource container: the file format of a language module (docs/design.md, "Resource
// container", gives it byte by byte). A module is data only: it is read and checked, never executed.
//
//   header     16 bytes: "KZRM", version (u16) 1, reserved (u16) 0, entry count (u32),
//              total file size (u32)
//   directory  one entry per resource: type length (u8) and type, name length (u8) and name,
//              data offset (u32) from the start of the file, data size (u32)
//   data       the resources' bytes, each inside the file and after the directory
// Integers are little-endian. Types are 1 to 32 characters among A-Z, a-z, 0-9 and "_"; names are 1
// to 255 bytes of 0x20 and above, 0x7F excepted. Two entries may not share a type and a name compared
// without regard to ASCII case, which is how resources are looked up.
//
// The encoder is header-only (the build's resource tool writes the language module with it); the
// decoder lives in kz_os.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Echec.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace ConteneurRessources {

inline constexpr char Signature[4] = {'K', 'Z', 'R', 'M'};
inline constexpr uint16_t Version = 1;
inline constexpr std::size_t TailleEntete = 16;
inline constexpr std::size_t LongueurMaxType = 32;
inline constexpr std::size_t LongueurMaxNom = 255;
// The smallest directory entry: one-character type and name, offset and size.
inline constexpr std::size_t TailleMinEntree = 1 + 1 + 1 + 1 + 4 + 4;
// A module is read whole into memory; anything larger is refused.
inline constexpr std::size_t TailleMaxFichier = 64u * 1024u * 1024u;

inline bool TypeValide(std::string_view Type) {
  if (Type.empty() || Type.size() > LongueurMaxType) return false;
  for (char c : Type)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

inline bool NomValide(std::string_view Nom) {
  if (Nom.empty() || Nom.size() > LongueurMaxNom) return false;
  for (char c : Nom) {
    const auto Octet = static_cast<uint8_t>(c);
    if (Octet < 0x20 || Octet == 0x7F) return false;
  }
  return true;
}

// Type and name equality as lookups see it: ASCII letters without regard to case.
inline bool MemeNom(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

}  // namespace ConteneurRessources

struct TRessourceConteneur {
  std::string Type;
  std::string Nom;
  std::string Donnees;  // the resource's bytes
};

// The container of Ressources, data in entry order right after the directory; CE_Invalide with the
// reason for an invalid type or name, a duplicate, or a file above the size limit.
inline TOuEchec<std::string> EncoderConteneurRessources(const std::vector<TRessourceConteneur>& Ressources) {
  namespace C = ConteneurRessources;
  std::size_t TailleRepertoire = 0, TailleDonnees = 0;
  for (std::size_t i = 0; i < Ressources.size(); ++i) {
    const TRessourceConteneur& R = Ressources[i];
    if (!C::TypeValide(R.Type)) return TEchec{CE_Invalide, "type de ressource invalide : '" + R.Type + "'"};
    if (!C::NomValide(R.Nom)) return TEchec{CE_Invalide, "nom de ressource invalide : '" + R.Nom + "'"};
    for (std::size_t j = 0; j < i; ++j)
      if (C::MemeNom(Ressources[j].Type, R.Type) && C::MemeNom(Ressources[j].Nom, R.Nom))
        return TEchec{CE_Invalide, "ressource en double : " + R.Type + " '" + R.Nom + "'"};
    TailleRepertoire += 2 + R.Type.size() + R.Nom.size() + 8;
    TailleDonnees += R.Donnees.size();
  }
  const std::size_t Total = C::TailleEntete + TailleRepertoire + TailleDonnees;
  if (Total > C::TailleMaxFichier) return TEchec{CE_Invalide, "module trop grand"};
  TEcrivainOctets E;
  E.EcrireChaine(std::string_view(C::Signature, sizeof C::Signature));
  E.EcrireU16(C::Version);
  E.EcrireU16(0);
  E.EcrireU32(static_cast<uint32_t>(Ressources.size()));
  E.EcrireU32(static_cast<uint32_t>(Total));
  std::size_t Position = C::TailleEntete + TailleRepertoire;
  for (const TRessourceConteneur& R : Ressources) {
    E.EcrireU8(static_cast<uint8_t>(R.Type.size()));
    E.EcrireChaine(R.Type);
    E.EcrireU8(static_cast<uint8_t>(R.Nom.size()));
    E.EcrireChaine(R.Nom);
    E.EcrireU32(static_cast<uint32_t>(Position));
    E.EcrireU32(static_cast<uint32_t>(R.Donnees.size()));
    Position += R.Donnees.size();
  }
  for (const TRessourceConteneur& R : Ressources) E.EcrireChaine(R.Donnees);
  return std::string(E.Octets().begin(), E.Octets().end());
}

// One resource of a decoded container: where its bytes lie in the file.
struct TEntreeConteneur {
  std::string Type;
  std::string Nom;
  uint32_t Position = 0;
  uint32_t Taille = 0;
};

// Reads and checks the header and directory of a container held in Octets. Every length, count,
// offset and size is checked against the bytes present and the limits above; nothing is read outside
// Octets. The entries, or CE_Invalide with the reason (French) when anything is wrong.
TOuEchec<std::vector<TEntreeConteneur>> DecoderConteneurRessources(std::span<const uint8_t> Octets);

}  // namespace kz
