/*
 * Turns user and user profile records into byte messages and back. The Convertir functions move a
 * record between its directory form and a form whose texts are scrambled. A serializer then writes
 * that form into a formatter it owns, from which Donnees takes the bytes. In the other direction
 * Lire loads a stream into the same formatter and parses it into FLu, which Copier hands out.
 * Since Ecrire and Lire share one buffer, each discards what the previous call left there, so
 * Donnees must be called before the next one. Malformed input raises EReadError.
 */
#include "network/users/SerializationUtilisateurs.h"

#include <array>
#include <limits>

namespace kz {

KZ_IMPLEMENTER_CLASSE(TFormatterUtilisateur)
KZ_IMPLEMENTER_CLASSE(TFormatterGroupeUtilisateursCrypte)
KZ_IMPLEMENTER_CLASSE(TSerializationBaseUtilisateurs)
KZ_IMPLEMENTER_CLASSE(TSerializationTypeUtilisateur)
KZ_IMPLEMENTER_CLASSE(TSerializationTypeUtilisateurCrypte)
KZ_IMPLEMENTER_CLASSE(TSerializationTypeGroupeUtilisateursCrypte)

namespace {

// One byte per right in a message, indexes 0 to 255; index 0 is a filler that carries no right.
constexpr std::size_t NombreDroits = 256;

// Being noreturn, it lets the checks below go straight on to the next read without a return of
// their own.
[[noreturn]] void Malforme(const char* Raison) {
  throw EReadError(std::string("Données reçues mal formées : ") + Raison);
}

std::string DecoderLogin(const std::string& Code) { return TCustomCodage::Classe<TLogin>().Decoder(Code); }
std::string EncoderLogin(const std::string& Texte) { return TCustomCodage::Classe<TLogin>().Encoder(Texte, {}); }

// A string as the formatter writes it, its length checked against the bytes that are there.
std::string LireTexte(IFormatter& F) {
  // The length is signed, so a negative one must be refused before the cast to size_t would make
  // it huge. The comparison with the bytes left comes before the allocation: a length of 1000000
  // with 20 bytes remaining raises without reserving anything. A length of 0 gives an empty text
  // and reads nothing more.
  int32_t Longueur = 0;
  if (F.LireInteger(Longueur) != 4) Malforme("longueur tronquée");
  if (Longueur < 0 || Longueur > F.OctetsRestants()) Malforme("longueur de texte hors des données");
  std::string Texte(static_cast<std::size_t>(Longueur), '\0');
  if (Longueur > 0 && F.LireTampon(Texte.data(), Longueur) != Longueur) Malforme("texte tronqué");
  return Texte;
}

// Lire is the formatter's typed read, which answers the bytes it obtained; anything but the full
// size of T raises, so a cut value is never used.
template <class T>
void LireValeur(IFormatter& F, int32_t (IFormatter::*Lire)(T&), T& Valeur) {
  if ((F.*Lire)(Valeur) != static_cast<int32_t>(sizeof(T))) Malforme("données tronquées");
}

// Reads a scrambled string by its own serialisation, which checks its length.
std::string LireCode(IFormatter& F, TCustomCodage& Codage) {
  // No result is tested here: callers must call VerifierLecture after their last LireCode to catch
  // a truncated one.
  Codage.Deserialiser(&F, nullptr);
  return Codage.Code();
}

// Code is text already scrambled, so it is assigned as it is; encoding it here would scramble it
// twice.
void EcrireCode(IFormatter& F, TCustomCodage& Codage, const std::string& Code) {
  Codage.AffecterCode(Code);
  Codage.Serialiser(&F, nullptr);
}

}  // namespace

// ---- Conversions.

TypeUtilisateurCrypte ConvertirUtilisateurEnCrypte(const TypeUtilisateur& aUtilisateur) {
  TypeUtilisateurCrypte Crypte;
  Crypte.Ident = aUtilisateur.Ident;
  Crypte.Nom = EncoderLogin(aUtilisateur.Nom.Chaine());
  Crypte.Code = EncoderLogin(aUtilisateur.Code.Chaine());
  Crypte.Login = EncoderLogin(aUtilisateur.Login.Chaine());
  // The directory already holds the password scrambled, so it is copied where the name, code and
  // login are encoded. TexteLibre stays in clear in both forms.
  Crypte.MotDePasse = aUtilisateur.MotDePasse;
  Crypte.MotDePasseModifiable = aUtilisateur.MotDePasseModifiable;
  Crypte.TexteLibre = aUtilisateur.TexteLibre;
  Crypte.AdministrateurPotentiel = aUtilisateur.AdministrateurPotentiel;
  return Crypte;
}

// Fills an existing record: fields not assigned here keep the value the caller gave them.
void ConvertirCrypteEnUtilisateur(const TypeUtilisateurCrypte& aCrypte, TypeUtilisateur& aUtilisateur) {
  aUtilisateur.Ident = aCrypte.Ident;
  aUtilisateur.Nom = DecoderLogin(aCrypte.Nom);
  aUtilisateur.Code = DecoderLogin(aCrypte.Code);
  aUtilisateur.Login = DecoderLogin(aCrypte.Login);
  aUtilisateur.MotDePasse = aCrypte.MotDePasse;
  aUtilisateur.MotDePasseModifiable = aCrypte.MotDePasseModifiable;
  aUtilisateur.TexteLibre = aCrypte.TexteLibre;
  aUtilisateur.AdministrateurPotentiel = aCrypte.AdministrateurPotentiel;
}

TypeGroupeUtilisateursCrypte ConvertirGroupeEnCrypte(const TypeGroupeUtilisateurs& aGroupe) {
  TypeGroupeUtilisateursCrypte Crypte;
  Crypte.Ident = aGroupe.Ident;
  Crypte.Nom = EncoderLogin(aGroupe.Nom.Chaine());
  Crypte.Genre = aGroupe.Genre;
  Crypte.Droits = aGroupe.Droits;
  Crypte.DeconnexionAutomatique = aGroupe.DeconnexionAutomatique;
  Crypte.DelaiDeconnexion = aGroupe.DelaiDeconnexion;
  return Crypte;
}

void ConvertirCrypteEnGroupe(const TypeGroupeUtilisateursCrypte& aCrypte, TypeGroupeUtilisateurs& aGroupe) {
  aGroupe.Ident = aCrypte.Ident;
  aGroupe.Nom = DecoderLogin(aCrypte.Nom);
  aGroupe.Genre = aCrypte.Genre;
  aGroupe.Droits = aCrypte.Droits;
  aGroupe.DeconnexionAutomatique = aCrypte.DeconnexionAutomatique;
  aGroupe.DelaiDeconnexion = aCrypte.DelaiDeconnexion;
}

// ---- Shared part.

TSerializationBaseUtilisateurs::TSerializationBaseUtilisateurs(TCustomFormatter* Formatter) : FFormatter(Formatter) {}

TSerializationBaseUtilisateurs::~TSerializationBaseUtilisateurs() { FreeAndNil(FFormatter); }

// Takes the whole buffer whatever the current position, zero bytes included; a formatter without
// memory gives an empty string.
std::string TSerializationBaseUtilisateurs::Donnees() const {
  const uint8_t* Octets = FFormatter->GetMemoire();
  return Octets ? std::string(reinterpret_cast<const char*>(Octets), static_cast<std::size_t>(FFormatter->GetTaille()))
                : std::string();
}

void TSerializationBaseUtilisateurs::Vider() {
  FFormatter->Flux()->SetSize(0);
  FFormatter->SetPosition(0);
}

// Copies the stream into the emptied buffer, then rewinds, because writing leaves the position
// after the last byte. A null stream leaves the buffer empty, so the first value Lire asks for
// raises.
void TSerializationBaseUtilisateurs::Charger(TStream* aFlux) {
  Vider();
  if (aFlux) FFormatter->EcrireFlux(aFlux);
  FFormatter->SetPosition(0);
}

void TSerializationBaseUtilisateurs::VerifierLecture() const {
  if (FFormatter->GetLectureIncomplete()) Malforme("données tronquées");
}

// ---- Users, texts in clear.

TSerializationTypeUtilisateur::TSerializationTypeUtilisateur()
    : TSerializationBaseUtilisateurs(Create<TFormatterUtilisateur>(nullptr, false, nullptr)),
      FMotDePasse(Create<TMotDePasse>()) {}

// Frees only the password codec; the base destructor, which runs afterwards, frees the formatter.
TSerializationTypeUtilisateur::~TSerializationTypeUtilisateur() { FreeAndNil(FMotDePasse); }

void TSerializationTypeUtilisateur::Ecrire(const TypeUtilisateur& aUtilisateur) {
  Vider();
  IFormatter& F = Formatter();
  F.EcrireCardinal(aUtilisateur.Ident);
  F.EcrireChaine(aUtilisateur.Nom.Chaine());
  F.EcrireChaine(aUtilisateur.Code.Chaine());
  F.EcrireChaine(aUtilisateur.Login.Chaine());
  // Even in this clear form the password travels scrambled, through its codec.
  EcrireCode(F, *FMotDePasse, aUtilisateur.MotDePasse);
  F.EcrireByte(aUtilisateur.MotDePasseModifiable);
  F.EcrireChaine(aUtilisateur.TexteLibre.Chaine());
  F.EcrireByte(aUtilisateur.AdministrateurPotentiel);
}

// ---- Users, texts scrambled.

TSerializationTypeUtilisateurCrypte::TSerializationTypeUtilisateurCrypte()
    : TSerializationBaseUtilisateurs(Create<TFormatterUtilisateur>(nullptr, false, nullptr)),
      FNom(Create<TLogin>()),
      FCode(Create<TLogin>()),
      FLogin(Create<TLogin>()),
      FMotDePasse(Create<TMotDePasse>()) {}

TSerializationTypeUtilisateurCrypte::~TSerializationTypeUtilisateurCrypte() {
  FreeAndNil(FNom);
  FreeAndNil(FCode);
  FreeAndNil(FLogin);
  FreeAndNil(FMotDePasse);
}

void TSerializationTypeUtilisateurCrypte::Ecrire(const TypeUtilisateurCrypte& aUtilisateur) {
  Vider();
  IFormatter& F = Formatter();
  F.EcrireCardinal(aUtilisateur.Ident);
  EcrireCode(F, *FNom, aUtilisateur.Nom);
  EcrireCode(F, *FCode, aUtilisateur.Code);
  EcrireCode(F, *FLogin, aUtilisateur.Login);
  EcrireCode(F, *FMotDePasse, aUtilisateur.MotDePasse);
  F.EcrireByte(aUtilisateur.MotDePasseModifiable);
  F.EcrireChaine(aUtilisateur.TexteLibre.Chaine());
  F.EcrireByte(aUtilisateur.AdministrateurPotentiel);
}

// The message has neither tags nor a version, so the reads must follow the order and types of
// Ecrire exactly; a field changed in one must be changed in the other.
void TSerializationTypeUtilisateurCrypte::Lire(TStream* aFlux) {
  Charger(aFlux);
  IFormatter& F = Formatter();
  TypeUtilisateurCrypte Lu;
  LireValeur(F, &IFormatter::LireCardinal, Lu.Ident);
  Lu.Nom = LireCode(F, *FNom);
  Lu.Code = LireCode(F, *FCode);
  Lu.Login = LireCode(F, *FLogin);
  Lu.MotDePasse = LireCode(F, *FMotDePasse);
  // Checks the four scrambled texts together before the fields after them are read.
  VerifierLecture();
  LireValeur(F, &IFormatter::LireByte, Lu.MotDePasseModifiable);
  Lu.TexteLibre = LireTexte(F);
  LireValeur(F, &IFormatter::LireByte, Lu.AdministrateurPotentiel);
  VerifierLecture();
  // Assigned only once everything has been read, so a message that raises leaves FLu with the last
  // record read successfully.
  FLu = std::move(Lu);
}

void TSerializationTypeUtilisateurCrypte::Copier(TypeUtilisateurCrypte& aUtilisateur) const { aUtilisateur = FLu; }

// ---- User profiles.

TSerializationTypeGroupeUtilisateursCrypte::TSerializationTypeGroupeUtilisateursCrypte()
    : TSerializationBaseUtilisateurs(Create<TFormatterGroupeUtilisateursCrypte>(nullptr, false, nullptr)),
      FNom(Create<TLogin>()) {}

TSerializationTypeGroupeUtilisateursCrypte::~TSerializationTypeGroupeUtilisateursCrypte() { FreeAndNil(FNom); }

void TSerializationTypeGroupeUtilisateursCrypte::Ecrire(const TypeGroupeUtilisateursCrypte& aGroupe) {
  Vider();
  IFormatter& F = Formatter();
  F.EcrireCardinal(aGroupe.Ident);
  EcrireCode(F, *FNom, aGroupe.Nom);
  // Genre takes two bytes here although the record holds it in one, hence the range check in Lire.
  F.EcrireWord(aGroupe.Genre);
  std::array<uint8_t, NombreDroits> Droits{};
  // Rights are spread to one byte each, unlike the 32-byte set of the directory's file: with only
  // right 5 held, byte 5 is 1 and the other 255 are 0.
  for (std::size_t I = 1; I < NombreDroits; ++I) Droits[I] = aGroupe.Droits.test(I) ? 1 : 0;
  F.EcrireTampon(Droits.data(), static_cast<int32_t>(Droits.size()));
  F.EcrireByte(aGroupe.DeconnexionAutomatique);
  F.EcrireCardinal(aGroupe.DelaiDeconnexion);
}

void TSerializationTypeGroupeUtilisateursCrypte::Lire(TStream* aFlux) {
  Charger(aFlux);
  IFormatter& F = Formatter();
  TypeGroupeUtilisateursCrypte Lu;
  LireValeur(F, &IFormatter::LireCardinal, Lu.Ident);
  Lu.Nom = LireCode(F, *FNom);
  VerifierLecture();
  uint16_t Genre = 0;
  LireValeur(F, &IFormatter::LireWord, Genre);
  // Without this test the cast would wrap, and a received 256 would pass for genre 0.
  if (Genre > std::numeric_limits<uint8_t>::max()) Malforme("genre de profil hors limites");
  Lu.Genre = static_cast<uint8_t>(Genre);
  std::array<uint8_t, NombreDroits> Droits{};
  if (F.LireTampon(Droits.data(), static_cast<int32_t>(Droits.size())) != static_cast<int32_t>(Droits.size()))
    Malforme("droits tronqués");
  // Byte 0 is skipped as in Ecrire, and only the exact value 1 grants a right: a byte of 2 leaves
  // it unset.
  for (std::size_t I = 1; I < NombreDroits; ++I)
    if (Droits[I] == 1) Lu.Droits.set(I);
  LireValeur(F, &IFormatter::LireByte, Lu.DeconnexionAutomatique);
  LireValeur(F, &IFormatter::LireCardinal, Lu.DelaiDeconnexion);
  VerifierLecture();
  // As for users, the previous profile stays in FLu if any read above raised.
  FLu = std::move(Lu);
}

void TSerializationTypeGroupeUtilisateursCrypte::Copier(TypeGroupeUtilisateursCrypte& aGroupe) const { aGroupe = FLu; }

}  // namespace kz
