/*
 * Builds and compares byte strings for tests that pin down what a serialiser writes. TOctets
 * assembles the expected bytes, FormatterSur turns bytes into a formatter ready for reading,
 * Contenu takes back what a formatter holds, and Hex makes a mismatch legible. TObjetReseauEssai
 * is the object such streams carry, and its destructor counts the instances freed.
 */
#pragma once
// Helpers of the network object tests: byte strings built field by field in the stream's layout, hex
// dumps, and a small shared network object.
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "network/objects/IdentifiantReseau.h"
#include "network/objects/SerialisationReseau.h"

namespace kz::essai_objets {

inline std::string Hex(const std::string& Octets) {
  std::string Texte;
  char Tampon[4];
  for (std::size_t K = 0; K < Octets.size(); ++K) {
    // The cast keeps a char above 7F from being sign-extended to FFFFFFxx. The buffer is just
    // large enough for a space, two digits and the terminator, so the bytes 01 AB give "01 AB".
    std::snprintf(Tampon, sizeof Tampon, K ? " %02X" : "%02X", static_cast<uint8_t>(Octets[K]));
    Texte += Tampon;
  }
  return Texte;
}

inline std::string Contenu(TCustomFormatter& F) {
  const auto* M = F.GetMemoire();
  // The length comes from GetTaille and not from a terminator, so zero bytes are kept. A formatter
  // without memory gives an empty string.
  return M ? std::string(reinterpret_cast<const char*>(M), static_cast<std::size_t>(F.GetTaille())) : std::string();
}

// The expected bytes, field by field.
class TOctets {
 public:
  TOctets& Octet(int Valeur) {
    FTexte += static_cast<char>(Valeur);
    return *this;
  }
  TOctets& Booleen(bool Valeur) { return Octet(Valeur ? 1 : 0); }
  TOctets& Entier(int64_t Valeur, int Taille = 4) {
    // Low byte first, on four bytes by default: 258 gives 02 01 00 00. Going through uint64_t
    // makes negative values come out in two's complement, so -4 gives FC FF FF FF.
    for (int K = 0; K < Taille; ++K) Octet(static_cast<int>((static_cast<uint64_t>(Valeur) >> (8 * K)) & 0xFF));
    return *this;
  }
  TOctets& Chaine(const std::string& Texte) {
    // The length takes four bytes and no terminator follows: "AB" gives 02 00 00 00 41 42.
    Entier(static_cast<int64_t>(Texte.size()));
    FTexte += Texte;
    return *this;
  }
  TOctets& Brut(const std::string& Octets) {
    FTexte += Octets;
    return *this;
  }
  TOctets& Identifiant(const TGUID& G) {
    for (uint8_t O : G.Octets()) Octet(O);
    return *this;
  }
  const std::string& Texte() const { return FTexte; }
  std::string Hex() const { return essai_objets::Hex(FTexte); }

 private:
  std::string FTexte;
};

inline TPtr<TBinaryFormatter> FormatterSur(const std::string& Octets) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  // Writing leaves the position at the end, so without this step a read would find nothing.
  F->SetPosition(0);
  return F;
}

// A shared network object: an identifier and a number. Its own form and the reference form carry the
// identifier; the content form adds the number. It leaves the registry when freed.
class TObjetReseauEssai : public TCustomSerializable, public IObjetReseau, public IFSContenuObjet {
  KZ_CLASSE(TObjetReseauEssai, TCustomSerializable)
  KZ_INTERFACES(IObjetReseau, IFSObjetParReference, IFSContenuObjet)
 public:
  TObjetReseauEssai() = default;
  explicit TObjetReseauEssai(int32_t Valeur) : FValeur(Valeur) {}
  ~TObjetReseauEssai() override {
    ++Liberations;
    TGestionnaireIdentificationReseau::Retirer(this);
  }

  void SetIdentifiant(const TGUID& Identifiant) override { FIdentifiant = Identifiant; }
  void GetIdentifiant(TGUID& Identifiant) override { Identifiant = FIdentifiant; }
  void Declarer(TDeclarationObjetsReseau*) override {}
  void AppliquerDeclaration(TDeclarationObjetsReseau*) override {}

  void Serialiser(IFormatter* F, TClassRef Format) override {
    TCustomSerializable::Serialiser(F, Format);
    EcrireIdentifiant(F, FIdentifiant);
    // The number is left out of the reference form alone; a null format writes it. Deserialiser
    // tests the same condition, and the two must change together or reading falls out of step with
    // the bytes.
    if (Format != &TFSObjetParReference::StaticClass()) F->EcrireInteger(FValeur);
  }
  void Deserialiser(IFormatter* F, TClassRef Format) override {
    TCustomSerializable::Deserialiser(F, Format);
    LireIdentifiant(F, FIdentifiant);
    if (Format != &TFSObjetParReference::StaticClass()) F->LireInteger(FValeur);
  }
  void EcrireReference(IFormatter* F) override { EcrireIdentifiant(F, FIdentifiant); }
  void LireReference(IFormatter* F) override { LireIdentifiant(F, FIdentifiant); }
  void EcrireContenu(IFormatter* F) override {
    EcrireIdentifiant(F, FIdentifiant);
    F->EcrireInteger(FValeur);
  }
  void LireContenu(IFormatter* F) override { F->LireInteger(FValeur); }

  TGUID Identifiant() const { return FIdentifiant; }
  int32_t FValeur = 0;
  static inline int Liberations = 0;

 private:
  TGUID FIdentifiant{};
};

inline KZ_IMPLEMENTER_CLASSE(TObjetReseauEssai)

    constexpr TGUID GuidA = GUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
constexpr TGUID GuidB = GUID("{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}");

}  // namespace kz::essai_objets
