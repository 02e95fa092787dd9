#pragma once
// Expected bytes of the binary object stream, spelled value by value, and the round trip through a
// memory formatter, for the tests of the published parameters, serialisable objects and results.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Formatter.h"

namespace kz::essai {

class TOctetsAttendus {
 public:
  TOctetsAttendus& Entier(int32_t Valeur) { return Petit(static_cast<uint32_t>(Valeur), 4); }
  TOctetsAttendus& Int64(int64_t Valeur) { return Petit(static_cast<uint64_t>(Valeur), 8); }
  TOctetsAttendus& Double(double Valeur) { return Petit(std::bit_cast<uint64_t>(Valeur), 8); }
  TOctetsAttendus& Octet(uint8_t Valeur) {
    FOctets += static_cast<char>(Valeur);
    return *this;
  }
  TOctetsAttendus& Chaine(std::string_view Texte) {
    Entier(static_cast<int32_t>(Texte.size()));
    FOctets += Texte;
    return *this;
  }
  TOctetsAttendus& ChaineUnicode(std::u16string_view Texte) {
    Entier(static_cast<int32_t>(Texte.size()));
    for (char16_t C : Texte) Petit(C, 2);
    return *this;
  }
  // The framing of an object without format class.
  TOctetsAttendus& Objet(std::string_view Classe) { return Chaine(Classe).Chaine("NIL"); }
  TOctetsAttendus& Nul() { return Chaine("NIL"); }
  // The header and occupancy of a contiguous object array made by the published-property lists (32
  // per page, dynamic, not owning, duplicates allowed) holding Nombre elements from slot 0; each
  // element follows as Entier(slot) and its object.
  TOctetsAttendus& EnteteListe(int32_t Nombre) {
    const int32_t Total = (Nombre + 31) / 32 * 32;
    Octet(0).Entier(Total).Octet(1).Octet(0).Entier(32).Octet(1).Entier(0).Entier(INT32_MAX);
    Entier(Nombre);
    for (int32_t i = 0; i < Total; ++i) Octet(i < Nombre ? 1 : 0);
    return *this;
  }
  TOctetsAttendus& Octets(std::string_view Autres) {
    FOctets += Autres;
    return *this;
  }

  const std::string& Texte() const { return FOctets; }
  operator const std::string&() const { return FOctets; }  // NOLINT: compared with written bytes

 private:
  TOctetsAttendus& Petit(uint64_t Valeur, int Taille) {
    for (int k = 0; k < Taille; ++k) FOctets += static_cast<char>(Valeur >> (8 * k));
    return *this;
  }
  std::string FOctets;
};

// The bytes of Objet written as an object without format class.
inline std::string EcrireObjet(TObject* Objet) {
  TPtr<TBinaryFormatter> Formatter(Create<TBinaryFormatter>());
  Formatter->EcrireObjet(Objet, nullptr);
  return std::string(reinterpret_cast<const char*>(Formatter->GetMemoire()),
                     static_cast<size_t>(Formatter->GetTaille()));
}

// A formatter reading Octets from its start.
inline TPtr<TBinaryFormatter> Lecteur(const std::string& Octets) {
  TPtr<TBinaryFormatter> Formatter(Create<TBinaryFormatter>());
  if (!Octets.empty()) Formatter->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  Formatter->SetPosition(0);
  return Formatter;
}

// One object read back from Octets (the caller owns it).
inline TObject* LireObjet(const std::string& Octets, TClassRef ClasseAttendue = nullptr) {
  return Lecteur(Octets)->LireObjet(nullptr, ClasseAttendue);
}

}  // namespace kz::essai
