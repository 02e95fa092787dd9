#include "framework/Codage.h"

#include <algorithm>
#include <array>

#include "framework/Cryptage.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/VCLRegis.h"
#include "platform/os/Collation.h"
#include "platform/os/Registre.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"

namespace kz {

namespace {

// The salt and the scrambled text part are keyed by their first four bytes.
constexpr uint16_t LongueurCle = 4;

std::string JourEnTexte(TDateTime Valeur) { return IntToStr(Trunc(Valeur)); }

}  // namespace

KZ_IMPLEMENTER_CLASSE(TCustomCodage)

TCustomCodage::TCustomCodage(const std::string& Texte, const TClass& Classe)
    : FCode(Metaclasse<TMetaclasse>(Classe).Encoder(Texte, {})) {}

std::string TCustomCodage::LireCleParDefaut(const TParametreStockeTexte& Parametre) {
  // Within one settings instant the key read first stands: a dump scrambles three strings per user.
  struct TMemoire {
    const TParametreStockeTexte* Parametre = nullptr;
    TMarqueRegistre Marque;
    std::string Cle;
  };
  thread_local TMemoire Memoire;
  const TMarqueRegistre Marque = MarqueInstantaneRegistre();
  if (Marque.Instant != 0 && Memoire.Parametre == &Parametre && Memoire.Marque == Marque) return Memoire.Cle;
  std::string Cle = LireParametreTexte(Parametre, [](const std::string& Texte) -> const char* {
    return Texte.size() == LongueurCle ? nullptr : "pas 4 octets";
  });
  Memoire = {&Parametre, Marque, Cle};
  return Cle;
}

std::string TCustomCodage::CleParDefaut() { return LireCleParDefaut(ParametreCleParDefaut); }

std::string TCustomCodage::Encoder(const TMetaclasse& Classe, const std::string& Texte, const std::string& Cle) {
  std::string CleUtilisee = Cle.empty() ? CleParDefaut() : Cle;
  CleUtilisee.resize(LongueurCle, '\0');

  // The clock is read once per string: the salt takes the first four bytes in memory (little-endian)
  // of its double, which change from one millisecond to the next; the day written six times after the
  // text is the day of that same reading (a dump scrambles three strings per user).
  const TDateTime Maintenant = Now();
  std::array<uint8_t, 8> Instant{};
  EcrireDoubleA(Instant, 0, Maintenant);
  std::string Salage(Instant.begin(), Instant.begin() + LongueurCle);
  Salage += CleUtilisee;
  TEncryption::Crypter(Salage, LongueurCle);

  // The salt, the text, a NUL and the day six times, in one buffer scrambled in place.
  const std::string Jour = JourEnTexte(Maintenant);
  std::string Clair;
  Clair.reserve(LongueurCle + Texte.size() + 1 + 6 * Jour.size());
  Clair.append(Salage, LongueurCle, LongueurCle);
  Clair += Texte;
  Clair += '\0';
  for (int I = 0; I < 6; ++I) Clair += Jour;
  const std::size_t Longueur = static_cast<std::size_t>(Classe.LongueurCodee()) + LongueurCle;
  if (Clair.size() > Longueur) Clair.resize(Longueur);
  TEncryption::Crypter(Clair, LongueurCle);
  return Clair;
}

std::string TCustomCodage::Decoder(const TMetaclasse& Classe, const std::string& Code) {
  (void)Classe;
  if (Code.size() <= LongueurCle) return {};
  std::string Clair;
  TEncryption::Crypter(Code, LongueurCle, Clair);
  const std::size_t Fin = Clair.find('\0', LongueurCle);
  return Clair.substr(LongueurCle, Fin == std::string::npos ? std::string::npos : Fin - LongueurCle);
}

void TCustomCodage::SetTexte(const std::string& Texte) { FCode = ClasseCodage().Encoder(Texte, {}); }

void TCustomCodage::AffecterCode(const std::string& Code) {
  if (Code != FCode) FCode = Code;
}

void TCustomCodage::ChargerCode(std::span<const uint8_t> Tampon, int32_t DernierIndice) {
  const std::size_t Longueur = static_cast<std::size_t>(ClasseCodage().LongueurCodee()) + LongueurCle;
  FCode.assign(Longueur, '\0');
  if (DernierIndice < 0) return;
  const std::size_t Nombre = std::min({static_cast<std::size_t>(DernierIndice) + 1, Longueur, Tampon.size()});
  std::copy_n(Tampon.begin(), Nombre, FCode.begin());
}

void TCustomCodage::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  Formatter->EcrireCardinal(static_cast<uint32_t>(FCode.size()));
  if (!FCode.empty()) Formatter->EcrireTampon(FCode.data(), static_cast<int32_t>(FCode.size()));
}

void TCustomCodage::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  uint32_t Longueur = 0;
  // A truncated length holds only part of its bytes: the code is empty, and the formatter has marked
  // the read short (or raised, as it was told).
  if (Formatter->LireCardinal(Longueur) < static_cast<int32_t>(sizeof Longueur)) {
    FCode.clear();
    return;
  }
  VerifierNombreLu(*Formatter, Longueur, 1);
  FCode.assign(Longueur, '\0');
  if (Longueur > 0) Formatter->LireTampon(FCode.data(), static_cast<int32_t>(Longueur));
}

int8_t TCustomCodage::Comparer(TObject* Autre, uintptr_t Critere) {
  (void)Critere;
  auto* AutreCodage = Autre ? dynamic_cast<TCustomCodage*>(Autre) : nullptr;
  if (!AutreCodage) throw EInvalidCast("Transtypage de classe incorrect");
  return static_cast<int8_t>(ComparerTextesLocale(Texte(), AutreCodage->Texte(), 0));
}

void InitialiserCodage() { TGestionnaireNomsDeClasse::Enregistrer<TCustomCodage>(); }

}  // namespace kz
