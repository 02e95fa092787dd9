#include "controller/screens/VclSaisiePort.h"

#include <algorithm>
#include <limits>

#include "platform/net/Sockets.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/VclListe.h"

namespace kz {

namespace {

constexpr int32_t PremierPortLibre = 49152;
constexpr int32_t LongueurSaisiePort = 30;

// An optional sign, then at least one digit and nothing else; the value saturates past int32's range.
bool EntierDecimal(const std::string& Texte, int32_t& Valeur) {
  std::size_t I = 0;
  bool Negatif = false;
  if (I < Texte.size() && (Texte[I] == '+' || Texte[I] == '-')) Negatif = Texte[I++] == '-';
  if (I == Texte.size()) return false;
  int64_t V = 0;
  for (; I < Texte.size(); ++I) {
    if (Texte[I] < '0' || Texte[I] > '9') return false;
    if (V <= std::numeric_limits<int32_t>::max()) V = V * 10 + (Texte[I] - '0');
  }
  V = std::min<int64_t>(V, std::numeric_limits<int32_t>::max());
  Valeur = static_cast<int32_t>(Negatif ? -V : V);
  return true;
}

// A service name of the services table; a digit-only name never reaches here.
bool ChercherService(const std::string& Nom, const std::string& Protocole, int32_t& Port) {
  uint16_t P = 0;
  if (Nom.empty() || !ResoudrePort(Nom, Protocole.c_str(), P)) return false;
  Port = P;
  return true;
}

std::string SansBlancs(const std::string& Texte) {
  std::string Resultat;
  for (char C : Texte)
    if (C != ' ' && C != '\t') Resultat += C;
  return Resultat;
}

}  // namespace

TypeResultatPort TrouverPort(const std::string& Texte, const std::string& Protocole, int32_t NumeroProtocole,
                             int32_t& Port) {
  Port = 0;
  if (!EntierDecimal(Texte, Port)) {
    const bool Trouve = (!Protocole.empty() && ChercherService(Texte, Protocole, Port)) ||
                        (NumeroProtocole != 0 && ChercherService(Texte, IntToStr(NumeroProtocole), Port));
    if (!Trouve) {
      Port = 0;
      return Texte.empty() ? RP_PortInvalide : RP_ServiceNonTrouve;
    }
  }
  if (Port >= 1 && Port < PremierPortLibre) return RP_PortReserve;
  if (Port >= PremierPortLibre && Port <= 65535) return RP_PortValide;
  return RP_PortInvalide;
}

TProtocolePort ProtocoleDeIndex(int32_t IndexProtocole) {
  switch (IndexProtocole) {
    case 0:
      return {"udp", 17};
    case 1:
      return {"tcp", 6};
    default:
      return {"", 0};
  }
}

TJugementPort JugerPort(const std::string& Texte, int32_t IndexProtocole, int32_t PortMinimal) {
  const std::string T = SansBlancs(Texte);
  const TProtocolePort Protocole = ProtocoleDeIndex(IndexProtocole);
  TJugementPort J;
  J.Resultat = TrouverPort(T, Protocole.Nom, Protocole.Numero, J.Port);
  switch (J.Resultat) {
    case RP_PortValide:
      J.Acceptee = true;
      break;
    case RP_ServiceNonTrouve:
      J.Message = Format(TexteTraduit("VclSaisiePortFormatServiceNonTrouve",
                                      "Le service « %s » est inconnu de ce poste : indiquez un numéro de port."),
                         {T});
      break;
    case RP_PortInvalide:
    case RP_PortReserve:
      if (J.Resultat == RP_PortInvalide || J.Port < PortMinimal) {
        // One rule and one message per caller: every number it refuses, 0 and 70000 as well as a port
        // under its floor, is told the range the caller accepts.
        J.Message = Format(TexteTraduit("VclSaisiePortFormatPortInvalide",
                                        "Le port %d n'est pas valide : indiquez un numéro de %d à 65535."),
                           {J.Port, std::max<int32_t>(PortMinimal, 1)});
      } else {
        J.Acceptee = true;
        J.Message =
            Format(TexteTraduit("VclSaisiePortFormatPortReserve",
                                "Le port %d est un port réservé : un autre programme de ce poste peut l'utiliser."),
                   {J.Port});
      }
      break;
  }
  return J;
}

int32_t NumeroPort(const std::string& Texte, int32_t IndexProtocole) {
  const TProtocolePort Protocole = ProtocoleDeIndex(IndexProtocole);
  int32_t Port = 0;
  const TypeResultatPort R = TrouverPort(SansBlancs(Texte), Protocole.Nom, Protocole.Numero, Port);
  return R == RP_PortValide || R == RP_PortReserve ? Port : -1;
}

namespace {

// A validated text judged and what the user is told shown; an accepted port becomes Texte as its number.
bool RetenirPort(const std::string& Saisi, int32_t IndexProtocole, int32_t PortMinimal, std::string& Texte) {
  const TJugementPort J = JugerPort(Saisi, IndexProtocole, PortMinimal);
  if (!J.Message.empty()) AfficherMessage(true, J.Message, std::string(), GM_Information, BM_OK);
  if (!J.Acceptee) return false;
  Texte = IntToStr(J.Port);
  return true;
}

}  // namespace

bool SaisirPort(const std::function<bool(std::string& Texte)>& Saisir, int32_t IndexProtocole, int32_t PortMinimal,
                std::string& Texte) {
  std::string Saisi = Texte;
  return Saisir && Saisir(Saisi) && RetenirPort(Saisi, IndexProtocole, PortMinimal, Texte);
}

namespace {

// The entry opened by Ouvrir, judged, and given back after a refusal (SaisirCorrigee): a port the
// judgement accepts, then Accepter (when given) with its number as text, becomes Texte.
bool SaisirPortCorrige(TWinControl* Fenetre, const TOuvertureSaisie& Ouvrir, int32_t IndexProtocole,
                       int32_t PortMinimal, const std::function<bool(const std::string& Port)>& Accepter,
                       std::string& Texte) {
  std::string Saisi = Texte, Port;
  TypeToucheDeValidation Touche = tvAucune;
  // An emptied port is judged as any other text: its message names the range.
  const TIssueSaisieCorrigee Issue =
      SaisirCorrigee(Fenetre, Ouvrir, Touche, Saisi, false, [&](const std::string& Essai) {
        Port = Texte;
        return RetenirPort(Essai, IndexProtocole, PortMinimal, Port) && (!Accepter || Accepter(Port));
      });
  if (Issue != ISC_Acceptee) return false;
  Texte = Port;
  return true;
}

}  // namespace

bool SaisirPortCellule(TZelCustomList* Liste, int32_t Colonne, int32_t Ligne, int32_t IndexProtocole,
                       std::string& Texte, const std::function<bool(const std::string& Port)>& Accepter) {
  return SaisirPortCorrige(
      Liste,
      [&](bool, TypeToucheDeValidation& Touche, std::string& Saisi) {
        return SaisirTexteCellule(Liste, 0, Colonne, Ligne, LongueurSaisiePort, true, false, nullptr, Touche, Saisi);
      },
      IndexProtocole, 1, Accepter, Texte);
}

bool SaisirPortRect(TWinControl* Parent, const TRect& Rect, int32_t IndexProtocole, int32_t PortMinimal,
                    std::string& Texte) {
  return SaisirPortCorrige(
      Parent,
      [&](bool, TypeToucheDeValidation& Touche, std::string& Saisi) {
        return SaisirTexteRect(Parent, 0, Rect, LongueurSaisiePort, true, false, true, nullptr, Touche, Saisi);
      },
      IndexProtocole, PortMinimal, nullptr, Texte);
}

}  // namespace kz
