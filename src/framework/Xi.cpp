#include "framework/Xi.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/Domaine.h"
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

struct TIndex {
  std::vector<TColonne> Colonnes;
  uint32_t DernierePosition = 0;   // the position last taken in this index, 0 = none
  std::vector<uint32_t> Numeros;   // one slot per record of capacity; the first count in index order
  bool Unique = false;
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
  std::vector<TIndex> Index;       // 0..n
  TypeDomaine Libres;              // free numbers below the highest live number, ascending
  uint32_t Capacite = 0;           // pages × records per page
  std::vector<TPage> Pages;
  std::vector<uint32_t> Pile;      // record numbers saved by XiEmpiler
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
  return E.Pages[Rang / E.EnregistrementsParPage].Donnees.get() +
         static_cast<std::size_t>(Rang % E.EnregistrementsParPage) * Taille(E);
}

TPage& PageDe(TEntete& E, uint32_t Numero) { return E.Pages[(Numero - 1) / E.EnregistrementsParPage]; }

uint32_t PlusHautVivant(const TEntete& E) {
  return E.NombreEnregistrements + static_cast<uint32_t>(E.Libres.Nombre);
}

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
uint32_t RechercherCle(TEntete& E, int32_t NumIndex, const uint8_t* K, uint32_t R, bool Exact, bool ToutIntervalle) {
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
// XiIndexEnConflit.
bool Conflit(TEntete& E, uint32_t Numero) {
  XiIndexEnConflit = 0;
  for (std::size_t k = 1; k < E.Index.size(); ++k) {
    const TIndex& I = E.Index[k];
    if (!I.Unique) continue;
    const uint32_t p = RechercherCle(E, static_cast<int32_t>(k), E.Tampon, 0, false, false);
    if (p > E.NombreEnregistrements) continue;
    const uint32_t Autre = I.Numeros[p - 1];
    if (ComparerCles(I, Place(E, Autre), E.Tampon) == 0 && Autre != Numero) {
      XiIndexEnConflit = static_cast<int32_t>(k);
      return true;
    }
  }
  return false;
}

// One more page at the end; every index's number array follows the capacity. Leaves the table as it
// was when storage runs out.
void AjouterPage(TEntete& E) {
  try {
    const uint32_t Capacite = E.Capacite + E.EnregistrementsParPage;
    TPage Page;
    Page.Donnees = std::make_unique<uint8_t[]>(static_cast<std::size_t>(E.TaillePage));  // zero-filled
    E.Pages.reserve(E.Pages.size() + 1);
    // Arrays grown beyond the capacity by a failure half-way are harmless: only the first count slots
    // are read, and the next resize sets their size again.
    for (TIndex& I : E.Index) I.Numeros.resize(Capacite);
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
  if (!Retiree) return;
  E.Pages.shrink_to_fit();
  for (TIndex& I : E.Index) {
    I.Numeros.resize(E.Capacite);
    I.Numeros.shrink_to_fit();
  }
}

void Inserer(TIndex& I, uint32_t Position, uint32_t Numero, uint32_t Nombre) {
  uint32_t* Numeros = I.Numeros.data();
  std::memmove(Numeros + Position, Numeros + Position - 1, (Nombre - (Position - 1)) * sizeof(uint32_t));
  Numeros[Position - 1] = Numero;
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
  auto Defaire = [&] {
    E->~TEntete();
    ::operator delete(Bloc);
  };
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
    Defaire();
    MemoireInsuffisante();
  } catch (...) {
    Defaire();
    throw;
  }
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
    Index.Numeros.resize(E.Capacite);
  } catch (const std::bad_alloc&) {
    MemoireInsuffisante();
  }
  Index.Unique = Unique;
  E.Index[NumIndex] = std::move(Index);
}

void XiDefinirColonne(uint8_t* Table, int32_t NumIndex, int32_t NumColonne, const uint8_t* AdresseChamp,
                      int32_t Taille, TComparateur Comparateur) {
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

bool XiAjouter(uint8_t* Table) {
  if (!Table) return Refuser();
  TEntete& E = Entete(Table);
  const bool NumeroLibre = E.Libres.Nombre > 0;
  const uint32_t Numero = NumeroLibre ? E.Libres[1] : E.NombreEnregistrements + 1;
  if (E.Maximum > 0 && E.NombreEnregistrements == static_cast<uint32_t>(E.Maximum)) {
    XiStatut = -1;
    return false;
  }
  if (Conflit(E, Numero)) {
    XiStatut = -2;
    return false;
  }
  // A free number is below the highest live one, so a page is needed only for count + 1.
  if (Numero > E.Capacite) AjouterPage(E);
  if (NumeroLibre) RetirerPositionDuDomaine(1, E.Libres);

  uint8_t* Stockage = Place(E, Numero);
  std::memcpy(Stockage, E.Tampon, Taille(E));
  E.StockageCourant = Stockage;
  ++PageDe(E, Numero).NombreVivants;

  const uint32_t N = E.NombreEnregistrements;
  // Every number below the new one is live, so its place in index 0 is its number.
  Inserer(E.Index[0], Numero, Numero, N);
  for (std::size_t k = 1; k < E.Index.size(); ++k)
    Inserer(E.Index[k], RechercherCle(E, static_cast<int32_t>(k), E.Tampon, Numero, false, false), Numero, N);

  E.NombreEnregistrements = N + 1;
  E.EnregistrementCourant = Numero;
  E.IndexCourant = -1;
  XiStatut = 1;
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
    if (p == 0) continue;
    uint32_t* Numeros = E.Index[k].Numeros.data();
    std::memmove(Numeros + p - 1, Numeros + p, (N - p) * sizeof(uint32_t));
    Numeros[N - 1] = 0;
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
  if (Conflit(E, Numero)) {
    XiStatut = -5;
    return false;
  }
  uint8_t* Stockage = Place(E, Numero);
  for (std::size_t k = 1; k < E.Index.size(); ++k) {
    TIndex& I = E.Index[k];
    if (ComparerCles(I, Stockage, E.Tampon) == 0) continue;
    const int32_t NumIndex = static_cast<int32_t>(k);
    const uint32_t Ancienne = PositionExacte(E, NumIndex, Stockage, Numero, false);
    if (Ancienne == 0) continue;
    const uint32_t Nouvelle = RechercherCle(E, NumIndex, E.Tampon, Numero, false, false);
    uint32_t* Numeros = I.Numeros.data();
    if (Nouvelle > Ancienne) {
      std::memmove(Numeros + Ancienne - 1, Numeros + Ancienne, (Nouvelle - 1 - Ancienne) * sizeof(uint32_t));
      Numeros[Nouvelle - 2] = Numero;
    } else {
      std::memmove(Numeros + Nouvelle, Numeros + Nouvelle - 1, (Ancienne - Nouvelle) * sizeof(uint32_t));
      Numeros[Nouvelle - 1] = Numero;
    }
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
