/*
 * Turns the four tables of the user base into binary sections and back. Each section is a header
 * (version, record count, counter), then records of one fixed size, then an end marker. The
 * writers walk the tables held by BaseUtilisateurs. Loading takes two steps:
 * LireContenuBaseUtilisateurs decodes the sections and checks the digest record without touching
 * the tables, then InsererContenuBaseUtilisateurs adds the decoded records to them. Sections carry
 * no name or tag, so their order in the file (server profiles, users, user profiles, assignments)
 * is fixed.
 */
#include "network/users/SectionsBaseUtilisateurs.h"

#include <array>
#include <cstring>
#include <string>

#include "framework/Xi.h"
#include "network/objects/FichierReseau.h"
#include "network/users/TextesBaseUtilisateurs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// Bytes of one record in each version. They must equal what the writers put out and what the
// readers consume or skip, since the next record starts exactly there. Version 4 adds up as 4
// ident + 33 name + 31 port + 256 path + 31 machine + 1 zero + 16 address + 82 zeros + 2 options =
// 456; a ShortString of N characters takes N + 1 bytes.
constexpr std::size_t TailleProfilServeurV1 = 372, TailleProfilServeurV2 = 420, TailleProfilServeurV3 = 448,
                      TailleProfilServeurV4 = 456;
// Version 1 lacks the 31-byte login and the final zero byte: 4 + 33 + 4 + 16 + 1 + 21 + 1 = 80,
// and 80 + 31 + 1 = 112.
constexpr std::size_t TailleUtilisateurV1 = 80, TailleUtilisateurV7 = 112;
constexpr std::size_t TailleGroupeV6 = 72, TailleGroupeV7 = 76;
constexpr std::size_t TailleAffectationV1 = 16;
constexpr std::size_t TailleCodeMotDePasse = 16;
// Given to user profiles of versions 1 to 6, whose records hold no delay.
constexpr uint32_t DelaiDeconnexionParDefaut = 900;

const char* const NomProfilsServeur = "profils serveur";
const char* const NomUtilisateurs = "utilisateurs";
const char* const NomGroupes = "profils d'utilisateurs";
const char* const NomAffectations = "affectations";

// Declared noreturn, so callers can go on after it without a fallback value. EReadError is the
// type LireContenuBaseUtilisateurs catches; another type would skip its digest verdict.
[[noreturn]] void Endommage(const char* Section, const std::string& Raison) {
  throw EReadError("Fichier des utilisateurs endommagé, section des " + std::string(Section) + " : " + Raison);
}

// A short read throws, so a word made partly of the initial zeros is never returned.
uint32_t LireMot(IFormatter& F, const char* Section) {
  std::array<uint8_t, 4> Octets{};
  if (F.LireTampon(Octets.data(), 4) != 4) Endommage(Section, "fin de fichier inattendue");
  return LireU32A(Octets, 0);
}

// A partial write throws too: a section cut in the middle would shift all that follows it.
void EcrireOctets(IFormatter& F, const std::vector<uint8_t>& Octets) {
  if (F.EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size())) != static_cast<int32_t>(Octets.size()))
    throw EWriteError("Erreur d'écriture dans le flux");
}

// Reads the version, count and counter of a section and checks that its records and end marker fit
// in the bytes left. Taille gives the record size of a version, 0 for a version not read.
template <class R, class F>
TSectionBaseUtilisateurs<R> LireEntete(IFormatter& Formatter, const char* Section, F&& Taille,
                                       std::size_t& TailleEnregistrement, uint32_t& Nombre) {
  TSectionBaseUtilisateurs<R> Resultat;
  Resultat.Version = LireMot(Formatter, Section);
  Nombre = LireMot(Formatter, Section);
  Resultat.Compteur = LireMot(Formatter, Section);
  // Size 0 means an unknown version and must be refused before the division below uses it.
  TailleEnregistrement = Taille(Resultat.Version);
  if (TailleEnregistrement == 0) Endommage(Section, Format("version %d inconnue", {Resultat.Version}));
  // The 4 bytes are the end marker. Dividing the room left, instead of multiplying the count,
  // cannot overflow. With 100 bytes left and 16-byte records, 96 / 16 = 6: a count of 6 passes and
  // 7 is refused. The negative case is tested first, as its conversion to unsigned would give a
  // huge room.
  const int64_t Restant = Formatter.OctetsRestants() - 4;
  if (Restant < 0 || static_cast<uint64_t>(Nombre) > static_cast<uint64_t>(Restant) / TailleEnregistrement)
    Endommage(Section, Format(Nombre <= 1 ? "%d enregistrement annoncé au-delà de la fin du fichier"
                                          : "%d enregistrements annoncés au-delà de la fin du fichier",
                              {Nombre}));
  return Resultat;
}

// Reads the records of a section, each handed to Lire with its bytes, then the end marker.
template <class F>
void LireEnregistrements(IFormatter& Formatter, const char* Section, std::size_t Taille, uint32_t Nombre, F&& Lire) {
  // One buffer serves every record, so Lire must copy out what it keeps. Each record gets a new
  // reader over the full buffer; bytes that Lire leaves unread at the end of a record therefore do
  // not shift the next one.
  std::vector<uint8_t> Tampon(Taille);
  for (uint32_t I = 0; I < Nombre; ++I) {
    if (Formatter.LireTampon(Tampon.data(), static_cast<int32_t>(Taille)) != static_cast<int32_t>(Taille))
      Endommage(Section, "enregistrement " + std::to_string(I + 1) + " tronqué");
    TLecteurOctets Lecteur(Tampon);
    Lire(Lecteur);
  }
  LireMot(Formatter, Section);  // the end marker, not checked
}

// Builds the whole section in memory and writes it in one call, so an exception while encoding
// leaves nothing of this section in the stream. A null table still gets its header and end marker.
template <class R, class F>
void EcrireSection(IFormatter& Formatter, TypeTableBaseUtilisateurs Table, uint32_t Version, uint32_t Fin,
                   R (*Courant)(), F&& EcrireEnregistrement) {
  uint8_t* Xi = BaseUtilisateurs::Table(Table);
  TEcrivainOctets E;
  E.EcrireU32(Version);
  E.EcrireU32(XiNombre(Xi));
  E.EcrireU32(BaseUtilisateurs::Compteur(Table));
  if (Xi) {
    // The table's current record (an operator's, a search key) is its own again however this ends.
    const BaseUtilisateurs::TCourantGarde Garde(Table);
    // Positions start at 1 and the loop ends at the first one XiPositionner refuses. Courant reads
    // the record XiPositionner has just made current, so the two calls must stay in this order.
    for (uint32_t Position = 1; XiPositionner(Xi, 0, Position); ++Position) EcrireEnregistrement(E, Courant());
  }
  E.EcrireU32(Fin);
  EcrireOctets(Formatter, E.Octets());
}

// Always 16 bytes, to keep the user record at its fixed size: a 10-byte code gains 6 zero bytes, a
// 20-byte one loses its last 4.
std::string CodeMotDePasse(std::string Code) {
  Code.resize(TailleCodeMotDePasse, '\0');
  return Code;
}

}  // namespace

// ---- Writers.

void EcrireSectionProfilsServeur(IFormatter& aFormatter) {
  EcrireSection(aFormatter, TBU_ProfilsServeur, VersionSectionProfilsServeur, FinSectionProfilsServeur,
                &BaseUtilisateurs::ProfilServeurCourant, [](TEcrivainOctets& E, const TypeProfilServeur& P) {
                  E.EcrireU32(P.Ident);
                  E.EcrireShortString(P.Nom);
                  E.EcrireShortString(P.PortTcp);
                  E.EcrireShortString(P.CheminBase);
                  E.EcrireShortString(P.NomMachineServeur);
                  E.EcrireZeros(1);
                  E.EcrireOctets(EncoderAdresseSocket(P.AdresseServeur));
                  // Reserved bytes that bring the options to the last two places of the record:
                  // 356 + 16 + 82 = 454, where the reader looks for them (456 - 2).
                  E.EcrireZeros(82);
                  E.EcrireU8(P.Option1);
                  E.EcrireU8(P.Option2);
                });
}

void EcrireSectionUtilisateurs(IFormatter& aFormatter) {
  EcrireSection(aFormatter, TBU_Utilisateurs, VersionSectionUtilisateurs, FinSectionUtilisateurs,
                &BaseUtilisateurs::UtilisateurCourant, [](TEcrivainOctets& E, const TypeUtilisateur& U) {
                  E.EcrireU32(U.Ident);
                  E.EcrireShortString(U.Nom);
                  E.EcrireShortString(U.Code);
                  // Written to keep the layout, but not read back: LireSectionUtilisateurs skips
                  // these 31 bytes and takes the login from the code.
                  E.EcrireShortString(U.Login);
                  E.EcrireChaine(CodeMotDePasse(U.MotDePasse));
                  E.EcrireU8(U.MotDePasseModifiable);
                  E.EcrireShortString(U.TexteLibre);
                  E.EcrireU8(U.AdministrateurPotentiel);
                  E.EcrireZeros(1);
                });
}

void EcrireSectionGroupesUtilisateurs(IFormatter& aFormatter) {
  EcrireSection(aFormatter, TBU_GroupesUtilisateurs, VersionSectionGroupesUtilisateurs, FinSectionGroupesUtilisateurs,
                &BaseUtilisateurs::GroupeUtilisateursCourant, [](TEcrivainOctets& E, const TypeGroupeUtilisateurs& G) {
                  E.EcrireU32(G.Ident);
                  E.EcrireShortString(G.Nom);
                  E.EcrireU8(G.Genre);
                  // The rights take 32 bytes, which makes the record 4 + 33 + 1 + 32 + 1 + 1 + 4 =
                  // 76.
                  E.EcrireOctets(EncoderDroits(G.Droits));
                  E.EcrireU8(G.DeconnexionAutomatique);
                  E.EcrireZeros(1);
                  E.EcrireU32(G.DelaiDeconnexion);
                });
}

void EcrireSectionAffectations(IFormatter& aFormatter) {
  EcrireSection(aFormatter, TBU_Affectations, VersionSectionAffectations, FinSectionAffectations,
                &BaseUtilisateurs::AffectationUtilisateurCourante,
                [](TEcrivainOctets& E, const TypeAffectationUtilisateur& A) {
                  E.EcrireU32(A.Ident);
                  E.EcrireU32(A.IdentProfilServeur);
                  E.EcrireU32(A.IdentGroupe);
                  E.EcrireU32(A.IdentUtilisateur);
                });
}

// ---- Readers.

TSectionBaseUtilisateurs<TypeProfilServeur> LireSectionProfilsServeur(IFormatter& aFormatter) {
  std::size_t Taille = 0;
  uint32_t Nombre = 0;
  auto Section = LireEntete<TypeProfilServeur>(
      aFormatter, NomProfilsServeur,
      [](uint32_t Version) -> std::size_t {
        switch (Version) {
          case 1:
            return TailleProfilServeurV1;
          case 2:
            return TailleProfilServeurV2;
          case 3:
            return TailleProfilServeurV3;
          case 4:
            return TailleProfilServeurV4;
          default:
            return 0;
        }
      },
      Taille, Nombre);
  const uint32_t Version = Section.Version;
  LireEnregistrements(aFormatter, NomProfilsServeur, Taille, Nombre, [&](TLecteurOctets& L) {
    TypeProfilServeur P;
    // Gives every field a starting value before those found in the record are set.
    BaseUtilisateurs::InitialiserProfilServeur(P);
    P.Ident = L.LireU32();
    P.Nom = L.LireShortString<32>();
    // Versions 1 and 2 hold the port as a 16-bit number, after one filler byte that brings it to
    // offset 38 (4 + 33 + 1). Later versions hold it as text, the form kept in memory, so the old
    // number is converted.
    if (Version <= 2) {
      L.Sauter(1);
      P.PortTcp = IntToStr(L.LireU16());
    } else {
      P.PortTcp = L.LireShortString<30>();
    }
    P.CheminBase = L.LireShortString<255>();
    P.NomMachineServeur = L.LireShortString<30>();
    L.Sauter(1);
    std::array<uint8_t, TailleAdresseSocket> Adresse{};
    L.LireDans(Adresse);
    P.AdresseServeur = DecoderAdresseSocket(Adresse);
    // What follows the address: the reserved bytes, then the two options.
    L.Positionner(L.Taille() - (Version == 1 ? 4 : 2));
    // The options are found from the end because the reserved part varies with the version: they
    // start at 446 in a 448-byte version 3 record, and at 368 in a 372-byte version 1 record,
    // whose last two bytes stay unread.
    P.Option1 = L.LireU8();
    P.Option2 = L.LireU8();
    Section.Enregistrements.push_back(P);
  });
  return Section;
}

TSectionBaseUtilisateurs<TypeUtilisateur> LireSectionUtilisateurs(IFormatter& aFormatter) {
  std::size_t Taille = 0;
  uint32_t Nombre = 0;
  auto Section = LireEntete<TypeUtilisateur>(
      aFormatter, NomUtilisateurs,
      [](uint32_t Version) -> std::size_t {
        // Versions 2 and 7 share one layout; numbers between them are refused as unknown.
        if (Version == 1) return TailleUtilisateurV1;
        return Version == 2 || Version == 7 ? TailleUtilisateurV7 : 0;
      },
      Taille, Nombre);
  const bool SansLogin = Section.Version == 1;
  LireEnregistrements(aFormatter, NomUtilisateurs, Taille, Nombre, [&](TLecteurOctets& L) {
    TypeUtilisateur U;
    U.AdministrateurPotentiel = 1;
    U.Marque = 1;
    U.Ident = L.LireU32();
    U.Nom = L.LireShortString<32>();
    U.Code = L.LireShortString<3>();
    if (!SansLogin) L.Sauter(31);  // the stored login: the code is what counts
    U.Login = U.Code.Vue();
    U.MotDePasse = L.LireChaine(TailleCodeMotDePasse);
    U.MotDePasseModifiable = L.LireU8();
    U.TexteLibre = L.LireShortString<20>();
    U.AdministrateurPotentiel = L.LireU8();
    // Compared without regard to case. The supervisor's name and administrator flag are imposed
    // whatever the file holds, so a stored flag of 0 does not take the right away. This must come
    // after the flag is read.
    if (AnsiUpperCase(U.Code.Vue()) == CodeSuperviseur) {
      U.Nom = TexteUtilisateurSupConstSuperviseur();
      U.AdministrateurPotentiel = 1;
    }
    Section.Enregistrements.push_back(U);
  });
  return Section;
}

TSectionBaseUtilisateurs<TypeGroupeUtilisateurs> LireSectionGroupesUtilisateurs(
    IFormatter& aFormatter, const TConvertirDroits& aConvertirDroits) {
  std::size_t Taille = 0;
  uint32_t Nombre = 0;
  auto Section = LireEntete<TypeGroupeUtilisateurs>(
      aFormatter, NomGroupes,
      [](uint32_t Version) -> std::size_t { return Version >= 1 && Version <= 6 ? TailleGroupeV6 : TailleGroupeV7; },
      Taille, Nombre);
  const uint32_t Version = Section.Version;
  LireEnregistrements(aFormatter, NomGroupes, Taille, Nombre, [&](TLecteurOctets& L) {
    TypeGroupeUtilisateurs G;
    G.Marque = 1;
    G.Ident = L.LireU32();
    G.Nom = L.LireShortString<32>();
    const uint8_t Genre = L.LireU8();
    // Up to version 2 the kind was numbered differently: 0 and 1 become GenreAdministration, 2
    // GenreModification, and 3 or more GenreConsultation. Later versions store the value as used
    // in memory.
    if (Version > 2)
      G.Genre = Genre;
    else
      G.Genre = Genre <= 1 ? GenreAdministration : Genre == 2 ? GenreModification : GenreConsultation;
    std::array<uint8_t, TailleDroits> Droits{};
    L.LireDans(Droits);
    G.Droits = DecoderDroits(Droits);
    // These 72-byte records hold no disconnection settings: the fields end at 4 + 33 + 1 + 32 = 70
    // and the last two bytes are not read. Automatic disconnection is off for them.
    if (Version >= 1 && Version <= 6) {
      G.DeconnexionAutomatique = 0;
      G.DelaiDeconnexion = DelaiDeconnexionParDefaut;
    } else {
      G.DeconnexionAutomatique = L.LireU8();
      L.Sauter(1);
      G.DelaiDeconnexion = L.LireU32();
    }
    // Runs before the record is stored, so the section holds converted rights. Without a converter
    // they stay as decoded.
    if (Version != 7 && aConvertirDroits) aConvertirDroits(Version, G.Droits);
    Section.Enregistrements.push_back(G);
  });
  return Section;
}

TSectionBaseUtilisateurs<TypeAffectationUtilisateur> LireSectionAffectations(IFormatter& aFormatter) {
  std::size_t Taille = 0;
  uint32_t Nombre = 0;
  auto Section = LireEntete<TypeAffectationUtilisateur>(
      aFormatter, NomAffectations,
      [](uint32_t Version) -> std::size_t { return Version == 1 ? TailleAffectationV1 : 0; }, Taille, Nombre);
  LireEnregistrements(aFormatter, NomAffectations, Taille, Nombre, [&](TLecteurOctets& L) {
    TypeAffectationUtilisateur A;
    A.Marque = 1;
    A.Ident = L.LireU32();
    A.IdentProfilServeur = L.LireU32();
    A.IdentGroupe = L.LireU32();
    A.IdentUtilisateur = L.LireU32();
    Section.Enregistrements.push_back(A);
  });
  return Section;
}

namespace {

// Why a record that is there does not match what precedes it: its size, or its digest. A digest that
// does not match sections read whole is what another program of this format leaves when it saves the
// file in place, from its first byte, without shortening it: its sections, then what is left of the
// longer file it wrote over, the old record last.
std::string DecrireEmpreinteFausse(const TLectureEmpreinte& aEmpreinte, int64_t aFinSections) {
  const std::string Debut = "Fichier des utilisateurs endommagé : ";
  // Sizes are compared first: when they differ, both are given and the advice on cutting the file
  // is not. A negative aFinSections means the four sections could not be read whole, so no length
  // can be proposed either.
  if (aEmpreinte.TailleAnnoncee != static_cast<uint64_t>(aEmpreinte.TailleSections))
    return Debut + "son empreinte ne correspond pas à son contenu : elle couvre " +
           std::to_string(aEmpreinte.TailleAnnoncee) + " octets de sections, le fichier en a " +
           std::to_string(aEmpreinte.TailleSections) + " avant elle";
  std::string Texte = Debut + "son empreinte ne correspond pas à son contenu";
  if (aFinSections < 0) return Texte;
  const std::string Fin = std::to_string(aFinSections);
  return Texte + " ; ses quatre sections se lisent pourtant en entier sur ses " + Fin +
         " premiers octets. S'il a été enregistré en place par un autre programme qui écrit ce format sans "
         "raccourcir le fichier, ces octets sont cet enregistrement et le reste un ancien contenu : ramené à "
         "ses " +
         Fin + " premiers octets (truncate -s " + Fin +
         "), il sera lu comme le fichier d'une installation antérieure et recevra une empreinte à son premier "
         "enregistrement ; sinon remettez une copie saine";
}

}  // namespace

void LireContenuBaseUtilisateurs(TStream& aSource, const TConvertirDroits& aConvertirDroits,
                                 TContenuBaseUtilisateurs& aContenu) {
  // Emptied first, so nothing of an earlier load remains. An empty source returns normally with no
  // section set, and the insertion then skips all four. After an exception the content must not be
  // used.
  aContenu = {};
  TPtr<TFluxEmpreinte> Flux(Create<TFluxEmpreinte>(aSource));
  if (Flux->GetSize() == 0) return;
  TPtr<TFichierReseau> Lecteur(Create<TFichierReseau>(Flux.get(), &TBinaryFormatter::StaticClass(), false));
  IFormatter& Formatter = *Lecteur->GetFormatter();
  // One pass: the sections first, while their bytes go through the digest, then the record at the end.
  std::string ErreurSections;
  // Stays at -1 until all four sections have been read.
  int64_t FinSections = -1;
  bool MarqueSuit = false;
  try {
    aContenu.ProfilsServeur = LireSectionProfilsServeur(Formatter);
    aContenu.Utilisateurs = LireSectionUtilisateurs(Formatter);
    aContenu.GroupesUtilisateurs = LireSectionGroupesUtilisateurs(Formatter, aConvertirDroits);
    aContenu.Affectations = LireSectionAffectations(Formatter);
    FinSections = Formatter.GetPosition();
    MarqueSuit = MarqueEmpreinteSuit(Formatter);
  } catch (const EReadError& E) {
    // Kept instead of thrown at once, because the digest verdict comes first: a wrong digest
    // explains the damage better than the section error it may have caused.
    ErreurSections = E.Message();
  }
  const TLectureEmpreinte Empreinte = Flux->Terminer();
  // Not what a save wrote: nothing of it is read, whatever its sections hold.
  if (Empreinte.Etat == TEtatEmpreinte::Fausse) {
    const int64_t Fin = FinSections;
    aContenu = {};
    throw EReadError(DecrireEmpreinteFausse(Empreinte, Fin));
  }
  if (!ErreurSections.empty()) throw EReadError(ErreurSections);
  // A save writes the record right after the sections: anything between them is not ours.
  if (Empreinte.Etat == TEtatEmpreinte::Correcte && FinSections != Empreinte.TailleSections)
    throw EReadError("Fichier des utilisateurs endommagé : ses sections ne finissent pas où commence son empreinte");
  // A record that does not end the file was cut short, or bytes were added after it.
  if (Empreinte.Etat == TEtatEmpreinte::Absente && MarqueSuit)
    throw EReadError("Fichier des utilisateurs endommagé : son empreinte est coupée ou n'est pas à la fin");
  aContenu.Empreinte = Empreinte.Etat;
  aContenu.Taille = Flux->GetSize();
  aContenu.OctetsEmpreinte = Empreinte.Octets;
}

std::string DecrireEcarte(const TEnregistrementEcarte& aEcarte) {
  // Indexed by the table number, so the names must stay in the order of the TBU_ values.
  static const char* const Sections[] = {NomProfilsServeur, NomUtilisateurs, NomGroupes, NomAffectations};
  return "section des " + std::string(Sections[aEcarte.Table]) + ", enregistrement " + std::to_string(aEcarte.Rang) +
         " (identifiant " + std::to_string(aEcarte.Ident) + ") : " + aEcarte.Raison;
}

// Adds to the tables as they are, without emptying them. Ajouter returns an empty text for a
// record taken, else the reason it was refused; a refusal does not stop the load, and goes
// unreported when aEcartes is null.
std::array<bool, 4> InsererContenuBaseUtilisateurs(const TContenuBaseUtilisateurs& aContenu,
                                                   const TProgressionChargement& aProgression,
                                                   std::vector<TEnregistrementEcarte>* aEcartes) {
  using namespace BaseUtilisateurs;
  const auto Nombre = [](const auto& Section) {
    return Section ? static_cast<int64_t>(Section->Enregistrements.size()) : int64_t{0};
  };
  const int64_t Total = Nombre(aContenu.ProfilsServeur) + Nombre(aContenu.Utilisateurs) +
                        Nombre(aContenu.GroupesUtilisateurs) + Nombre(aContenu.Affectations);
  int64_t Fait = 0;
  // Each record of a section, added by Ajouter; one that is not is noted with its rank in the section.
  const auto Inserer = [&](const auto& Section, TypeTableBaseUtilisateurs Table, const auto& Ajouter) {
    // An absent section leaves the table's counter alone as well.
    if (!Section) return;
    uint32_t Rang = 0;
    for (const auto& E : Section->Enregistrements) {
      ++Rang;
      if (std::string Raison = Ajouter(E); !Raison.empty() && aEcartes)
        aEcartes->push_back({Table, Rang, E.Ident, std::move(Raison)});
      // Refused records count too, so the progress ends at the total: with 2, 3, 1 and 4 records,
      // the last call is (10, 10).
      ++Fait;
      if (aProgression) aProgression(Fait, Total);
    }
    DefinirCompteur(Table, Section->Compteur);
  };
  // Assignments refer to the other three tables, so they must be inserted last.
  Inserer(aContenu.ProfilsServeur, TBU_ProfilsServeur, AjouterProfilServeurCharge);
  Inserer(aContenu.Utilisateurs, TBU_Utilisateurs, AjouterUtilisateurCharge);
  Inserer(aContenu.GroupesUtilisateurs, TBU_GroupesUtilisateurs, AjouterGroupeUtilisateursCharge);
  // An assignment whose server profile, user profile or user is not there is not kept.
  Inserer(aContenu.Affectations, TBU_Affectations, AjouterAffectationChargee);
  // Comes once every table has its records and the counter from its section, as both are settled
  // only then.
  AjusterCompteurs();
  // Tells which tables are empty after the load, not which sections were: a section whose records
  // were all refused leaves a previously empty table marked true. Indexed by the TBU_ value.
  std::array<bool, 4> Vides{};
  for (auto T : {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs, TBU_Affectations})
    Vides[T] = XiNombre(Table(T)) == 0;
  return Vides;
}

}  // namespace kz
