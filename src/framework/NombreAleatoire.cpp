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
  for (std::size_t I = 0; I < FInitiaux.size(); ++I) {
    const TEtatInitial& E = FInitiaux[I];
    if (!E.Valide || E.Texte != Texte) continue;
    A = E.A, B = E.B, C = E.C, D = E.D, K = E.K, L = E.L;
    T = E.T;
    FPlusAncien = 1 - I;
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
  TEtatInitial& E = FInitiaux[FPlusAncien];
  E.Texte.assign(Texte);
  E.A = A, E.B = B, E.C = C, E.D = D, E.K = K, E.L = L;
  E.T = T;
  E.Valide = true;
  FPlusAncien = 1 - FPlusAncien;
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
