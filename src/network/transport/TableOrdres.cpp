#include "network/transport/TableOrdres.h"

#include <arpa/inet.h>

#include <bit>
#include <cstring>
#include <span>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "network/transport/VMIPAddress.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"

namespace kz {

namespace {

// Order table record (68 bytes):
//   0  Code        Cardinal
//   4  Nom         string[50]
//   55 Minimum     Cardinal
//   59 Maximum     Cardinal
//   63 Traitement  Cardinal: the handler's rank in FTraitements (a std::function never enters a record)
// Index 1: Code ascending; equal codes in record order, which is registration order (nothing is
// ever deleted).
constexpr int32_t TailleEntreeOrdre = 67;
constexpr std::size_t PosCode = 0, PosNom = 4, PosMinimum = 55, PosMaximum = 59, PosTraitement = 63;

// Protocol trace record (88 bytes):
//   0  DateHeure   TDateTime
//   8  Code        Cardinal
//   12 Nom         string[50]
//   63 Adresse     sockaddr_in, 16 bytes: family (LE), port (network order), address, zeros
//   79 Connexion   Cardinal
//   83 Sens        byte
//   84 Sequence    Cardinal: arrival number
// Index 1: DateHeure, then Sequence: orders dispatched within the same clock tick still leave oldest
// first (record numbers are reused, so they cannot break the tie).
constexpr int32_t TailleTraceProtocole = 88;
constexpr std::size_t PosTDate = 0, PosTCode = 8, PosTNom = 12, PosTAdresse = 63, PosTConnexion = 79, PosTSens = 83,
                      PosTSequence = 84;

uint8_t* ListeTraceProtocole = nullptr;
uint32_t SequenceTraceProtocole = 0;

void PoserU32(uint8_t* P, uint32_t V) {
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
}

uint32_t LireU32(const uint8_t* P) {
  return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
}

void PoserDouble(uint8_t* P, double V) {
  const auto Bits = std::bit_cast<uint64_t>(V);
  for (int I = 0; I < 8; ++I) P[I] = static_cast<uint8_t>(Bits >> (8 * I));
}

double LireDouble(const uint8_t* P) {
  uint64_t Bits = 0;
  for (int I = 0; I < 8; ++I) Bits |= static_cast<uint64_t>(P[I]) << (8 * I);
  return std::bit_cast<double>(Bits);
}

template <std::size_t N>
void PoserShortString(uint8_t* P, const ShortString<N>& Texte) {
  const auto Octets = Texte.Encoder();
  std::memcpy(P, Octets.data(), Octets.size());
}

template <std::size_t N>
ShortString<N> LireShortString(const uint8_t* P) {
  return ShortString<N>::Decoder(std::span<const uint8_t>(P, N + 1));
}

void PoserSockAddr(uint8_t* P, const sockaddr_in& Adresse) {
  P[0] = static_cast<uint8_t>(Adresse.sin_family);
  P[1] = static_cast<uint8_t>(Adresse.sin_family >> 8);
  const uint16_t Port = ntohs(Adresse.sin_port);
  P[2] = static_cast<uint8_t>(Port >> 8);
  P[3] = static_cast<uint8_t>(Port);
  const auto Octets = TIPAddress(Adresse.sin_addr.s_addr).Octets();
  std::memcpy(P + 4, Octets.data(), 4);
  std::memset(P + 8, 0, 8);
}

sockaddr_in LireSockAddr(const uint8_t* P) {
  sockaddr_in Adresse{};
  Adresse.sin_family = static_cast<sa_family_t>(P[0] | P[1] << 8);
  Adresse.sin_port = htons(static_cast<uint16_t>(P[2] << 8 | P[3]));
  Adresse.sin_addr.s_addr = TIPAddress::DepuisOctets(P[4], P[5], P[6], P[7]).Adresse();
  return Adresse;
}

uint32_t Borner(uint32_t Taille) { return Taille > TailleMaxDonneesOrdre ? TailleMaxDonneesOrdre : Taille; }

}  // namespace

TTableOrdres::TTableOrdres() {
  XiCreer(FTable, 0, TailleEntreeOrdre, 1);
  XiDefinirIndex(FTable, 1, 1, false);
  XiDefinirColonne(FTable, 1, 1, FTable + PosCode, 4, ComparerCardinal);
}

TTableOrdres::~TTableOrdres() { XiLiberer(FTable); }

bool TTableOrdres::Enregistrer(uint32_t Code, const std::string& Nom, uint32_t Minimum, uint32_t Maximum,
                               TTraitementOrdre Traitement) {
  if (!Traitement) return false;
  std::memset(FTable, 0, TailleEntreeOrdre);
  PoserU32(FTable + PosCode, Code);
  PoserShortString(FTable + PosNom, ShortString<50>(Nom));
  PoserU32(FTable + PosMinimum, Borner(Minimum));
  PoserU32(FTable + PosMaximum, Borner(Maximum));
  PoserU32(FTable + PosTraitement, static_cast<uint32_t>(FTraitements.size()));
  if (!XiAjouter(FTable)) return false;
  FTraitements.push_back(std::move(Traitement));
  return true;
}

bool TTableOrdres::Chercher(uint32_t Code) {
  std::memset(FTable, 0, TailleEntreeOrdre);
  PoserU32(FTable + PosCode, Code);
  XiChercher(FTable, 1);
  return XiStatut == 1;
}

TypeEntreeTableOrdres TTableOrdres::EntreeCourante() const {
  TypeEntreeTableOrdres Entree;
  Entree.Code = LireU32(FTable + PosCode);
  Entree.Nom = LireShortString<50>(FTable + PosNom);
  Entree.Minimum = LireU32(FTable + PosMinimum);
  Entree.Maximum = LireU32(FTable + PosMaximum);
  return Entree;
}

TTraitementOrdre TTableOrdres::TraitementCourant() const {
  const uint32_t Rang = LireU32(FTable + PosTraitement);
  return Rang < FTraitements.size() ? FTraitements[Rang] : TTraitementOrdre();
}

std::string TTableOrdres::Nom(uint32_t Code) {
  if (Chercher(Code)) return EntreeCourante().Nom.Chaine();
  return Format("%x", {Code});
}

uint32_t TTableOrdres::Nombre() const { return XiNombre(FTable); }

void TTableOrdres::EmpilerPosition() { XiEmpiler(FTable); }

void TTableOrdres::DepilerPosition() { XiDepiler(FTable); }

bool ExecuterOrdre(TTableOrdres& Table, const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                   const uint8_t* Donnees, uint32_t Taille) {
  if (!Table.Chercher(Code)) return Code == 0;
  const TTraitementOrdre Traitement = Table.TraitementCourant();
  TracerOrdreProtocole(Table, Adresse, Infos.IdentConnexion, Code, 0);
  if (!Traitement) return false;
  try {
    return Traitement(Adresse, Infos, Code, Donnees, Taille);
  } catch (const Exception&) {
    return false;
  }
}

void TracerOrdreProtocole(TTableOrdres& Table, const sockaddr_in& Adresse, uint32_t Connexion, uint32_t Code,
                          uint8_t Sens) {
  if (!ListeTraceProtocole) return;
  Table.EmpilerPosition();
  while (XiNombre(ListeTraceProtocole) > MaximumTracesProtocole - 1) {
    if (!XiPremier(ListeTraceProtocole, 1) || !XiSupprimer(ListeTraceProtocole)) break;
  }
  if (Table.Chercher(Code)) {
    uint8_t* const P = ListeTraceProtocole;
    std::memset(P, 0, TailleTraceProtocole);
    PoserDouble(P + PosTDate, HorlogeCourante().Maintenant());
    PoserU32(P + PosTCode, Code);
    PoserShortString(P + PosTNom, Table.EntreeCourante().Nom);
    PoserSockAddr(P + PosTAdresse, Adresse);
    PoserU32(P + PosTConnexion, Connexion);
    P[PosTSens] = Sens;
    PoserU32(P + PosTSequence, SequenceTraceProtocole++);
    XiAjouter(P);
  }
  Table.DepilerPosition();
}

void FermerTraceProtocole() {}

void CreerListeTraceProtocole() {
  LibererListeTraceProtocole();
  XiCreer(ListeTraceProtocole, 0, TailleTraceProtocole, 1);
  XiDefinirIndex(ListeTraceProtocole, 1, 2, false);
  XiDefinirColonne(ListeTraceProtocole, 1, 1, ListeTraceProtocole + PosTDate, 8, ComparerDouble);
  XiDefinirColonne(ListeTraceProtocole, 1, 2, ListeTraceProtocole + PosTSequence, 4, ComparerCardinal);
  SequenceTraceProtocole = 0;
}

void LibererListeTraceProtocole() {
  XiLiberer(ListeTraceProtocole);
  ListeTraceProtocole = nullptr;
}

uint32_t NombreTracesProtocole() { return XiNombre(ListeTraceProtocole); }

std::vector<TypeEntreeTraceProtocole> TracesProtocole() {
  std::vector<TypeEntreeTraceProtocole> Entrees;
  if (!ListeTraceProtocole) return Entrees;
  const uint8_t* const P = ListeTraceProtocole;
  for (bool Trouve = XiPremier(ListeTraceProtocole, 1); Trouve; Trouve = XiSuivant(ListeTraceProtocole, 1)) {
    TypeEntreeTraceProtocole E;
    E.DateHeure = LireDouble(P + PosTDate);
    E.Code = LireU32(P + PosTCode);
    E.Nom = LireShortString<50>(P + PosTNom);
    E.Adresse = LireSockAddr(P + PosTAdresse);
    E.Connexion = LireU32(P + PosTConnexion);
    E.Sens = P[PosTSens];
    Entrees.push_back(E);
    if (Entrees.size() >= XiNombre(ListeTraceProtocole)) break;
  }
  return Entrees;
}

}  // namespace kz
