#pragma once
// What the container tests share: expected streams built piece by piece, and formatters over memory.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/Formatter.h"

namespace kz {
namespace essai_conteneurs {

using TOctets = std::vector<uint8_t>;

// Little-endian pieces of an expected stream.
struct TFlux {
  TOctets O;
  TFlux& B(uint8_t V) {
    O.push_back(V);
    return *this;
  }
  TFlux& I(int32_t V) { return Entier(static_cast<uint64_t>(static_cast<uint32_t>(V)), 4); }
  TFlux& I64(int64_t V) { return Entier(static_cast<uint64_t>(V), 8); }
  TFlux& D(double V) {
    uint64_t Bits;
    std::memcpy(&Bits, &V, sizeof Bits);
    return Entier(Bits, 8);
  }
  TFlux& S(const std::string& T) {
    I(static_cast<int32_t>(T.size()));
    O.insert(O.end(), T.begin(), T.end());
    return *this;
  }
  TFlux& Octets(std::initializer_list<uint8_t> Liste) {
    O.insert(O.end(), Liste);
    return *this;
  }
  TFlux& Zeros(int n) {
    O.insert(O.end(), n, 0);
    return *this;
  }
  // The template's header: LibererElements, slot count, AvecDoublons, ToujoursTrie, ElementsParPage,
  // Dynamique, criterion, NombreMaxElements.
  TFlux& Entete(int32_t NombreTotal, int32_t Page, bool Dynamique, int32_t Max = 0x7FFFFFFF) {
    return B(0).I(NombreTotal).B(1).B(0).I(Page).B(Dynamique).I(0).I(Max);
  }

 private:
  TFlux& Entier(uint64_t V, int Taille) {
    for (int k = 0; k < Taille; ++k) O.push_back(static_cast<uint8_t>(V >> (8 * k)));
    return *this;
  }
};

inline TOctets Ecrit(const std::function<void(IFormatter*)>& Ecrire) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Ecrire(F.get());
  const uint8_t* M = F->GetMemoire();
  return M ? TOctets(M, M + F->GetTaille()) : TOctets();
}

inline TPtr<TBinaryFormatter> Lecteur(const TOctets& Octets) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  if (!Octets.empty()) F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  F->SetPosition(0);
  return F;
}

// The object written by the object stream (class name, "NIL", then the data).
inline TOctets EcritCommeObjet(TObject* Objet) {
  return Ecrit([&](IFormatter* F) { F->EcrireObjet(Objet, nullptr); });
}

// Reads one object of class T; null when the stream names another class.
template <class T>
TPtr<T> LuCommeObjet(const TOctets& Octets) {
  auto F = Lecteur(Octets);
  TPtr<TObject> Lu(F->LireObjet(nullptr));
  if (!dynamic_cast<T*>(Lu.get())) return TPtr<T>();
  return TPtr<T>(static_cast<T*>(Lu.release()));
}

}  // namespace essai_conteneurs
}  // namespace kz
