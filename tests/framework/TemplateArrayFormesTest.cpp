// The three storage shapes: their own rules, then every positional operation run at random against a
// plain model of slots, for numbers and for texts (which are not trivially copyable).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/ArrayOfCardinal.h"
#include "framework/Formatter.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {
namespace essai_formes {
namespace {

// Texts as elements: a type whose moves and copies must run, not be copied as bytes.
struct TMethodesTexte {
  using TElement = std::string;
  // Equal to the V{} that the model answers for an empty slot, as Comparer requires the two to
  // match.
  static std::string Vide() { return std::string(); }
  static void Copier(const std::string& Valeur, std::string& Copie, TObject*) { Copie = Valeur; }
  // Brings the result down to -1, 0 or 1 because compare may answer any int: cast straight to
  // int8_t, 256 would become 0 and two different texts would look equal.
  static int8_t Comparer(const std::string& A, const std::string& B, uintptr_t, int32_t) {
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  static std::string Tracer(const std::string& Valeur, bool, TCustomTraceur* Traceur) {
    return TracerBlocElement(Traceur, "TEXTE", [&](TCustomTraceur* T) { return T->EcrireValeur("Valeur", Valeur); });
  }
  // Ecrire and Lire must use the same format: ComparerRelu fails if the values differ or if bytes
  // remain after reading.
  static void Ecrire(const std::string& Valeur, IFormatter* Formatter, TClassRef) { Formatter->EcrireChaine(Valeur); }
  static std::string Lire(IFormatter* Formatter, TClassRef) {
    std::string Valeur;
    Formatter->LireChaine(Valeur);
    return Valeur;
  }
};

// Selects the rules of the model. Contigue and Paginee round their size up to whole pages; Fixe
// has exactly the size asked for and fills new slots with default values.
enum class TForme { Contigue, Paginee, Fixe };

// Slots as optional values; each operation follows the shape's rules in the plainest terms.
template <class V>
struct TModele {
  TForme Forme;
  int32_t Page;
  // When True, erasing a slot also cuts the storage back to the last filled slot.
  bool Dynamique;
  // An empty optional is an empty slot; an optional holding V{} is a filled slot with a default
  // value. The two read alike but count differently.
  std::vector<std::optional<V>> S;

  int32_t NombreTotal() const { return static_cast<int32_t>(S.size()); }
  int32_t Nombre() const {
    int32_t N = 0;
    for (const auto& Slot : S) N += Slot.has_value();
    return N;
  }
  // Indices outside the storage count as empty, so Lire can answer V{} for them without touching
  // the vector.
  bool Vide(int32_t i) const { return i < 0 || i >= NombreTotal() || !S[i]; }
  V Lire(int32_t i) const { return Vide(i) ? V{} : *S[i]; }
  // The answer -1 for no filled slot makes Tronquer ask for size 0.
  int32_t DernierRempli() const {
    for (int32_t i = NombreTotal() - 1; i >= 0; --i)
      if (S[i]) return i;
    return -1;
  }

  // Sets the number of slots, dropping those beyond N with their values. Zero or less empties the
  // storage in all three shapes.
  void Redimensionner(int32_t N) {
    if (Forme == TForme::Fixe) {
      if (N <= 0) {
        S.clear();
        return;
      }
      // Leaving early matters when there are holes: asking for the current size must not fill
      // them.
      if (N == NombreTotal()) return;
      S.resize(N);
      // Goes over the whole storage, not just the added slots, so a change of size also turns
      // older holes into filled default values.
      for (auto& Slot : S)
        if (!Slot) Slot = V{};
      return;
    }
    // Rounds up to whole pages: with pages of 32, N = 41 gives (41 + 31) / 32 = 2 pages, so 64
    // slots.
    const int32_t Arrondi = N <= 0 ? 0 : (N + Page - 1) / Page * Page;
    S.resize(Arrondi);
  }
  void Tronquer() { Redimensionner(DernierRempli() + 1); }

  // Finds the slot of the filled element of rank r, counting from 0. A negative rank or an empty
  // storage gives -1; a rank past the last gives -1 for Paginee and the total size for the others.
  int32_t IndiceDeRang(int32_t r) const {
    if (r < 0 || Nombre() == 0) return -1;
    if (r >= Nombre()) return Forme == TForme::Paginee ? -1 : NombreTotal();
    // Needs no bound, since r is below the number of filled slots. The rank goes down on filled
    // slots only: with slots 0 and 2 filled, rank 1 skips slot 1 and answers 2.
    for (int32_t i = 0;; ++i)
      if (S[i] && r-- == 0) return i;
  }
  // Counts the filled slots up to and including i, less one. An empty slot thus gets the rank of
  // the last filled slot before it, or -1 if there is none.
  int32_t RangDIndice(int32_t i) const {
    int32_t N = 0;
    for (int32_t j = 0; j <= i && j < NombreTotal(); ++j) N += S[j].has_value();
    return N - 1;
  }
  int32_t PremierLibre() const {
    for (int32_t i = 0; i < NombreTotal(); ++i)
      if (!S[i]) return i;
    return NombreTotal();
  }
  // Searches strictly after i, so -1 starts at slot 0. With no free slot left it answers the total
  // size, or i + 1 if that is larger: with no storage, 2 gives 3. For Paginee, an index beyond the
  // storage gives the first slot of its page: 9 with pages of 4 gives 8.
  int32_t LibreSuivant(int32_t i) const {
    if (Forme == TForme::Paginee && i >= NombreTotal()) return i / Page * Page;
    for (int32_t j = i + 1; j < NombreTotal(); ++j)
      if (!S[j]) return j;
    return std::max(i + 1, NombreTotal());
  }

  // Ignores a negative index and grows the storage for one past the end. For Fixe, that growth
  // also fills the slots in between.
  void Ecrire(const V& Valeur, int32_t i) {
    if (i < 0) return;
    if (i >= NombreTotal()) Redimensionner(i + 1);
    S[i] = Valeur;
  }
  void ViderIndice(int32_t i) {
    if (!Vide(i)) S[i].reset();
  }
  // Unlike ViderIndice, this may shorten the storage, so an index that was valid before the call
  // may lie outside it afterwards.
  void EffacerIndice(int32_t i) {
    ViderIndice(i);
    if (Dynamique) Tronquer();
  }
  void EffacerRang(int32_t r) {
    const int32_t s = IndiceDeRang(r);
    if (s >= 0) EffacerIndice(s);
  }

  // Removes a slot and shifts the later ones down. N counts from 1, so callers add one to their
  // slot index. The answer tells whether the slot held an element, not whether anything moved:
  // removing a hole answers False but still shifts.
  bool SupprimerIndice(int32_t N) {
    const int32_t s = N - 1;
    if (s < 0 || s >= NombreTotal()) return false;
    const int32_t D = IndiceDeRang(Nombre() - 1);
    // Nothing is filled at or after s, so there is nothing to remove or shift. This also covers an
    // empty storage, where D is -1.
    if (D < s) return false;
    const bool R = !Vide(s);
    if (D == s) {
      EffacerIndice(s);
    } else if (Forme == TForme::Paginee) {
      // Copies slot by slot, carrying holes along. Slot D stays filled until the loop is over, so
      // the trimming in EffacerIndice cannot cut off slots still to be read.
      for (int32_t j = s; j < D; ++j) {
        if (Vide(j + 1))
          EffacerIndice(j);
        else
          Ecrire(Lire(j + 1), j);
      }
      EffacerIndice(D);
    } else {
      S.erase(S.begin() + s);
      // An empty slot put back at D keeps the slots after D in place: a, b, c, empty with s = 0
      // becomes b, c, empty, empty. Tronquer then shortens the storage whatever Dynamique says.
      S.insert(S.begin() + D, std::nullopt);
      Tronquer();
    }
    return R;
  }
  bool InsererIndice(int32_t I) {
    if (I < 0 || I >= NombreTotal()) return false;
    if (Forme == TForme::Paginee) {
      const int32_t L = LibreSuivant(I - 1);
      for (int32_t j = L - 1; j >= I; --j) Ecrire(Lire(j), j + 1);
      return true;
    }
    const int32_t D = IndiceDeRang(Nombre() - 1);
    if (D < I) return true;
    if (Forme == TForme::Contigue) {
      if (D + 1 >= NombreTotal()) Redimensionner(D + 2);
      S.erase(S.begin() + D + 1);
    } else {
      // The size does not change here, so if the last slot is filled its value drops out.
      // InsererIndiceValeur adds a slot first for this reason.
      S.erase(S.begin() + std::min(D + 1, NombreTotal() - 1));
    }
    S.insert(S.begin() + I, std::nullopt);
    return true;
  }
  void InsererIndiceValeur(const V& Valeur, int32_t p) {
    // Adds room when the last slot is filled; on an empty storage both sides are -1, so it grows
    // too. For Fixe with 10, 11, 12 and 7 put at slot 1, the storage becomes 10, 11, 12, 0, then
    // the added 0 drops out and the result is 10, 7, 11, 12.
    if (IndiceDeRang(Nombre() - 1) == NombreTotal() - 1) Redimensionner(NombreTotal() + 1);
    InsererIndice(p);
    Ecrire(Valeur, p);
  }
  int32_t Ajouter(const V& Valeur) {
    const int32_t p = PremierLibre();
    // PremierLibre answers either a hole or the total size, and both count as empty. Holes are
    // thus filled first, and the storage grows only when it is full.
    if (Vide(p))
      Ecrire(Valeur, p);
    else
      InsererIndiceValeur(Valeur, p);
    return p;
  }
  void InsererRang(const V& Valeur, int32_t r) {
    // A rank past the last depends on the shape: Paginee gets -1 and fills the first free slot,
    // the others insert at the end of the storage. A Contigue array of 32 slots with 2 elements
    // thus grows when given rank 5.
    const int32_t s = IndiceDeRang(r);
    if (s < 0)
      Ajouter(Valeur);
    else
      InsererIndiceValeur(Valeur, s);
  }
  // Removes the first match in rank order and leaves later duplicates. The slot becomes a hole;
  // nothing shifts.
  bool Retirer(const V& Valeur) {
    for (int32_t r = 0; r < Nombre(); ++r) {
      if (Lire(IndiceDeRang(r)) == Valeur) {
        EffacerRang(r);
        return true;
      }
    }
    return false;
  }
  void Echanger(int32_t p1, int32_t p2) {
    // The value and state of p1 are kept before p1 changes. Emptiness is swapped too, so a hole
    // and an element trade places.
    const V V1 = Lire(p1);
    const bool Vide1 = Vide(p1);
    if (Vide(p2)) {
      ViderIndice(p1);
      if (Dynamique) Tronquer();
    } else {
      Ecrire(Lire(p2), p1);
    }
    if (Vide1) {
      ViderIndice(p2);
      if (Dynamique) Tronquer();
    } else {
      // The trimming above may have cut p2 off; Ecrire then grows the storage to hold it again.
      Ecrire(V1, p2);
    }
  }
  void Deplacer(int32_t Depuis, int32_t Vers) {
    if (Depuis == Vers) return;
    const V Valeur = Lire(Depuis);
    const bool EtaitVide = Vide(Depuis);
    SupprimerIndice(Depuis + 1);
    // The removal has moved the later slots down by one, so the target moves with them. Moving
    // slot 0 to 2 in a, b, c, d gives b, c, d, then an insertion at 1: b, a, c, d. The element
    // lands before the one that held slot 2.
    if (Vers > Depuis) --Vers;
    InsererIndiceValeur(Valeur, Vers);
    // A hole is moved as a default value and emptied again on arrival, so it does not end up
    // counted as an element.
    if (EtaitVide) EffacerIndice(Vers);
  }
  // Closes the holes from the last filled slot down. For a, empty, empty, b it removes slot 2,
  // then slot 1, leaving a, b. Going backwards, the slots that shift have already been visited.
  void Compacter() {
    int32_t I = IndiceDeRang(Nombre() - 1);
    while (I >= 0) {
      if (I < NombreTotal() && Vide(I)) {
        SupprimerIndice(I + 1);
        const int32_t D = IndiceDeRang(Nombre() - 1);
        I = D < I ? D : I - 1;
      } else {
        --I;
      }
    }
  }
};

// Compares every slot, rank and count with the model. A failed ASSERT leaves this function only,
// so callers that go on have to look for a fatal failure themselves.
template <class A, class V>
void Comparer(const A& T, const TModele<V>& M, const std::string& Etape) {
  SCOPED_TRACE(Etape);
  const int32_t NT = M.NombreTotal(), NE = M.Nombre();
  ASSERT_EQ(T.GetNombreTotalElements(), NT);
  ASSERT_EQ(T.GetNombreElements(), NE);
  // The model's answers, worked out in one pass over its slots.
  std::vector<int32_t> Remplis, LibreApres(NT + 1);
  // LibreApres[i + 1] is the first free slot after i, the offset leaving room for i = -1. It is
  // stored before slot i itself is looked at: for filled, empty, filled the table is 1, 1, 3, 3.
  int32_t Libre = NT;
  for (int32_t i = NT - 1; i >= -1; --i) {
    LibreApres[i + 1] = Libre;
    if (i >= 0 && !M.S[i]) Libre = i;
  }
  int32_t Compte = 0;
  // Goes one step past each end to check that indices outside the storage read as empty.
  for (int32_t i = -1; i <= NT; ++i) {
    ASSERT_EQ(T.IndiceVide(i), M.Vide(i)) << "slot " << i;
    ASSERT_EQ(T.GetElementIndice(i), M.Lire(i)) << "slot " << i;
    if (!M.Vide(i)) {
      Remplis.push_back(i);
      ++Compte;
    }
    ASSERT_EQ(T.RangDIndice(i), Compte - 1) << "slot " << i;
    // At i = NT the table has no entry left, so the question is not asked there.
    if (i < NT) {
      ASSERT_EQ(T.IndiceLibreSuivant(i), LibreApres[i + 1]) << "slot " << i;
    }
  }
  for (int32_t r = 0; r < NE; ++r) ASSERT_EQ(T.IndiceDeRang(r), Remplis[r]) << "rank " << r;
  ASSERT_EQ(T.IndiceDeRang(-1), -1);
  // The answer for a rank past the last differs between the shapes, so it comes from the model.
  ASSERT_EQ(T.IndiceDeRang(NE), M.IndiceDeRang(NE));
  ASSERT_EQ(T.PremierIndiceLibre(), LibreApres[0]);
}

// Writes T, reads it back into a blank instance of the same class and compares both with M.
template <class A, class V>
void ComparerRelu(A& T, const TModele<V>& M) {
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  T.Serialiser(F.get(), nullptr);
  // Reading has to start where writing did. The check for zero bytes left then shows that the
  // reader took exactly what was written.
  F->SetPosition(0);
  TPtr<A> Relu(new A());
  Relu->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(F->OctetsRestants(), 0);
  Comparer(*Relu, M, "relu");
}

// Applies the same 400 random operations to an array and to its model and compares them after each
// change. Arguments are drawn from the state of the model. A TailleFixe of -1 means creation by
// page size.
template <class A, class V>
void Essayer(TForme Forme, int32_t Page, bool Dynamique, int32_t TailleFixe, uint32_t Graine,
             std::function<V(uint32_t)> Valeur) {
  std::mt19937 Alea(Graine);
  auto Hasard = [&](int32_t Borne) {
    // An empty range gives 0 without a draw, which avoids a modulo by zero.
    return Borne <= 0 ? 0 : static_cast<int32_t>(Alea() % static_cast<uint32_t>(Borne));
  };
  TPtr<A> T;
  TModele<V> M{Forme, Page, Dynamique, {}};
  // Decided at compile time, since a class without this constructor could not compile the call
  // below.
  if constexpr (std::is_constructible_v<A, int32_t, bool, bool>) {
    if (TailleFixe >= 0) {
      T.reset(Create<A>(TailleFixe, false, false));
      // Follows what creation with a fixed size sets up: pages of 32 and no automatic trimming,
      // with each slot holding a default value.
      M.Page = 32;
      M.Dynamique = false;
      M.Redimensionner(TailleFixe);
    }
  }
  if (!T) T.reset(Create<A>(Page, Dynamique, false, false));
  Comparer(*T, M, "creation");

  for (int n = 0; n < 400; ++n) {
    const int32_t NT = M.NombreTotal(), NE = M.Nombre();
    // With just 12 different values, duplicates are common and Retirer often finds a match.
    const V X = Valeur(Alea() % 12);
    std::string Etape = std::to_string(n) + ": ";
    switch (Hasard(17)) {
      case 0:
      case 1: {
        Etape += "Ajouter";
        ASSERT_EQ(T->Ajouter(X), M.Ajouter(X)) << Etape;
        break;
      }
      case 2: {
        // Beyond the storage while it is small, so that it grows and shrinks without getting long.
        const int32_t i = Hasard(NT < 100 ? NT + 2 * Page : NT);
        Etape += "SetElementIndice " + std::to_string(i);
        T->SetElementIndice(X, i);
        M.Ecrire(X, i);
        break;
      }
      case 3:
        // Without an element there is no valid rank; the step is skipped, and so is its
        // comparison, as nothing has changed.
        if (NE == 0) continue;
        {
          const int32_t r = Hasard(NE);
          Etape += "SetElement " + std::to_string(r);
          T->SetElement(r, X);
          M.Ecrire(X, M.IndiceDeRang(r));
        }
        break;
      case 4:
        if (NT == 0) continue;
        {
          const int32_t i = Hasard(NT);
          Etape += "Effacer slot " + std::to_string(i);
          // The last argument tells how the position is read: True for a slot, False for a rank.
          T->Effacer(i, true);
          M.EffacerIndice(i);
        }
        break;
      case 5: {
        // Draws from 0 to NE, less one in one draw out of eight, so both -1 and the rank just past
        // the last are tried.
        const int32_t r = Hasard(NE + 1) - (Alea() % 8 == 0 ? 1 : 0);
        Etape += "Effacer rank " + std::to_string(r);
        T->Effacer(r, false);
        M.EffacerRang(r);
        break;
      }
      case 6: {
        // Runs from -1 to NT + 1, covering both sides of the storage, where Supprimer has to
        // answer False.
        const int32_t i = Hasard(NT + 3) - 1;
        Etape += "Supprimer slot " + std::to_string(i);
        ASSERT_EQ(T->Supprimer(i, true), M.SupprimerIndice(i + 1)) << Etape;
        break;
      }
      case 7: {
        const int32_t r = Hasard(NE + 3) - 1;
        Etape += "Supprimer rank " + std::to_string(r);
        const int32_t s = M.IndiceDeRang(r);
        // A rank past the last may translate to the total size, which SupprimerIndice refuses; a
        // negative slot is stopped before the call.
        ASSERT_EQ(T->Supprimer(r, false), s >= 0 && M.SupprimerIndice(s + 1)) << Etape;
        break;
      }
      case 8: {
        // May lie up to two slots beyond the end, where inserting comes down to growing and
        // writing.
        const int32_t i = Hasard(NT + 3);
        Etape += "Inserer slot " + std::to_string(i);
        T->Inserer(X, i, true);
        M.InsererIndiceValeur(X, i);
        break;
      }
      case 9: {
        const int32_t r = Hasard(NE + 3);
        Etape += "Inserer rank " + std::to_string(r);
        T->Inserer(X, r, false);
        M.InsererRang(X, r);
        break;
      }
      case 10:
        if (NT == 0) continue;
        {
          const int32_t a = Hasard(NT), b = Hasard(NT);
          Etape += "Echanger slots " + std::to_string(a) + " " + std::to_string(b);
          T->Echanger(a, b, true);
          M.Echanger(a, b);
        }
        break;
      case 11:
        if (NE == 0) continue;
        {
          const int32_t a = Hasard(NE), b = Hasard(NE);
          Etape += "Echanger ranks " + std::to_string(a) + " " + std::to_string(b);
          T->Echanger(a, b, false);
          // Both ranks are turned into slots before the model changes anything, as a swap can
          // alter which slot a rank stands for.
          M.Echanger(M.IndiceDeRang(a), M.IndiceDeRang(b));
        }
        break;
      case 12:
        if (NT == 0) continue;
        {
          const int32_t a = Hasard(NT), b = Hasard(NT);
          Etape += "Deplacer slots " + std::to_string(a) + " " + std::to_string(b);
          T->Deplacer(a, b, true);
          M.Deplacer(a, b);
        }
        break;
      case 13:
        if (NE == 0) continue;
        {
          const int32_t a = Hasard(NE), b = Hasard(NE);
          Etape += "Deplacer ranks " + std::to_string(a) + " " + std::to_string(b);
          T->Deplacer(a, b, false);
          if (a != b) M.Deplacer(M.IndiceDeRang(a), M.IndiceDeRang(b));
        }
        break;
      case 14:
        Etape += "Compacter";
        T->Compacter();
        M.Compacter();
        break;
      case 15:
        Etape += "Retirer";
        ASSERT_EQ(T->Retirer(X), M.Retirer(X)) << Etape;
        break;
      case 16:
        // Carried out once in ten draws, so about once in 170 steps; more often, the arrays would
        // rarely fill up.
        if (Alea() % 10 != 0) continue;
        Etape += "Vider";
        T->Vider();
        // Fixe keeps its size: filled slots go back to the default value and holes stay holes. The
        // other shapes lose their whole storage.
        if (Forme == TForme::Fixe) {
          for (auto& Slot : M.S)
            if (Slot) Slot = V{};
        } else
          M.S.clear();
        break;
    }
    Comparer(*T, M, Etape);
    // After a first difference the two no longer hold the same state, so later steps would only
    // report its consequences.
    if (::testing::Test::HasFatalFailure()) return;
  }
  ComparerRelu(*T, M);
}

std::string Texte(uint32_t n) {
  // Long enough that some texts live on the heap.
  return n % 3 == 0 ? "texte " + std::to_string(n) : std::string(40, static_cast<char>('a' + n));
}
// The value 0 for n = 0 is also what an empty slot reads as, so the comparison has to tell a
// stored 0 from a hole.
uint32_t Nombre(uint32_t n) { return n * 7; }

TEST(TableauFormes, RandomOperationsAgainstAModel) {
  uint32_t Graine = 1;
  // Pages of 1 make every move between neighbouring slots cross a page; the larger sizes also
  // exercise moves within a page.
  for (int32_t Page : {1, 3, 8, 32}) {
    for (bool Dynamique : {false, true}) {
      SCOPED_TRACE("page " + std::to_string(Page) + (Dynamique ? " dynamic" : ""));
      Essayer<TArrayOfCardinal, uint32_t>(TForme::Contigue, Page, Dynamique, -1, ++Graine, Nombre);
      Essayer<TPagedArrayOfCardinal, uint32_t>(TForme::Paginee, Page, Dynamique, -1, ++Graine, Nombre);
      Essayer<TFixedArrayOfCardinal, uint32_t>(TForme::Fixe, Page, Dynamique, -1, ++Graine, Nombre);
      Essayer<TArrayClass<TMethodesTexte>, std::string>(TForme::Contigue, Page, Dynamique, -1, ++Graine, Texte);
      Essayer<TPagedArrayClass<TMethodesTexte>, std::string>(TForme::Paginee, Page, Dynamique, -1, ++Graine, Texte);
      Essayer<TFixedArrayClass<TMethodesTexte>, std::string>(TForme::Fixe, Page, Dynamique, -1, ++Graine, Texte);
    }
  }
  // Covers an empty array, sizes below one page of 32 and a size above it.
  for (int32_t Taille : {0, 1, 5, 40}) {
    SCOPED_TRACE("CreateFixe " + std::to_string(Taille));
    Essayer<TFixedArrayOfCardinal, uint32_t>(TForme::Fixe, 32, false, Taille, ++Graine, Nombre);
    Essayer<TFixedArrayClass<TMethodesTexte>, std::string>(TForme::Fixe, 32, false, Taille, ++Graine, Texte);
  }
}

// --- The shapes' own rules

TEST(TableauContigu, WritingBeyondTheStorageGrowsByWholePages) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, false, false, false));
  T->SetElementIndice(1, 40);
  // Slot 40 needs 41 slots, which rounds up to two pages of 32.
  EXPECT_EQ(T->GetNombreTotalElements(), 64);
  EXPECT_EQ(T->GetNombreElements(), 1);
  EXPECT_EQ(T->IndiceDeRang(0), 40);
  T->SetElementIndice(2, 0);
  T->SetElementIndice(3, 0);
  // Slot 0 was written twice but counts once, next to slot 40.
  EXPECT_EQ(T->GetNombreElements(), 2);
  EXPECT_EQ(T->IndiceDeRang(5), 64);
}

TEST(TableauContigu, DeletingWithShiftMovesTheLaterSlotsAndTheirBits) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, false, false, false));
  for (uint32_t V : {10u, 11u, 12u, 13u}) T->Ajouter(V);
  EXPECT_TRUE(T->Supprimer(1, true));
  EXPECT_EQ(T->GetElementIndice(0), 10u);
  EXPECT_EQ(T->GetElementIndice(1), 12u);
  EXPECT_EQ(T->GetElementIndice(2), 13u);
  EXPECT_TRUE(T->IndiceVide(3));
  EXPECT_EQ(T->GetNombreElements(), 3);

  TPtr<TArrayOfCardinal> U(Create<TArrayOfCardinal>(32, false, false, false));
  U->SetElementIndice(10, 0);
  U->SetElementIndice(12, 2);
  // Slot 1 was a hole, so the answer is False, yet the 12 still moves from slot 2 to slot 1.
  EXPECT_FALSE(U->Supprimer(1, true));
  EXPECT_FALSE(U->IndiceVide(0));
  EXPECT_FALSE(U->IndiceVide(1));
  EXPECT_EQ(U->GetElementIndice(1), 12u);
  EXPECT_EQ(U->GetNombreElements(), 2);
}

TEST(TableauContigu, IndiceLibreSuivant) {
  TPtr<TArrayOfCardinal> T(Create<TArrayOfCardinal>(32, false, false, false));
  for (int32_t i = 1; i < 32; ++i) T->SetElementIndice(1, i);
  // Only slot 0 is free and the search starts after it, so the answer is the end of the storage.
  EXPECT_EQ(T->IndiceLibreSuivant(0), 32);
  EXPECT_EQ(T->IndiceLibreSuivant(-1), 0);
  EXPECT_EQ(T->PremierIndiceLibre(), 0);
  TPtr<TArrayOfCardinal> Vide(Create<TArrayOfCardinal>(32, false, false, false));
  EXPECT_EQ(Vide->IndiceLibreSuivant(2), 3);
  EXPECT_EQ(Vide->PremierIndiceLibre(), 0);
}

TEST(TableauPagine, PagesAreCountedAndWalked) {
  TPtr<TPagedArrayOfCardinal> T(Create<TPagedArrayOfCardinal>(4, true, false, false));
  T->SetElementIndice(1, 1);
  T->SetElementIndice(2, 6);
  EXPECT_EQ(T->GetNombreTotalElements(), 8);
  EXPECT_EQ(T->NombrePages(), 2);
  EXPECT_EQ(T->RangDIndice(6), 1);
  EXPECT_EQ(T->IndiceDeRang(1), 6);
  EXPECT_EQ(T->IndiceDeRang(5), -1);
  EXPECT_EQ(T->PremierIndiceLibre(), 0);
  T->Effacer(6, true);
  // The last filled slot is now 1, so the dynamic array gives back its second page.
  EXPECT_EQ(T->NombrePages(), 1);
}

TEST(TableauPagine, APageWithoutStorageCountsAsFree) {
  TPtr<TPagedArrayOfCardinal> T(Create<TPagedArrayOfCardinal>(4, false, false, false));
  T->SetElementIndice(1, 0);
  T->SetElementIndice(2, 4);
  T->Effacer(0, true);  // the first page frees its storage
  EXPECT_EQ(T->Page(0).GetNombreTotalElements(), 0);
  // The array is not dynamic, so the first page still counts although it holds no storage;
  // otherwise slot 4 would change its index.
  EXPECT_EQ(T->NombrePages(), 2);
  EXPECT_EQ(T->IndiceLibreSuivant(1), 2);
  EXPECT_TRUE(T->InsererIndice(2));
  // Slot 2 was already free, so nothing had to shift and the 2 stays in slot 4.
  EXPECT_EQ(T->GetElementIndice(4), 2u);
  EXPECT_TRUE(T->IndiceVide(5));
}

TEST(TableauPagine, InsertingAtSlotZeroWithOneSlotPerPageMovesTheElements) {
  TPtr<TPagedArrayOfCardinal> T(Create<TPagedArrayOfCardinal>(1, false, false, false));
  T->Ajouter(1);
  T->Ajouter(2);
  // The storage is full, so both elements move up one page each, the last one first.
  T->Inserer(3, 0, true);
  EXPECT_EQ(T->GetNombreElements(), 3);
  EXPECT_EQ(T->GetElementIndice(0), 3u);
  EXPECT_EQ(T->GetElementIndice(1), 1u);
  EXPECT_EQ(T->GetElementIndice(2), 2u);
}

TEST(TableauFixe, CreateFixeFillsEverySlot) {
  TPtr<TFixedArrayOfCardinal> T(Create<TFixedArrayOfCardinal>(3, false, false));
  EXPECT_EQ(T->GetNombreTotalElements(), 3);
  EXPECT_EQ(T->GetNombreElements(), 3);
  EXPECT_EQ(T->GetNombreMaxElements(), 3);
  EXPECT_EQ(T->ElementsParPage(), 32);
  EXPECT_FALSE(T->Dynamique());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(T->GetElementIndice(i), 0u);
  T->SetElementIndice(9, 1);
  T->Vider();  // not owning: the size stays, every slot reset
  EXPECT_EQ(T->GetNombreTotalElements(), 3);
  EXPECT_EQ(T->GetNombreElements(), 3);
  EXPECT_EQ(T->GetElementIndice(1), 0u);
  T->SetElementIndice(5, 5);
  // Writing to slot 5 gives exactly 6 slots, not a full page, and slots 3 and 4 count as filled
  // with default values.
  EXPECT_EQ(T->GetNombreTotalElements(), 6);
  EXPECT_EQ(T->GetNombreElements(), 6);
}

TEST(TableauFixe, InsererGrowsByOneSlotAndDeletionShrinksByOne) {
  TPtr<TFixedArrayOfCardinal> T(Create<TFixedArrayOfCardinal>(3, false, false));
  for (int32_t i = 0; i < 3; ++i) T->SetElementIndice(10 + i, i);
  T->Inserer(7, 1, true);
  EXPECT_EQ(T->GetNombreTotalElements(), 4);
  EXPECT_EQ(T->GetNombreElements(), 4);
  const uint32_t Attendu[] = {10, 7, 11, 12};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(T->GetElementIndice(i), Attendu[i]);
  EXPECT_TRUE(T->Supprimer(0, true));
  EXPECT_EQ(T->GetNombreTotalElements(), 3);
  EXPECT_EQ(T->GetNombreElements(), 3);
  EXPECT_EQ(T->GetElementIndice(0), 7u);
  // Setting the size to 0 empties it altogether.
  T->SetNombreTotalElements(0);
  EXPECT_EQ(T->GetNombreElements(), 0);
  // With no storage left, a rank gives -1 here, not the total size.
  EXPECT_EQ(T->IndiceDeRang(0), -1);
}

}  // namespace
}  // namespace essai_formes
}  // namespace kz
