/*
 * Keeps unsigned values in a vector whose size is the capacity: the first FNombreElements slots
 * are in use and the rest are spare. Ajouter, Retirer and Position search by halving, so they rely
 * on ascending order, which InsererA does not check. Ajouter and Retirer find the position, then
 * leave the shifting and the page-wise growth or shrinkage to InsererA and SupprimerA. Positions
 * are 1-based, so position p lives in slot p - 1.
 */
#include "database/TableauIndices.h"

#include <algorithm>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTableauIndices)

TTableauIndices::TTableauIndices(int32_t TaillePage) : FTaillePage(std::max(TaillePage, 1)) {}

// The copy keeps its own page size of 16 but takes over Source's capacity: copied from a full
// array of capacity 64, it grows next to 80.
TTableauIndices* TTableauIndices::CreateCopie(const TTableauIndices* Source) {
  auto* Copie = Create<TTableauIndices>(16);
  if (Source) Copie->Assigner(Source);
  return Copie;
}

// Swapping with a temporary gives the memory back, which clear() would not have to do.
void TTableauIndices::Vider() {
  std::vector<uint32_t>().swap(FValeurs);
  FNombreElements = 0;
}

// Adds at least one page, then more until Capacite fits: with pages of 16, a capacity of 16 asked
// for 17 becomes 32. The minimum step of 1 keeps the loop finite for a blank instance, whose page
// size is 0.
void TTableauIndices::Agrandir(int32_t Capacite) {
  const int32_t Page = std::max(FTaillePage, 1);
  int64_t Nouvelle = static_cast<int64_t>(FValeurs.size());
  do Nouvelle += Page;
  while (Nouvelle < Capacite);
  FValeurs.resize(static_cast<size_t>(Nouvelle), 0);
}

// Bas and Haut start just outside the used positions and close in on V. With 3, 7, 9, searching 8
// tests position 2, then 3, and returns 3, where 8 belongs; searching 10 returns 4, one past the
// end, so callers compare with the count before reading.
int32_t TTableauIndices::Place(uint32_t V) const {
  int32_t Bas = 0, Haut = FNombreElements + 1;
  while (Bas + 1 < Haut) {
    const int32_t Milieu = (Bas + Haut) / 2;
    const uint32_t M = Valeur(Milieu);
    if (V <= M) Haut = Milieu;
    // Not an else: on equality both bounds land on Milieu, which ends the loop at the match.
    if (M <= V) Bas = Milieu;
  }
  return Haut;
}

int32_t TTableauIndices::Position(uint32_t V) const {
  const int32_t P = Place(V);
  return P <= FNombreElements && Valeur(P) == V ? P : 0;
}

bool TTableauIndices::Ajouter(uint32_t V) {
  const int32_t P = Place(V);
  if (P <= FNombreElements && Valeur(P) == V) return false;
  return InsererA(V, P);
}

bool TTableauIndices::Retirer(uint32_t V) {
  const int32_t P = Position(V);
  if (P == 0) return false;
  SupprimerA(P);
  return true;
}

bool TTableauIndices::InsererA(uint32_t V, int32_t Position) {
  // Positions run from 1 to count + 1: anything else would leave a hole in the order.
  if (Position < 1 || Position > FNombreElements + 1) return false;
  if (FNombreElements >= NombreMaxElements() || Position > NombreMaxElements())
    Agrandir(std::max(Position, FNombreElements + 1));
  // Moves from the last value down, because the ranges overlap and a forward copy would overwrite
  // values not yet moved.
  std::move_backward(FValeurs.begin() + (Position - 1), FValeurs.begin() + FNombreElements,
                     FValeurs.begin() + FNombreElements + 1);
  FValeurs[static_cast<size_t>(Position - 1)] = V;
  ++FNombreElements;
  return true;
}

void TTableauIndices::SupprimerA(int32_t Position) {
  if (Position < 1 || Position > FNombreElements) return;
  std::move(FValeurs.begin() + Position, FValeurs.begin() + FNombreElements, FValeurs.begin() + (Position - 1));
  FValeurs[static_cast<size_t>(FNombreElements - 1)] = 0;
  --FNombreElements;
  // With pages of 16 and capacity 32, dropping from 17 values to 16 cuts the capacity to 16.
  if (FTaillePage > 0 && FNombreElements == NombreMaxElements() - FTaillePage) {
    FValeurs.resize(static_cast<size_t>(FNombreElements));
    if (FValeurs.empty()) std::vector<uint32_t>().swap(FValeurs);
  }
}

void TTableauIndices::Assigner(const TTableauIndices* Source) {
  Vider();
  if (!Source) return;
  FValeurs = Source->FValeurs;
  FNombreElements = Source->FNombreElements;
}

void TTableauIndices::Serialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireInteger(FNombreElements);
  if (FNombreElements == 0) return;
  std::vector<uint8_t> Octets(static_cast<size_t>(FNombreElements) * 4);
  for (int32_t i = 0; i < FNombreElements; ++i) EcrireU32A(Octets, static_cast<size_t>(i) * 4, FValeurs[i]);
  Formatter->EcrireTampon(Octets.data(), FNombreElements * 4);
}

void TTableauIndices::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Vider();
  // Must precede the capacity computation below, which divides by the page size.
  if (FTaillePage == 0) {
    FTaillePage = 16;
    SetTraceActive(true);
  }
  int32_t Nombre = 0;
  Formatter->LireInteger(Nombre);
  if (Formatter->GetLectureIncomplete()) throw EReadError("Lecture au-delà de la fin des données");
  // The count comes from outside: it must fit in the bytes left before anything is sized by it.
  if (Nombre < 0 || int64_t{Nombre} * 4 > Formatter->OctetsRestants())
    throw EReadError("TTableauIndices : nombre d'éléments incorrect");
  std::vector<uint8_t> Octets(static_cast<size_t>(Nombre) * 4);
  if (Nombre > 0) Formatter->LireTampon(Octets.data(), Nombre * 4);
  if (Formatter->GetLectureIncomplete()) throw EReadError("Lecture au-delà de la fin des données");
  // Filled apart from the members, so a read that throws leaves the array empty, as Vider made it.
  std::vector<uint32_t> Valeurs(static_cast<size_t>(Nombre));
  for (int32_t i = 0; i < Nombre; ++i) Valeurs[i] = LireU32A(Octets, static_cast<size_t>(i) * 4);
  // Rounds up to whole pages: 17 values with pages of 16 give 32, and 0 values give 0.
  const int64_t Capacite = (int64_t{Nombre} + FTaillePage - 1) / FTaillePage * FTaillePage;
  Valeurs.resize(static_cast<size_t>(Capacite), 0);
  FValeurs = std::move(Valeurs);
  FNombreElements = Nombre;
}

std::string TTableauIndices::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  return Traceur->EcrireValeur("TaillePage", std::to_string(FTaillePage)) +
         Traceur->EcrireValeur("NombreMaxElements", std::to_string(NombreMaxElements())) +
         Traceur->EcrireValeur("NombreElements", std::to_string(FNombreElements));
}

std::string TTableauIndices::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte;
  if (Detail) {
    for (int32_t p = 1; p <= FNombreElements; ++p) {
      Texte += Traceur->OuvrirBloc("Element", "CARDINAL");
      // The level is raised only around the value, so that the closing line matches its opening
      // one.
      Traceur->SetNiveau(Traceur->Niveau() + 1);
      Texte += Traceur->EcrireValeur("Valeur", std::to_string(Valeur(p)));
      Traceur->SetNiveau(Traceur->Niveau() - 1);
      Texte += Traceur->FermerBloc("Element");
    }
    return Texte;
  }
  std::string Ligne = "Elements = [";
  for (int32_t p = 1; p <= FNombreElements; ++p) {
    if (p > 1) Ligne += ", ";
    Ligne += std::to_string(Valeur(p));
  }
  Ligne += "]";
  return Traceur->Ecrire(Ligne);
}

}  // namespace kz
