#include "framework/NombreAleatoire.h"

namespace kz {

namespace {

// One step on registers X and Y with counter K, all wrapping at 16 bits: the sum X + Y + K, byte-swapped,
// becomes Y and the result; X takes Y's old value; K moves on.
uint16_t Pas(uint16_t& X, uint16_t& Y, uint16_t& K) {
  const uint16_t Somme = static_cast<uint16_t>(X + Y + K);
  ++K;
  X = Y;
  Y = static_cast<uint16_t>((Somme << 8) | (Somme >> 8));
  return Y;
}

}  // namespace

void TGraineFibonacci::Initialiser(std::string_view Texte) {
  if (FInitial.Valide && FInitial.Texte == Texte) {
    A = FInitial.A, B = FInitial.B, C = FInitial.C, D = FInitial.D, K = FInitial.K, L = FInitial.L;
    T = FInitial.T;
    return;
  }
  A = DepartA;
  B = DepartB;
  C = DepartC;
  D = DepartD;
  K = DepartK;
  L = DepartL;
  // A register that is both a step's operand and the target of the assignment takes the assignment
  // last, after the step's own changes.
  for (const char Caractere : Texte) {
    const uint16_t Octet = static_cast<uint8_t>(Caractere);
    uint16_t R = Pas(A, C, K);
    A = static_cast<uint16_t>(R + Octet);
    R = Pas(A, D, K);
    B = static_cast<uint16_t>(R + Octet);
    R = Pas(B, C, K);
    C = static_cast<uint16_t>(R + Octet);
    R = Pas(B, D, K);
    D = static_cast<uint16_t>(R + Octet);
  }
  for (uint16_t& Mot : T) Mot = Pas(A, C, K);
  FInitial.Texte.assign(Texte);
  FInitial.A = A, FInitial.B = B, FInitial.C = C, FInitial.D = D, FInitial.K = K, FInitial.L = L;
  FInitial.T = T;
  FInitial.Valide = true;
}

uint16_t TGraineFibonacci::Suivant() {
  if (K == 65534) K = DepartK;
  const int Indice = Pas(B, D, L) % TailleTable;
  const uint16_t Resultat = T[Indice];
  T[Indice] = Pas(A, C, K);
  return Resultat;
}

KZ_IMPLEMENTER_CLASSE(TNombreAleatoire)

TGraineFibonacci& TNombreAleatoire::Graine() {
  static TGraineFibonacci Etat;
  return Etat;
}

void InitialiserNombreAleatoire() { TNombreAleatoire::Initialiser(""); }

}  // namespace kz
