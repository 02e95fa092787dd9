#include "network/transport/VclCommUdp.h"

#include <bit>
#include <cstring>

#include "framework/Comparai.h"
#include "framework/Xi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassLimitationDemandeDePresence)

namespace {

// Saturation record (12 bytes):
//   0  DateHeure  TDateTime (double, little-endian)
//   8  Sequence   Cardinal: arrival number
// Index 1: Sequence descending, so the table reads newest first and its last record is the oldest.
constexpr int32_t TailleSaturation = 12;
constexpr std::size_t PosDateHeure = 0, PosSequence = 8;

void PoserU32(uint8_t* P, uint32_t V) {
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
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

int64_t SecondeEntiere(int64_t Millisecondes) {
  return Millisecondes >= 0 ? Millisecondes / 1000 : -((-Millisecondes + 999) / 1000);
}

}  // namespace

TClassLimitationDemandeDePresence::TClassLimitationDemandeDePresence() {
  XiCreer(FSaturations, 0, TailleSaturation, 1);
  XiDefinirIndex(FSaturations, 1, 1, false);
  XiDefinirColonne(FSaturations, 1, 1, FSaturations + PosSequence, 4, ComparerCardinalDecroissant);
}

TClassLimitationDemandeDePresence::~TClassLimitationDemandeDePresence() { XiLiberer(FSaturations); }

bool TClassLimitationDemandeDePresence::Admettre() {
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  if (FBloque) {
    const int64_t SecondesEcoulees = (Maintenant - FDebutBlocage) / 1000;
    if (SecondesEcoulees <= FTempsDeBlocage) return false;
    // The datagram that lifts the block opens a fresh window.
    FBloque = false;
    FNombre = 0;
    FSecondeCourante = SecondeEntiere(Maintenant);
    return true;
  }
  const int64_t Seconde = SecondeEntiere(Maintenant);
  if (Seconde == FSecondeCourante) {
    ++FNombre;
    if (FNombre > FMaximumParSeconde) {
      FBloque = true;
      FDebutBlocage = Maintenant;
      AjouterSaturation();
    }
  } else {
    FNombre = 0;
    FSecondeCourante = Seconde;
  }
  return true;
}

void TClassLimitationDemandeDePresence::AjouterSaturation() {
  std::memset(FSaturations, 0, TailleSaturation);
  PoserDouble(FSaturations + PosDateHeure, HorlogeCourante().Maintenant());
  PoserU32(FSaturations + PosSequence, ++FSequence);
  XiAjouter(FSaturations);
  while (XiNombre(FSaturations) > MaximumSaturations && XiDernier(FSaturations, 1)) XiSupprimer(FSaturations);
}

uint32_t TClassLimitationDemandeDePresence::NombreSaturations() const { return XiNombre(FSaturations); }

std::string TClassLimitationDemandeDePresence::TexteSaturations() const {
  std::string Texte;
  for (bool Ok = XiPremier(FSaturations, 1); Ok; Ok = XiSuivant(FSaturations, 1))
    Texte += DateTimeToStr(LireDouble(FSaturations + PosDateHeure)) + ";";
  return Texte;
}

std::string TClassLimitationDemandeDePresence::TableSaturationsHtml() const {
  if (XiNombre(FSaturations) == 0) return {};
  std::string Html =
      "<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px>"
      "<TR><TD COLSPAN=2 class=titreborddroit>Saturation du serveur sur le réseau local</TD></TR>";
  for (bool Ok = XiPremier(FSaturations, 1); Ok; Ok = XiSuivant(FSaturations, 1)) {
    const TDateTime DateHeure = LireDouble(FSaturations + PosDateHeure);
    Html += "<TR><TD class=contenubordgauche >" + DateToStr(DateHeure) + "</TD><TD class=contenuborddroit>" +
            TimeToStr(DateHeure) + "</TD></TR>";
  }
  Html += "</TABLE><BR>";
  return Html;
}

}  // namespace kz
