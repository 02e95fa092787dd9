#include "framework/Xi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/Domaine.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

thread_local int32_t XiStatut = 0;
thread_local int32_t XiIndexEnConflit = 0;

namespace {

constexpr int32_t TaillePageMaximale = 262144;
constexpr int32_t MaximumImplicite = 1024;

struct TColonne {
  TComparateur Comparateur = nullptr;
  int32_t Decalage = 0;
  int32_t Taille = 0;
};

// The record numbers of one index, in index order. They are kept in blocks of at most TailleBloc
// numbers, each with its starting rank, so that an insertion or a removal moves the numbers of one
// block and the starting ranks of the blocks after it, rather than every number of the index: adding
// or deleting N records costs N times a block, not N times the table.
//
// Storage: Preparer sets aside, before a change, all that one insertion may need (room in its block,
// a spare block for a split, room in the block lists), so it is the only operation that allocates;
// Inserer, Retirer and Deplacer never throw. Once an index has more than one block, each block can
// take one more number than a full block holds; a sole block grows as it fills, so that a small table
// keeps a small index.
class TSuiteNumeros {
 public:
  static constexpr uint32_t TailleBloc = 512;

  uint32_t Taille() const { return FTaille; }

  // The number at a 0-based rank. REQUIRES: Rang < Taille().
  uint32_t operator[](uint32_t Rang) const {
    const std::size_t b = Bloc(Rang);
    return FBlocs[b][Rang - FDebuts[b]];
  }

  // Makes the next Inserer, alone or after one Retirer, allocation-free. Raises std::bad_alloc with
  // nothing changed.
  void Preparer() {
    constexpr std::size_t Plein = TailleBloc + 1;
    if (FBlocs.size() == FBlocs.capacity()) FBlocs.reserve(FBlocs.size() + 8);
    if (FDebuts.size() == FDebuts.capacity()) FDebuts.reserve(FDebuts.size() + 8);
    if (FBlocs.size() == 1 && FBlocs[0].size() == FBlocs[0].capacity() && FBlocs[0].capacity() < Plein)
      FBlocs[0].reserve(std::min(std::max<std::size_t>(2 * FBlocs[0].capacity(), 8), Plein));
    // A split needs a full block, so a spare block of full size only once the index holds that many.
    const std::size_t Reserve = FTaille >= TailleBloc ? Plein : 8;
    if (FReserve.capacity() < Reserve) FReserve.reserve(Reserve);
  }

  // Puts Numero at the 0-based Rang (Rang == Taille() appends). REQUIRES: Preparer since the last
  // Inserer, Rang <= Taille().
  void Inserer(uint32_t Rang, uint32_t Numero) noexcept {
    if (FBlocs.empty()) {
      FBlocs.push_back(std::move(FReserve));
      FDebuts.push_back(0);
      FReserve = std::vector<uint32_t>();
    }
    const std::size_t b = Rang >= FTaille ? FBlocs.size() - 1 : Bloc(Rang);
    std::vector<uint32_t>& B = FBlocs[b];
    B.insert(B.begin() + (Rang - FDebuts[b]), Numero);
    ++FTaille;
    for (std::size_t j = b + 1; j < FDebuts.size(); ++j) ++FDebuts[j];
    if (B.size() <= TailleBloc) return;
    // The block splits in two halves; the second is the spare block.
    const std::size_t Moitie = B.size() / 2;
    FReserve.assign(B.begin() + static_cast<std::ptrdiff_t>(Moitie), B.end());
    B.resize(Moitie);
    FBlocs.insert(FBlocs.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(FReserve));
    FDebuts.insert(FDebuts.begin() + static_cast<std::ptrdiff_t>(b + 1), FDebuts[b] + static_cast<uint32_t>(Moitie));
    FReserve = std::vector<uint32_t>();
  }

  // Removes the number at the 0-based Rang. REQUIRES: Rang < Taille().
  void Retirer(uint32_t Rang) noexcept {
    std::size_t b = Bloc(Rang);
    std::vector<uint32_t>& B = FBlocs[b];
    B.erase(B.begin() + (Rang - FDebuts[b]));
    --FTaille;
    for (std::size_t j = b + 1; j < FDebuts.size(); ++j) --FDebuts[j];
    // A small block joins a neighbour when both fit in half a block, so that blocks stay few.
    if (b + 1 < FBlocs.size() && B.size() + FBlocs[b + 1].size() <= TailleBloc / 2) {
      Fusionner(b);
    } else if (b > 0 && FBlocs[b - 1].size() + B.size() <= TailleBloc / 2) {
      Fusionner(b - 1);
    } else if (B.empty()) {
      Enlever(b);
    }
  }

  // Moves the number at the 0-based rank De to the 0-based rank Vers of the sequence without it.
  void Deplacer(uint32_t De, uint32_t Vers) noexcept {
    const uint32_t Numero = (*this)[De];
    Retirer(De);
    Inserer(Vers, Numero);
  }

 private:
  // The block holding Rang. The last block found is tried first, then the next one, since ranks are
  // mostly visited in order.
  std::size_t Bloc(uint32_t Rang) const {
    const std::size_t n = FBlocs.size();
    for (std::size_t b : {FDernier, FDernier + 1})
      if (b < n && FDebuts[b] <= Rang && Rang - FDebuts[b] < FBlocs[b].size()) return FDernier = b;
    const auto It = std::upper_bound(FDebuts.begin(), FDebuts.end(), Rang);
    return FDernier = static_cast<std::size_t>(It - FDebuts.begin()) - 1;
  }

  // Block b + 1 is appended to block b (which has room: both fit in half a block) and goes.
  void Fusionner(std::size_t b) noexcept {
    std::vector<uint32_t>& Suivant = FBlocs[b + 1];
    FBlocs[b].insert(FBlocs[b].end(), Suivant.begin(), Suivant.end());
    Suivant.clear();
    Enlever(b + 1);
    if (FBlocs[b].empty()) Enlever(b);
  }

  // Removes the empty block b; its storage becomes the spare block when it is the larger.
  void Enlever(std::size_t b) noexcept {
    if (FBlocs[b].capacity() > FReserve.capacity()) FReserve.swap(FBlocs[b]);
    FBlocs.erase(FBlocs.begin() + static_cast<std::ptrdiff_t>(b));
    FDebuts.erase(FDebuts.begin() + static_cast<std::ptrdiff_t>(b));
    FDernier = 0;
  }

  std::vector<std::vector<uint32_t>> FBlocs;  // never an empty block
  std::vector<uint32_t> FDebuts;              // rank of each block's first number
  std::vector<uint32_t> FReserve;             // the spare block, capacity TailleBloc + 1 once prepared
  uint32_t FTaille = 0;
  mutable std::size_t FDernier = 0;
};

struct TIndex {
  std::vector<TColonne> Colonnes;
  uint32_t DernierePosition = 0;  // the position last taken in this index, 0 = none
  TSuiteNumeros Numeros;          // the live records' numbers in index order
  bool Unique = false;
  // On a unique index, where the key check of the record being added found its place without meeting
  // an equal key (the place Placer would search for), 0 = to be searched.
  uint32_t PlaceAjout = 0;
};

struct TPage {
  uint32_t NombreVivants = 0;
  std::unique_ptr<uint8_t[]> Donnees;
};

// The bookkeeping, placed in the same block just before the record buffer.
struct TEntete {
  int32_t TaillePage = 0;
  int32_t Maximum = -1;  // -1 = unlimited
  uint32_t NombreEnregistrements = 0;
  uint32_t EnregistrementCourant = 0;
  int32_t TailleEnregistrement = 0;
  uint32_t EnregistrementsParPage = 0;
  uint32_t PositionCourante = 0;
  int32_t IndexCourant = -1;
  uint8_t* Tampon = nullptr;
  uint8_t* StockageCourant = nullptr;
  std::vector<TIndex> Index;  // 0..n
  TypeDomaine Libres;         // free numbers below the highest live number, ascending
  uint32_t Capacite = 0;      // pages × records per page
  std::vector<TPage> Pages;
  std::vector<uint32_t> Pile;  // record numbers saved by XiEmpiler
};

constexpr std::size_t Alignement = alignof(std::max_align_t);
constexpr std::size_t TailleEntete = (sizeof(TEntete) + Alignement - 1) / Alignement * Alignement;
static_assert(alignof(TEntete) <= Alignement);

[[noreturn]] void MemoireInsuffisante() { throw EOutOfMemory("Mémoire insuffisante"); }

TEntete& Entete(uint8_t* Table) { return *std::launder(reinterpret_cast<TEntete*>(Table - TailleEntete)); }

bool Refuser() {
  XiStatut = XI_ARGUMENT_INVALIDE;
  return false;
}

bool IndexValide(const TEntete& E, int32_t NumIndex) {
  return NumIndex >= 0 && static_cast<std::size_t>(NumIndex) < E.Index.size();
}

std::size_t Taille(const TEntete& E) { return static_cast<std::size_t>(E.TailleEnregistrement); }

uint8_t* Place(const TEntete& E, uint32_t Numero) {
  const uint32_t Rang = Numero - 1;
  // Most tables hold in their first page: the key searches reach their records without a division.
  if (Rang < E.EnregistrementsParPage) return E.Pages[0].Donnees.get() + static_cast<std::size_t>(Rang) * Taille(E);
  return E.Pages[Rang / E.EnregistrementsParPage].Donnees.get() +
         static_cast<std::size_t>(Rang % E.EnregistrementsParPage) * Taille(E);
}

TPage& PageDe(TEntete& E, uint32_t Numero) { return E.Pages[(Numero - 1) / E.EnregistrementsParPage]; }

uint32_t PlusHautVivant(const TEntete& E) { return E.NombreEnregistrements + static_cast<uint32_t>(E.Libres.Nombre); }

bool EstVivant(const TEntete& E, uint32_t Numero) {
  return Numero >= 1 && Numero <= PlusHautVivant(E) && !EstDansDomaine(E.Libres, Numero);
}

// The key order of two record images on an index; a column never defined counts as equal.
int32_t ComparerCles(const TIndex& I, const uint8_t* A, const uint8_t* B) {
  for (const TColonne& C : I.Colonnes) {
    if (!C.Comparateur) continue;
    const int32_t Resultat = C.Comparateur(A + C.Decalage, B + C.Decalage, C.Taille);
    if (Resultat != 0) return Resultat;
  }
  return 0;
}

// The key search: where the key of the record image K stands or belongs in index NumIndex, among
// equal keys at the place of record number R (0: before every equal key). Returns 1..count + 1.
// EgaliteVue, when given, tells whether a key compared equal to K: if none did, R played no part.
uint32_t RechercherCle(TEntete& E, int32_t NumIndex, const uint8_t* K, uint32_t R, bool Exact, bool ToutIntervalle,
                       bool* EgaliteVue = nullptr) {
  TIndex& I = E.Index[NumIndex];
  const uint32_t N = E.NombreEnregistrements;
  const uint32_t L = I.DernierePosition;
  if (Exact && L >= 1 && L <= N && I.Numeros[L - 1] == R) return L;

  uint32_t Bas = 0, Haut = N + 1;
  const bool Retreci = NumIndex == 0 && !ToutIntervalle;
  if (Retreci) {
    // Record R stands at R minus the free numbers below it.
    const uint32_t Libres = static_cast<uint32_t>(E.Libres.Nombre);
    Bas = Libres < R ? R - Libres - 1 : 0;
    Haut = R <= N ? R : N + 1;
  }
  bool Memoriser = Retreci;
  while (Bas + 1 < Haut) {
    const uint32_t Milieu = Bas + (Haut - Bas) / 2;
    const uint32_t Numero = I.Numeros[Milieu - 1];
    if (Exact && Numero == R) {
      Haut = Milieu;
      Memoriser = true;
      break;
    }
    const int32_t Resultat = ComparerCles(I, Place(E, Numero), K);
    if (Resultat == 1) {
      Haut = Milieu;
    } else if (Resultat == 0) {
      if (Numero >= R)
        Haut = Milieu;
      else
        Bas = Milieu;
      Memoriser = true;
      if (EgaliteVue) *EgaliteVue = true;
    } else {
      Bas = Milieu;  // -1, or any other answer: sorts before
    }
  }
  if (Memoriser) I.DernierePosition = Haut;
  return Haut;
}

// The position of live record R in an index (0 only if it is missing, which the operations never
// allow). A comparator that contradicts itself can hide a record from the binary search; the record
// is then found by its number, so that a deletion or a move never touches another record's slot.
uint32_t PositionExacte(TEntete& E, int32_t NumIndex, const uint8_t* K, uint32_t R, bool ToutIntervalle) {
  TIndex& I = E.Index[NumIndex];
  const uint32_t N = E.NombreEnregistrements;
  const uint32_t Position = RechercherCle(E, NumIndex, K, R, true, ToutIntervalle);
  if (Position >= 1 && Position <= N && I.Numeros[Position - 1] == R) return Position;
  for (uint32_t p = 1; p <= N; ++p)
    if (I.Numeros[p - 1] == R) {
      I.DernierePosition = p;
      return p;
    }
  return 0;
}

// Going to a record: the status compares the buffer's present content with the record on the current
// index before the record is copied into the buffer.
bool Aller(TEntete& E, uint32_t Numero) {
  E.EnregistrementCourant = Numero;
  if (EstVivant(E, Numero)) {
    uint8_t* Stockage = Place(E, Numero);
    E.StockageCourant = Stockage;
    XiStatut = E.IndexCourant < 0 || ComparerCles(E.Index[E.IndexCourant], E.Tampon, Stockage) == 0 ? 1 : 2;
    std::memcpy(E.Tampon, Stockage, Taille(E));
    return true;
  }
  E.StockageCourant = nullptr;
  E.EnregistrementCourant = 0;
  XiStatut = 0;
  std::memset(E.Tampon, 0, Taille(E));
  return false;
}

bool Positionner(TEntete& E, int32_t NumIndex, uint32_t Position) {
  TIndex& I = E.Index[NumIndex];
  E.IndexCourant = NumIndex;
  if (Position >= 1 && Position <= E.NombreEnregistrements) {
    E.PositionCourante = Position;
    I.DernierePosition = Position;
    return Aller(E, I.Numeros[Position - 1]);
  }
  E.PositionCourante = 0;
  I.DernierePosition = 0;
  return Aller(E, 0);
}

uint32_t Rang(TEntete& E, int32_t NumIndex) {
  if (NumIndex == E.IndexCourant) return E.PositionCourante;
  E.PositionCourante =
      E.StockageCourant ? PositionExacte(E, NumIndex, E.StockageCourant, E.EnregistrementCourant, false) : 0;
  E.IndexCourant = NumIndex;
  return E.PositionCourante;
}

// Whether a unique index already holds the buffer's key for a record other than Numero; sets
// XiIndexEnConflit. Actuel: the stored image of live record Numero when it is being rewritten. A
// unique index on which its key stays the same held that key for it alone, so it is not searched.
// Otherwise Numero is being added, and each unique index keeps the place found for it (PlaceAjout).
bool Conflit(TEntete& E, uint32_t Numero, const uint8_t* Actuel = nullptr) {
  XiIndexEnConflit = 0;
  for (std::size_t k = 1; k < E.Index.size(); ++k) {
    TIndex& I = E.Index[k];
    if (!I.Unique) continue;
    if (Actuel && ComparerCles(I, Actuel, E.Tampon) == 0) continue;
    bool EgaliteVue = false;
    const uint32_t p = RechercherCle(E, static_cast<int32_t>(k), E.Tampon, 0, false, false, &EgaliteVue);
    // With no equal key met, the record number played no part in the search: Placer would find p.
    if (!Actuel && !EgaliteVue) I.PlaceAjout = p;
    if (p > E.NombreEnregistrements) continue;
    const uint32_t Autre = I.Numeros[p - 1];
    if (ComparerCles(I, Place(E, Autre), E.Tampon) == 0 && Autre != Numero) {
      XiIndexEnConflit = static_cast<int32_t>(k);
      return true;
    }
  }
  return false;
}

// One more page at the end. Leaves the table as it was when storage runs out.
void AjouterPage(TEntete& E) {
  try {
    const uint32_t Capacite = E.Capacite + E.EnregistrementsParPage;
    TPage Page;
    Page.Donnees = std::make_unique<uint8_t[]>(static_cast<std::size_t>(E.TaillePage));  // zero-filled
    E.Pages.reserve(E.Pages.size() + 1);
    E.Pages.push_back(std::move(Page));
    E.Capacite = Capacite;
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
}

void RetirerPagesVides(TEntete& E) {
  bool Retiree = false;
  while (!E.Pages.empty() && E.Pages.back().NombreVivants == 0) {
    E.Pages.pop_back();
    E.Capacite -= E.EnregistrementsParPage;
    Retiree = true;
  }
  if (Retiree) E.Pages.shrink_to_fit();
}

// What one insertion into every index may need, obtained before anything changes.
void PreparerIndex(TEntete& E) {
  try {
    for (TIndex& I : E.Index) I.Numeros.Preparer();
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
}

}  // namespace

void XiCreer(uint8_t*& Table, int32_t Maximum, int32_t TailleEnregistrement, int32_t NombreIndex) {
  Table = nullptr;
  if (TailleEnregistrement < 1 || TailleEnregistrement > TaillePageMaximale || Maximum < -1 || NombreIndex < 0) {
    Refuser();
    return;
  }
  const int32_t S = TailleEnregistrement + (TailleEnregistrement & 1);
  const int64_t N = Maximum > 0 ? Maximum : MaximumImplicite;
  const int64_t TaillePage = N * S < TaillePageMaximale ? N * S : TaillePageMaximale;

  void* Bloc = nullptr;
  try {
    Bloc = ::operator new(TailleEntete + static_cast<std::size_t>(S));
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
  TEntete* E = new (Bloc) TEntete();  // members made empty: nothing thrown yet
  TALaSortie Defaire([&] {
    E->~TEntete();
    ::operator delete(Bloc);
  });
  E->TaillePage = static_cast<int32_t>(TaillePage);
  E->Maximum = Maximum > 0 ? Maximum : -1;
  E->TailleEnregistrement = S;
  E->EnregistrementsParPage = static_cast<uint32_t>(TaillePage / S);
  E->Tampon = static_cast<uint8_t*>(Bloc) + TailleEntete;
  std::memset(E->Tampon, 0, static_cast<std::size_t>(S));
  try {
    InitialiserDomaine(E->Libres);
    E->Index.resize(static_cast<std::size_t>(NombreIndex) + 1);  // index 0: no column, not unique
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
  Defaire.Annuler();
  Table = E->Tampon;
  XiStatut = 0;
}

void XiDefinirIndex(uint8_t* Table, int32_t NumIndex, int32_t NombreColonnes, bool Unique) {
  if (!Table) {
    Refuser();
    return;
  }
  TEntete& E = Entete(Table);
  // Index 0 belongs to the table; an index declared once records exist would not list them.
  if (NumIndex < 1 || !IndexValide(E, NumIndex) || NombreColonnes < 0 || E.NombreEnregistrements > 0) {
    Refuser();
    return;
  }
  TIndex Index;
  try {
    Index.Colonnes.resize(static_cast<std::size_t>(NombreColonnes));
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
  Index.Unique = Unique;
  E.Index[NumIndex] = std::move(Index);
}

void XiDefinirColonne(uint8_t* Table, int32_t NumIndex, int32_t NumColonne, const uint8_t* AdresseChamp, int32_t Taille,
                      TComparateur Comparateur) {
  if (!Table) {
    Refuser();
    return;
  }
  TEntete& E = Entete(Table);
  if (NumIndex < 1 || !IndexValide(E, NumIndex) || E.NombreEnregistrements > 0) {
    Refuser();
    return;
  }
  TIndex& I = E.Index[NumIndex];
  const auto Debut = reinterpret_cast<uintptr_t>(Table);
  const auto Champ = reinterpret_cast<uintptr_t>(AdresseChamp);
  const auto Fin = static_cast<uintptr_t>(E.TailleEnregistrement);
  if (NumColonne < 1 || static_cast<std::size_t>(NumColonne) > I.Colonnes.size() || !Comparateur || Taille < 0 ||
      Champ < Debut || Champ - Debut > Fin || static_cast<uintptr_t>(Taille) > Fin - (Champ - Debut)) {
    Refuser();
    return;
  }
  I.Colonnes[NumColonne - 1] = TColonne{Comparateur, static_cast<int32_t>(Champ - Debut), Taille};
}

void XiLiberer(uint8_t* Table) {
  if (!Table) return;
  TEntete* E = &Entete(Table);
  E->~TEntete();
  ::operator delete(static_cast<void*>(reinterpret_cast<uint8_t*>(E)));
}

bool XiAller(uint8_t* Table, uint32_t Numero) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  E.IndexCourant = -1;
  return Aller(E, Numero);
}

bool XiPositionner(uint8_t* Table, int32_t NumIndex, uint32_t Position) {
  if (!Table || !IndexValide(Entete(Table), NumIndex)) return Refuser();
  return Positionner(Entete(Table), NumIndex, Position);
}

uint32_t XiChercher(uint8_t* Table, int32_t NumIndex) {
  if (!Table || !IndexValide(Entete(Table), NumIndex)) return Refuser();
  TEntete& E = Entete(Table);
  // On index 0, which has no key, the narrowed search for number 0 answers 0: nothing is current.
  const uint32_t Position = RechercherCle(E, NumIndex, E.Tampon, 0, false, false);
  Positionner(E, NumIndex, Position);
  return Position;
}

uint32_t XiRang(uint8_t* Table, int32_t NumIndex) {
  if (!Table || !IndexValide(Entete(Table), NumIndex)) return Refuser();
  return Rang(Entete(Table), NumIndex);
}

bool XiPremier(uint8_t* Table, int32_t NumIndex) { return XiPositionner(Table, NumIndex, 1); }

bool XiDernier(uint8_t* Table, int32_t NumIndex) {
  if (!Table) return Refuser();
  return XiPositionner(Table, NumIndex, Entete(Table).NombreEnregistrements);
}

bool XiSuivant(uint8_t* Table, int32_t NumIndex) {
  if (!Table || !IndexValide(Entete(Table), NumIndex)) return Refuser();
  TEntete& E = Entete(Table);
  return Positionner(E, NumIndex, Rang(E, NumIndex) + 1);
}

bool XiPrecedent(uint8_t* Table, int32_t NumIndex) {
  if (!Table || !IndexValide(Entete(Table), NumIndex)) return Refuser();
  TEntete& E = Entete(Table);
  const uint32_t Position = Rang(E, NumIndex);
  return Positionner(E, NumIndex, Position == 0 ? E.NombreEnregistrements : Position - 1);
}

namespace {

// Whether record Numero may be added: the table's maximum (status -1), then the unique keys (-2).
bool Admissible(TEntete& E, uint32_t Numero) {
  if (E.Maximum > 0 && E.NombreEnregistrements == static_cast<uint32_t>(E.Maximum)) {
    XiStatut = -1;
    return false;
  }
  // Places kept by an add that failed after its key check are not this record's.
  for (TIndex& I : E.Index) I.PlaceAjout = 0;
  if (Conflit(E, Numero)) {
    XiStatut = -2;
    return false;
  }
  return true;
}

// Stores the buffer as record Numero, its page there and the free numbers already settled, at Rang0
// (0-based) in index 0 and in key order in the others; it becomes current without a current index.
void Placer(TEntete& E, uint32_t Numero, uint32_t Rang0) {
  uint8_t* Stockage = Place(E, Numero);
  std::memcpy(Stockage, E.Tampon, Taille(E));
  E.StockageCourant = Stockage;
  ++PageDe(E, Numero).NombreVivants;
  E.Index[0].Numeros.Inserer(Rang0, Numero);
  for (std::size_t k = 1; k < E.Index.size(); ++k) {
    TIndex& I = E.Index[k];
    const uint32_t Position =
        I.PlaceAjout != 0 ? I.PlaceAjout : RechercherCle(E, static_cast<int32_t>(k), E.Tampon, Numero, false, false);
    I.PlaceAjout = 0;
    I.Numeros.Inserer(Position - 1, Numero);
  }
  E.NombreEnregistrements += 1;
  E.EnregistrementCourant = Numero;
  E.IndexCourant = -1;
  XiStatut = 1;
}

}  // namespace

bool XiAjouter(uint8_t* Table) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  const bool NumeroLibre = E.Libres.Nombre > 0;
  const uint32_t Numero = NumeroLibre ? E.Libres[1] : E.NombreEnregistrements + 1;
  if (!Admissible(E, Numero)) return false;
  PreparerIndex(E);
  // A free number is below the highest live one, so a page is needed only for count + 1.
  if (Numero > E.Capacite) AjouterPage(E);
  if (NumeroLibre) RetirerPositionDuDomaine(1, E.Libres);
  // Every number below the new one is live, so its place in index 0 is its number.
  Placer(E, Numero, Numero - 1);
  return true;
}

bool XiRetablir(uint8_t* Table, uint32_t Numero) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  if (Numero == 0 || EstVivant(E, Numero)) return Refuser();
  if (!Admissible(E, Numero)) return false;
  PreparerIndex(E);
  while (Numero > E.Capacite) AjouterPage(E);
  const uint32_t PlusHaut = PlusHautVivant(E);
  try {
    if (Numero > PlusHaut) {
      // Above the highest live number: the numbers between become free again.
      for (uint32_t Libre = PlusHaut + 1; Libre < Numero; ++Libre) AjouterAuDomaine(Libre, E.Libres);
    } else {
      RetirerDuDomaine(Numero, E.Libres);
    }
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
  // Its place in index 0: the live numbers below it, that is every number below it but the free ones.
  const uint32_t LibresAvant = static_cast<uint32_t>(PositionDansDomaine(Numero, E.Libres) - 1);
  Placer(E, Numero, Numero - 1 - LibresAvant);
  return true;
}

bool XiSupprimer(uint8_t* Table) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  const uint32_t Numero = E.EnregistrementCourant;
  if (!EstVivant(E, Numero)) {
    XiStatut = -3;
    return false;
  }
  const uint32_t N = E.NombreEnregistrements;
  if (Numero < PlusHautVivant(E)) {
    AjouterAuDomaine(Numero, E.Libres);  // the only step that may run out of storage: nothing changed yet
  } else {
    // Numbering at the top end restarts from the new highest live number.
    const uint32_t NouveauPlusHaut = N >= 2 ? E.Index[0].Numeros[N - 2] : 0;
    while (E.Libres.Nombre > 0 && E.Libres[E.Libres.Nombre] > NouveauPlusHaut)
      RetirerPositionDuDomaine(E.Libres.Nombre, E.Libres);
  }

  uint8_t* Stockage = Place(E, Numero);
  std::memcpy(E.Tampon, Stockage, Taille(E));  // the searches below use the record's exact key
  for (std::size_t k = 0; k < E.Index.size(); ++k) {
    // Whole range: the free numbers have already changed, so index 0's narrowing would not hold.
    const uint32_t p = PositionExacte(E, static_cast<int32_t>(k), E.Tampon, Numero, true);
    if (p != 0) E.Index[k].Numeros.Retirer(p - 1);
  }
  E.NombreEnregistrements = N - 1;
  std::memset(Stockage, 0, Taille(E));
  --PageDe(E, Numero).NombreVivants;
  RetirerPagesVides(E);

  E.EnregistrementCourant = 0;
  E.StockageCourant = nullptr;
  std::memset(E.Tampon, 0, Taille(E));
  XiStatut = 0;
  return true;
}

bool XiModifier(uint8_t* Table) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  const uint32_t Numero = E.EnregistrementCourant;
  if (!EstVivant(E, Numero)) {
    XiStatut = -4;
    return false;
  }
  if (Conflit(E, Numero, Place(E, Numero))) {
    XiStatut = -5;
    return false;
  }
  PreparerIndex(E);
  uint8_t* Stockage = Place(E, Numero);
  for (std::size_t k = 1; k < E.Index.size(); ++k) {
    TIndex& I = E.Index[k];
    if (ComparerCles(I, Stockage, E.Tampon) == 0) continue;
    const int32_t NumIndex = static_cast<int32_t>(k);
    const uint32_t Ancienne = PositionExacte(E, NumIndex, Stockage, Numero, false);
    if (Ancienne == 0) continue;
    // Nouvelle counts the record's old place: above it, the record lands one place lower.
    const uint32_t Nouvelle = RechercherCle(E, NumIndex, E.Tampon, Numero, false, false);
    I.Numeros.Deplacer(Ancienne - 1, (Nouvelle > Ancienne ? Nouvelle - 1 : Nouvelle) - 1);
  }
  std::memcpy(Stockage, E.Tampon, Taille(E));
  E.StockageCourant = Stockage;
  E.IndexCourant = -1;
  XiStatut = 0;
  return true;
}

uint32_t XiNumeroCourant(uint8_t* Table) {
  if (!Table) return Refuser();
  return Entete(Table).EnregistrementCourant;
}

uint32_t XiNombre(uint8_t* Table) { return Table ? Entete(Table).NombreEnregistrements : 0; }

void XiEmpiler(uint8_t* Table) {
  if (!Table) return;
  TEntete& E = Entete(Table);
  try {
    E.Pile.push_back(E.EnregistrementCourant);
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
}

bool XiDepiler(uint8_t* Table) {
  if (!Table) return false;
  TEntete& E = Entete(Table);
  if (E.Pile.empty()) return false;
  const uint32_t Numero = E.Pile.back();
  E.Pile.pop_back();
  E.IndexCourant = -1;
  return Aller(E, Numero);
}

}  // namespace kz
