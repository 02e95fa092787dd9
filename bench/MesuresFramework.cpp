// Supporting figures of the framework: the Xi record tables that hold the directory, the black lists
// and the order tables, and the binary object stream that carries results and network orders.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Banc.h"
#include "Donnees.h"
#include "framework/Comparai.h"
#include "framework/Formatter.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "framework/Xi.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/ShortString.h"

namespace kz::banc {

namespace {

// ---- Xi. A 64-byte record: 0 Ident (u32, unique index 1), 4 Nom (string[32], index 2, not unique,
// compared as the directory compares names).
constexpr int32_t TailleEnregistrement = 64;
// Offset of the name within a record. It takes 33 bytes there, one for the length and 32 for the
// text, so it ends at byte 36 of the 64.
constexpr std::size_t DecalageNom = 4;

// The returned pointer both names the table and is its current record buffer, which is why index
// columns are given as addresses inside it. The caller frees it with XiLiberer.
uint8_t* CreerTable() {
  uint8_t* Table = nullptr;
  XiCreer(Table, 0, TailleEnregistrement, 2);
  XiDefinirIndex(Table, 1, 1, true);
  XiDefinirColonne(Table, 1, 1, Table, 4, ComparerCardinal);
  XiDefinirIndex(Table, 2, 1, false);
  XiDefinirColonne(Table, 2, 1, Table + DecalageNom, 33, ComparerChaines);
  return Table;
}

// Fills just the record buffer. The same bytes then serve as a new record for XiAjouter or as the
// key for XiChercher.
void PoserEnregistrement(uint8_t* Table, uint32_t Ident, const std::string& Nom) {
  const std::span<uint8_t> Enregistrement(Table, static_cast<std::size_t>(TailleEnregistrement));
  // Zeroing first keeps the tail of a longer earlier name, or an old identifier, from staying in
  // the record.
  std::fill(Enregistrement.begin(), Enregistrement.end(), 0);
  EcrireU32A(Enregistrement, 0, Ident);
  EcrireOctetsA(Enregistrement, DecalageNom, ShortString<32>(Nom).Encoder());
}

// The identifiers 1..N in a shuffled order, and a name for each.
struct TJeu {
  std::vector<uint32_t> Idents;
  std::vector<std::string> NomsDe;  // by identifier - 1
};

// The generator restarts from Graine on each call, so equal N gives the same records to the
// insertion and the lookup figures. Names are drawn freely and may repeat, which the second index
// allows.
TJeu Jeu(std::size_t N) {
  TJeu J;
  J.Idents.resize(N);
  std::iota(J.Idents.begin(), J.Idents.end(), 1u);
  std::mt19937 Alea(Graine);
  std::shuffle(J.Idents.begin(), J.Idents.end(), Alea);
  J.NomsDe.reserve(N);
  for (std::size_t K = 0; K < N; ++K) J.NomsDe.push_back(NomPersonne(Alea));
  return J;
}

// Fills an empty table; answers the seconds taken, negative when a record was refused.
double Remplir(uint8_t* Table, const TJeu& J) {
  const auto Debut = THorloge::now();
  for (uint32_t Ident : J.Idents) {
    // Names are stored by identifier, not by insertion rank: identifier 7 takes NomsDe[6] wherever
    // the shuffle put it.
    PoserEnregistrement(Table, Ident, J.NomsDe[Ident - 1]);
    if (!XiAjouter(Table)) return -1;
  }
  return Secondes(Debut);
}

// Times the filling of a new table, then its emptying. Both rates divide N by the seconds taken.
void MesurerInsertionEtSuppression(TBanc& Banc, std::size_t N) {
  const std::string Fin = Suffixe(N);
  const TJeu J = Jeu(N);
  uint8_t* Table = CreerTable();
  const double Insertion = Remplir(Table, J);
  // A partly filled table would make the deletion figure meaningless, so both are given up and the
  // table is freed.
  if (Insertion < 0) {
    Banc.Echec("xi.insertion" + Fin, "a record was refused");
    XiLiberer(Table);
    return;
  }
  Banc.Publier("xi.insertion" + Fin, static_cast<double>(N) / Insertion, "records/s",
               std::to_string(N) + " records of 64 B, a unique u32 key in shuffled order and a name key, in " +
                   Valeur(Insertion) + " s");
  // Deleting in record-number order, as the directory's Delete-all routines do.
  const auto Debut = THorloge::now();
  bool Exact = true;
  // XiAller makes the record current and XiSupprimer removes the current one, so the order of the
  // two matters. The loop ends at the first failure.
  for (uint32_t Numero = 1; Numero <= N && Exact; ++Numero) Exact = XiAller(Table, Numero) && XiSupprimer(Table);
  const double Suppression = Secondes(Debut);
  // The count is checked as well, since N accepted deletions must leave the table empty.
  if (!Exact || XiNombre(Table) != 0)
    Banc.Echec("xi.suppression" + Fin, "a record could not be deleted");
  else
    Banc.Publier(
        "xi.suppression" + Fin, static_cast<double>(N) / Suppression, "records/s",
        "the same " + std::to_string(N) + " records deleted in record-number order, in " + Valeur(Suppression) + " s");
  XiLiberer(Table);
}

// Fills one table, then times lookups by identifier and by name on it. No lookup changes the
// records, so the second series works on the same table.
void MesurerRecherches(TBanc& Banc, std::size_t N) {
  const std::string Fin = Suffixe(N);
  const TJeu J = Jeu(N);
  uint8_t* Table = CreerTable();
  if (Remplir(Table, J) < 0) {
    Banc.Echec("xi.recherche_cardinal" + Fin, "a record was refused");
    XiLiberer(Table);
    return;
  }
  // Another seed than Jeu's, so the keys are not drawn from the sequence that shuffled the
  // records.
  std::mt19937 Alea(Graine + 1);
  bool Exact = true;
  TMesure M = Banc.Repeter(2000000, [&] {
    // The remainder is 0 to N - 1 and identifiers start at 1: with N = 100000, a draw of 250007
    // gives 50008.
    const uint32_t Ident = 1 + static_cast<uint32_t>(Alea() % N);
    PoserEnregistrement(Table, Ident, std::string());
    XiChercher(Table, 1);
    Exact = XiStatut == 1;
    return Exact;
  });
  if (!Exact)
    Banc.Echec("xi.recherche_cardinal" + Fin, "a key was not found");
  else
    Banc.Publier("xi.recherche_cardinal" + Fin, M.ParSeconde(), "lookups/s",
                 "XiChercher of a random present key on the u32 index, " + std::to_string(M.Iterations) + " lookups");
  M = Banc.Repeter(2000000, [&] {
    const std::string& Nom = J.NomsDe[Alea() % N];
    // Identifier 0 is in no record, but index 2 has the name as its sole column. With a repeated
    // name, whichever record is found will do.
    PoserEnregistrement(Table, 0, Nom);
    XiChercher(Table, 2);
    Exact = XiStatut == 1;
    return Exact;
  });
  if (!Exact)
    Banc.Echec("xi.recherche_texte" + Fin, "a name was not found");
  else
    Banc.Publier("xi.recherche_texte" + Fin, M.ParSeconde(), "lookups/s",
                 "XiChercher of a random present name on the name index (locale order, case ignored), " +
                     std::to_string(M.Iterations) + " lookups");
  XiLiberer(Table);
}

// ---- The binary object stream. The object: an error chain of three levels and four errors, as an
// answer carries it.
TErreur* ChaineErreurs() {
  // Racine starts null and receives Un and Deux as its two children, with the locked-file error
  // under Un: 1 + 2 + 1 = 4.
  TErreur* Racine = nullptr;
  TErreur* Un = Create<TErreur>("Le profil serveur est publié");
  TErreur* Deux = Create<TErreurAnnulation>("Opération annulée par l'utilisateur");
  TErreur::Chainer(Create<TErreur>("Fichier des utilisateurs verrouillé"), Un, "");
  TErreur::Chainer(Un, Racine, "TServeur.ModifierProfilServeur");
  TErreur::Chainer(Deux, Racine, "");
  return Racine;
}

}  // namespace

void MesurerXi(TBanc& Banc) {
  MesurerInsertionEtSuppression(Banc, 10000);
  MesurerInsertionEtSuppression(Banc, 100000);
  MesurerRecherches(Banc, 100000);
}

// The bytes kept from the writing series are the input of the reading series, so writing must come
// first.
void MesurerFormatter(TBanc& Banc) {
  constexpr uint64_t Maximum = 1000000;
  constexpr uint64_t PasRamassage = 1000;
  TErreur* Objet = ChaineErreurs();
  std::string Octets;
  TMesure M = Banc.Repeter(Maximum, [&] {
    TPtr<TBinaryFormatter> Formatter(Create<TBinaryFormatter>());
    Formatter->EcrireObjet(Objet, nullptr);
    // One copy is enough, taken on the first turn. Later turns pay just for this test.
    if (Octets.empty())
      Octets.assign(reinterpret_cast<const char*>(Formatter->GetMemoire()),
                    static_cast<std::size_t>(Formatter->GetTaille()));
    return Formatter->GetTaille() > 0;
  });
  if (Octets.empty()) {
    Banc.Echec("formatter.ecriture", "nothing was written");
    return;
  }
  Banc.Publier("formatter.ecriture", M.ParSeconde(), "objects/s",
               "an error chain of 4 results (" + std::to_string(Octets.size()) + " B) into a new memory formatter, " +
                   std::to_string(M.Iterations) + " writes");

  TPtr<TBinaryFormatter> Lecteur(Create<TBinaryFormatter>());
  Lecteur->EcrireTampon(Octets.data(), static_cast<int32_t>(Octets.size()));
  uint64_t Lus = 0;
  bool Exact = true;
  M = Banc.Repeter(Maximum, [&] {
    // Each read moves the position past the object, so it must go back to the start before the
    // next one.
    Lecteur->SetPosition(0);
    TObject* Lu = Lecteur->LireObjet(nullptr, &TErreur::StaticClass());
    auto* E = dynamic_cast<TErreur*>(Lu);
    // A null result or another class gives a null E. The count covers the root's direct children,
    // Un and Deux.
    Exact = E && E->NombreFils() == 2;
    // Results read are handed to the collector, which frees them at its pass, as the idle moment does.
    if (++Lus % PasRamassage == 0) TSingletonRamasseMiettes::Executer();
    return Exact;
  });
  // Takes what is left since the last full thousand, outside the timed loop: after 2500 reads, the
  // last 500.
  TSingletonRamasseMiettes::Executer();
  if (!Exact)
    Banc.Echec("formatter.lecture", "the object did not read back");
  else
    Banc.Publier("formatter.lecture", M.ParSeconde(), "objects/s",
                 "the same chain read back (classes found by name, blank instances filled, collector pass every " +
                     std::to_string(PasRamassage) + "), " + std::to_string(M.Iterations) + " reads");
}

}  // namespace kz::banc
