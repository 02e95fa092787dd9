/*
 * Checks that user and profile records survive being turned into bytes and back, and that damaged
 * bytes are refused. Expected records are built by hand with TOctets and compared as hex, so a
 * change in field order or width shows up as a readable difference. Reading takes two steps: Lire
 * parses a stream into the serializer, then Copier hands the parsed record out, which lets the
 * tests see what remains after a failed Lire. The last test leaves streams aside and converts
 * records between their clear and encoded forms in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "AideBaseUtilisateurs.h"
#include "framework/Login.h"
#include "network/users/SerializationUtilisateurs.h"
#include "platform/rtl/Streams.h"

namespace kz {
namespace {

using essai_utilisateurs::CodeFixe;
using essai_utilisateurs::Hex;
using essai_utilisateurs::TOctets;

// Inverse of Texte below. Both call the TLogin codec directly, so the conversion test can prepare
// and check encoded fields without relying on the conversion functions it is testing.
std::string Login(const std::string& Texte) { return TCustomCodage::Classe<TLogin>().Encoder(Texte, {}); }
std::string Texte(const std::string& Code) { return TCustomCodage::Classe<TLogin>().Decoder(Code); }

// A memory stream holding Octets, as a peer's data arrives.
class TFluxRecu {
 public:
  // Nothing here rewinds the stream after the write, so the tests count on Lire to find the start
  // of the record itself. Empty input skips the write and leaves an empty stream, which is the
  // zero-length cut in the truncation loops.
  explicit TFluxRecu(const std::string& Octets) : FFlux(Create<TMemoryStream>()) {
    if (!Octets.empty()) FFlux->WriteBuffer(Octets.data(), static_cast<int32_t>(Octets.size()));
  }
  // Makes &Flux yield the stream pointer that Lire takes instead of the wrapper's address. The
  // pointer is borrowed from FFlux, so the wrapper must outlive its use.
  TStream* operator&() { return FFlux.get(); }

 private:
  TPtr<TMemoryStream> FFlux;
};

TypeUtilisateurCrypte UtilisateurCrypte() {
  TypeUtilisateurCrypte U;
  U.Ident = 7;
  U.Nom = "nom brouillé";
  U.Code = "cod";
  // The explicit size of 6 keeps the zero byte and what follows it; built from the bare literal,
  // the string would stop at "lo". This proves that fields travel by length and not up to a
  // terminator.
  U.Login = std::string("lo\0gin", 6);
  U.MotDePasse = CodeFixe('A');
  U.MotDePasseModifiable = 1;
  U.TexteLibre = "note";
  U.AdministrateurPotentiel = 1;
  return U;
}

TEST(SerializationUtilisateurs, UtilisateurEnClairOctetPourOctet) {
  TypeUtilisateur U;
  U.Ident = 0x0102;
  U.Nom = "Alice";
  U.Code = "ABC";
  U.Login = "ABC";
  U.MotDePasse = CodeFixe('a');
  U.MotDePasseModifiable = 1;
  U.TexteLibre = "libre";
  U.AdministrateurPotentiel = 0;
  // Set to a non-zero value although the expected bytes below have no place for it: this field
  // must stay out of the record.
  U.Marque = 1;
  TSerializationTypeUtilisateur S;
  S.Ecrire(U);
  const std::string Attendu = TOctets()
                                  .U32(0x0102)
                                  .Chaine("Alice")
                                  .Chaine("ABC")
                                  .Chaine("ABC")
                                  .U32(16)
                                  .Brut(CodeFixe('a'))
                                  .U8(1)
                                  .Chaine("libre")
                                  .U8(0);
  EXPECT_EQ(Hex(S.Donnees()), Hex(Attendu));
  // A second record replaces the first.
  S.Ecrire(U);
  EXPECT_EQ(S.Donnees(), Attendu);
}

TEST(SerializationUtilisateurs, UtilisateurBrouilleAllerEtRetour) {
  TSerializationTypeUtilisateurCrypte Ecrivain;
  Ecrivain.Ecrire(UtilisateurCrypte());
  // The expected bytes hard-code a length prefix of 12, which counts bytes and so depends on how
  // the accented letter is encoded. Stopping here avoids a confusing layout mismatch later.
  ASSERT_EQ(std::string("nom brouillé").size(), 12u);
  const std::string Attendu = TOctets()
                                  .U32(7)
                                  .U32(12)
                                  .Brut("nom brouillé")
                                  .U32(3)
                                  .Brut("cod")
                                  .U32(6)
                                  .Brut(std::string("lo\0gin", 6))
                                  .U32(16)
                                  .Brut(CodeFixe('A'))
                                  .U8(1)
                                  .Chaine("note")
                                  .U8(1);
  EXPECT_EQ(Hex(Ecrivain.Donnees()), Hex(Attendu));

  TSerializationTypeUtilisateurCrypte Lecteur;
  Lecteur.Lire(Ecrivain.Flux());
  TypeUtilisateurCrypte Lu;
  Lecteur.Copier(Lu);
  const TypeUtilisateurCrypte Attendue = UtilisateurCrypte();
  EXPECT_EQ(Lu.Ident, Attendue.Ident);
  EXPECT_EQ(Lu.Nom, Attendue.Nom);
  EXPECT_EQ(Lu.Code, Attendue.Code);
  EXPECT_EQ(Lu.Login, Attendue.Login);
  EXPECT_EQ(Lu.MotDePasse, Attendue.MotDePasse);
  EXPECT_EQ(Lu.MotDePasseModifiable, 1);
  EXPECT_EQ(Lu.TexteLibre, "note");
  EXPECT_EQ(Lu.AdministrateurPotentiel, 1);
}

TEST(SerializationUtilisateurs, UtilisateurBrouilleMalForme) {
  TSerializationTypeUtilisateurCrypte Ecrivain;
  Ecrivain.Ecrire(UtilisateurCrypte());
  const std::string Valide = Ecrivain.Donnees();
  // Loaded once with a valid record, then reused for every bad input, so that the Copier after the
  // loops can show that failed reads left that record in place.
  TSerializationTypeUtilisateurCrypte Lecteur;
  {
    TFluxRecu Flux(Valide);
    Lecteur.Lire(&Flux);
  }
  // Every cut of a valid record is refused, and what was read before is kept.
  for (std::size_t Longueur = 0; Longueur < Valide.size(); ++Longueur) {
    TFluxRecu Flux(Valide.substr(0, Longueur));
    EXPECT_THROW(Lecteur.Lire(&Flux), EReadError) << Longueur;
  }
  struct TCas {
    const char* Nom;
    std::string Octets;
  };
  std::string NomGeant = Valide;
  // Bytes 0 to 3 hold Ident, so the length of Nom starts at 4. Read as little-endian, the new
  // length is 0xFFFFFFF0, far more than the data holds.
  NomGeant.replace(4, 4, std::string("\xF0\xFF\xFF\xFF", 4));
  // Counted from the end: 1 byte for the last flag, 4 for "note" and 4 for its length prefix.
  // Changing the sample's free text means changing this sum.
  const std::size_t PositionTexte = Valide.size() - 1 - 4 - 4;
  std::string TexteNegatif = Valide;
  TexteNegatif.replace(PositionTexte, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  std::string TexteLong = Valide;
  // Claims 6 bytes where only 5 remain, the 4 of "note" and the final flag.
  TexteLong.replace(PositionTexte, 4, std::string("\x06\x00\x00\x00", 4));
  const TCas Cas[] = {
      {"nom de longueur gigantesque", NomGeant},
      {"texte de longueur négative", TexteNegatif},
      {"texte au-delà des données", TexteLong},
  };
  for (const TCas& C : Cas) {
    TFluxRecu Flux(C.Octets);
    EXPECT_THROW(Lecteur.Lire(&Flux), EReadError) << C.Nom;
  }
  TypeUtilisateurCrypte Lu;
  Lecteur.Copier(Lu);
  EXPECT_EQ(Lu.Login, UtilisateurCrypte().Login);

  // A free text longer than its 20 characters is cut.
  TypeUtilisateurCrypte Long = UtilisateurCrypte();
  Ecrivain.Ecrire(Long);
  std::string Octets = Ecrivain.Donnees();
  // Swaps prefix and text together, 8 bytes for 29, so the record stays well formed and only the
  // 20-character limit is exercised.
  Octets.replace(PositionTexte, 4 + 4, TOctets().Chaine(std::string(25, 'x')));
  TFluxRecu Flux(Octets);
  Lecteur.Lire(&Flux);
  Lecteur.Copier(Lu);
  EXPECT_EQ(Lu.TexteLibre, std::string(20, 'x'));
}

TEST(SerializationUtilisateurs, ProfilBrouilleOctetPourOctetEtDroits) {
  TypeGroupeUtilisateursCrypte G;
  G.Ident = 9;
  G.Nom = "xyz";
  G.Genre = 3;
  G.Droits.set(0);  // never travels
  G.Droits.set(1);
  G.Droits.set(255);
  G.DeconnexionAutomatique = 1;
  G.DelaiDeconnexion = 600;
  TSerializationTypeGroupeUtilisateursCrypte S;
  S.Ecrire(G);
  // Rights take one byte each, 256 in all, indexed by right number. Byte 0 stays zero even though
  // right 0 is set in G.
  std::string Droits(256, '\0');
  Droits[1] = 1;
  Droits[255] = 1;
  const std::string Attendu = TOctets().U32(9).U32(3).Brut("xyz").U16(3).Brut(Droits).U8(1).U32(600);
  EXPECT_EQ(Hex(S.Donnees()), Hex(Attendu));

  // Only a byte equal to 1 grants a right, and right 0 never.
  std::string Recu = Attendu;
  // The rights start at offset 13, after Ident (4), the length of Nom (4), "xyz" (3) and Genre
  // (2). Right 5 is therefore byte 18, and its value of 2 must not count as granted.
  Recu[4 + 4 + 3 + 2 + 0] = 1;
  Recu[4 + 4 + 3 + 2 + 5] = 2;
  TFluxRecu Flux(Recu);
  TSerializationTypeGroupeUtilisateursCrypte Lecteur;
  Lecteur.Lire(&Flux);
  TypeGroupeUtilisateursCrypte Lu;
  Lecteur.Copier(Lu);
  EXPECT_EQ(Lu.Ident, 9u);
  EXPECT_EQ(Lu.Nom, "xyz");
  EXPECT_EQ(Lu.Genre, 3);
  TypeDroits Attendus;
  Attendus.set(1);
  Attendus.set(255);
  EXPECT_EQ(Lu.Droits, Attendus);
  EXPECT_EQ(Lu.DeconnexionAutomatique, 1);
  EXPECT_EQ(Lu.DelaiDeconnexion, 600u);

  for (std::size_t Longueur = 0; Longueur < Attendu.size(); ++Longueur) {
    TFluxRecu Coupe(Attendu.substr(0, Longueur));
    EXPECT_THROW(Lecteur.Lire(&Coupe), EReadError) << Longueur;
  }
  std::string GenreTropGrand = Attendu;
  // Offset 12 is the high byte of the 16-bit Genre, giving 3 + 1 * 256. The value must be refused,
  // since keeping only the low byte would pass it off as 3.
  GenreTropGrand[4 + 4 + 3 + 1] = 1;  // Genre 259
  TFluxRecu Mauvais(GenreTropGrand);
  EXPECT_THROW(Lecteur.Lire(&Mauvais), EReadError);
}

TEST(SerializationUtilisateurs, ConversionsVersEtDepuisLesFormesBrouillees) {
  TypeUtilisateur U;
  U.Ident = 4;
  U.Nom = "Élodie";
  U.Code = "ELO";
  U.Login = "ELO";
  U.MotDePasse = CodeFixe('m');
  U.MotDePasseModifiable = 1;
  U.TexteLibre = "t";
  U.AdministrateurPotentiel = 1;
  const TypeUtilisateurCrypte C = ConvertirUtilisateurEnCrypte(U);
  EXPECT_EQ(Texte(C.Nom), "Élodie");
  EXPECT_EQ(Texte(C.Code), "ELO");
  EXPECT_EQ(C.MotDePasse, CodeFixe('m'));
  TypeUtilisateur Retour;
  // Set beforehand so that a conversion that reset the field would be noticed.
  Retour.Marque = 1;
  ConvertirCrypteEnUtilisateur(C, Retour);
  EXPECT_EQ(Retour.Nom, "Élodie");
  EXPECT_EQ(Retour.Code, "ELO");
  EXPECT_EQ(Retour.Login, "ELO");
  EXPECT_EQ(Retour.MotDePasse, CodeFixe('m'));
  EXPECT_EQ(Retour.TexteLibre, "t");
  EXPECT_EQ(Retour.Marque, 1);  // not carried

  TypeUtilisateurCrypte Long;
  // Encoded values that decode to 6 and 32 characters must come back as their first 3 and 30.
  // Retour still holds "ELO" from the previous conversion, so stale values would fail too.
  Long.Code = Login("ABCDEF");
  Long.Login = Login(std::string(32, 'L'));
  ConvertirCrypteEnUtilisateur(Long, Retour);
  EXPECT_EQ(Retour.Code, "ABC");
  EXPECT_EQ(Retour.Login, std::string(30, 'L'));

  TypeGroupeUtilisateurs G;
  G.Ident = 2;
  G.Nom = "Profs";
  G.Genre = 1;
  G.Droits.set(42);
  G.DelaiDeconnexion = 900;
  TypeGroupeUtilisateurs GRetour;
  ConvertirCrypteEnGroupe(ConvertirGroupeEnCrypte(G), GRetour);
  EXPECT_EQ(GRetour.Nom, "Profs");
  EXPECT_EQ(GRetour.Droits, G.Droits);
  EXPECT_EQ(GRetour.DelaiDeconnexion, 900u);
}

}  // namespace
}  // namespace kz
