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
#include "platform/rtl/Octets.h"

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

// The record buffers of the two tables, for the positional accessors of platform/rtl/Octets.h.
std::span<uint8_t> EntreeOrdre(uint8_t* Table) { return {Table, TailleEntreeOrdre}; }
std::span<uint8_t> EntreeTrace(uint8_t* Table) { return {Table, TailleTraceProtocole}; }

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
  const std::span<uint8_t> E = EntreeOrdre(FTable);
  std::fill(E.begin(), E.end(), 0);
  EcrireU32A(E, PosCode, Code);
  EcrireOctetsA(E, PosNom, ShortString<50>(Nom).Encoder());
  EcrireU32A(E, PosMinimum, Borner(Minimum));
  EcrireU32A(E, PosMaximum, Borner(Maximum));
  EcrireU32A(E, PosTraitement, static_cast<uint32_t>(FTraitements.size()));
  if (!XiAjouter(FTable)) return false;
  FTraitements.push_back(std::move(Traitement));
  return true;
}

bool TTableOrdres::Chercher(uint32_t Code) {
  const std::span<uint8_t> E = EntreeOrdre(FTable);
  std::fill(E.begin(), E.end(), 0);
  EcrireU32A(E, PosCode, Code);
  XiChercher(FTable, 1);
  return XiStatut == 1;
}

TypeEntreeTableOrdres TTableOrdres::EntreeCourante() const {
  const std::span<const uint8_t> E = EntreeOrdre(FTable);
  TypeEntreeTableOrdres Entree;
  Entree.Code = LireU32A(E, PosCode);
  Entree.Nom = ShortString<50>::Decoder(E.subspan(PosNom));
  Entree.Minimum = LireU32A(E, PosMinimum);
  Entree.Maximum = LireU32A(E, PosMaximum);
  return Entree;
}

TTraitementOrdre TTableOrdres::TraitementCourant() const {
  const uint32_t Rang = LireU32A(EntreeOrdre(FTable), PosTraitement);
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
    const std::span<uint8_t> T = EntreeTrace(ListeTraceProtocole);
    std::fill(T.begin(), T.end(), 0);
    EcrireDoubleA(T, PosTDate, HorlogeCourante().Maintenant());
    EcrireU32A(T, PosTCode, Code);
    EcrireOctetsA(T, PosTNom, Table.EntreeCourante().Nom.Encoder());
    EcrireOctetsA(T, PosTAdresse, EncoderAdresseSocket(Adresse));
    EcrireU32A(T, PosTConnexion, Connexion);
    EcrireU8A(T, PosTSens, Sens);
    EcrireU32A(T, PosTSequence, SequenceTraceProtocole++);
    XiAjouter(ListeTraceProtocole);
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
  const std::span<const uint8_t> T = EntreeTrace(ListeTraceProtocole);
  for (bool Trouve = XiPremier(ListeTraceProtocole, 1); Trouve; Trouve = XiSuivant(ListeTraceProtocole, 1)) {
    TypeEntreeTraceProtocole E;
    E.DateHeure = LireDoubleA(T, PosTDate);
    E.Code = LireU32A(T, PosTCode);
    E.Nom = ShortString<50>::Decoder(T.subspan(PosTNom));
    E.Adresse = DecoderAdresseSocket(T.subspan(PosTAdresse));
    E.Connexion = LireU32A(T, PosTConnexion);
    E.Sens = LireU8A(T, PosTSens);
    Entrees.push_back(E);
    if (Entrees.size() >= XiNombre(ListeTraceProtocole)) break;
  }
  return Entrees;
}

}  // namespace kz
