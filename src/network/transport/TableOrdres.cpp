#include "network/transport/TableOrdres.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <memory>
#include <span>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "network/transport/VMIPAddress.h"
#include "platform/rtl/ALaSortie.h"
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

// The protocol trace list, oldest first: in date order, and in arrival order within a date (orders
// dispatched within the same clock tick still leave oldest first). Null while the list does not exist.
std::unique_ptr<std::deque<TypeEntreeTraceProtocole>> ListeTraceProtocole;

// The record buffer of the table, for the positional accessors of platform/rtl/Octets.h.
std::span<uint8_t> EntreeOrdre(uint8_t* Table) { return {Table, TailleEntreeOrdre}; }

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
  FTraitements.push_back(std::make_shared<const TTraitementOrdre>(std::move(Traitement)));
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

std::shared_ptr<const TTraitementOrdre> TTableOrdres::TraitementCourant() const {
  const uint32_t Rang = LireU32A(EntreeOrdre(FTable), PosTraitement);
  return Rang < FTraitements.size() ? FTraitements[Rang] : nullptr;
}

std::string TTableOrdres::Nom(uint32_t Code) {
  if (Chercher(Code)) return EntreeCourante().Nom.Chaine();
  return Format("%x", {Code});
}

uint32_t TTableOrdres::Nombre() const { return XiNombre(FTable); }

std::vector<TypeEntreeTableOrdres> TTableOrdres::Entrees() {
  std::vector<TypeEntreeTableOrdres> Liste;
  EmpilerPosition();
  const TALaSortie Retour([this] { DepilerPosition(); });
  for (bool Ok = XiPremier(FTable, 1); Ok; Ok = XiSuivant(FTable, 1)) Liste.push_back(EntreeCourante());
  return Liste;
}

void TTableOrdres::EmpilerPosition() { XiEmpiler(FTable); }

void TTableOrdres::DepilerPosition() { XiDepiler(FTable); }

bool ExecuterOrdre(TTableOrdres& Table, const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                   const uint8_t* Donnees, uint32_t Taille) {
  if (!Table.Chercher(Code)) return Code == 0;
  const std::shared_ptr<const TTraitementOrdre> Traitement = Table.TraitementCourant();
  TracerOrdreProtocole(Table, Adresse, Infos.IdentConnexion, Code, 0);
  if (!Traitement) return false;
  try {
    return (*Traitement)(Adresse, Infos, Code, Donnees, Taille);
  } catch (const Exception&) {
    return false;
  }
}

void TracerOrdreProtocole(TTableOrdres& Table, const sockaddr_in& Adresse, uint32_t Connexion, uint32_t Code,
                          uint8_t Sens) {
  if (!ListeTraceProtocole) return;
  std::deque<TypeEntreeTraceProtocole>& Liste = *ListeTraceProtocole;
  while (Liste.size() > MaximumTracesProtocole - 1) Liste.pop_front();
  // The dispatch's current entry comes back however the trace ends (its date may fail to be read).
  Table.EmpilerPosition();
  const TALaSortie Retour([&Table] { Table.DepilerPosition(); });
  if (Table.Chercher(Code)) {
    TypeEntreeTraceProtocole E;
    E.DateHeure = HorlogeCourante().Maintenant();
    E.Code = Code;
    E.Nom = Table.EntreeCourante().Nom;
    E.Adresse = DecoderAdresseSocket(EncoderAdresseSocket(Adresse));
    E.Connexion = Connexion;
    E.Sens = Sens;
    // After every entry of the same date or an earlier one: at the end, unless the clock went back.
    if (Liste.empty() || Liste.back().DateHeure <= E.DateHeure) {
      Liste.push_back(E);
    } else {
      const auto Place = std::upper_bound(
          Liste.begin(), Liste.end(), E.DateHeure,
          [](TDateTime Date, const TypeEntreeTraceProtocole& Entree) { return Date < Entree.DateHeure; });
      Liste.insert(Place, E);
    }
  }
}

void FermerTraceProtocole() {}

void CreerListeTraceProtocole() { ListeTraceProtocole = std::make_unique<std::deque<TypeEntreeTraceProtocole>>(); }

void LibererListeTraceProtocole() { ListeTraceProtocole.reset(); }

uint32_t NombreTracesProtocole() {
  return ListeTraceProtocole ? static_cast<uint32_t>(ListeTraceProtocole->size()) : 0;
}

std::vector<TypeEntreeTraceProtocole> TracesProtocole() {
  if (!ListeTraceProtocole) return {};
  return {ListeTraceProtocole->begin(), ListeTraceProtocole->end()};
}

}  // namespace kz
