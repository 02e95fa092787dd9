#pragma once
// The server's connection settings in the settings store: whether UDP is active, the UDP server port
// and the TCP server port.
//
// They live under the main window's key followed by "\Connexion", in both the user's and the machine's
// root. Each save writes both, dated ("Derniere Sauvegarde", "dd/mm/yyyy hh:nn:ss"), each root in one
// write (TRegistre::EcrireGroupe: a reader never sees the new date over older ports); a read takes the
// values of the root with the later date (the machine's on a tie, and when no date can be read), a value
// missing there from the other root, and the server's default when neither has it. The older integer
// values "Port UDP Ecoute" and "Premier Port TCP Ecoute" are read first (a string port wins over them)
// and deleted at each save, with "Iconifier contrôleur".
//
// The values, their types and their defaults are in framework/CatalogueParametres.h.
// One more value is read and never written: "Delai Connexion Silencieuse", a 32-bit integer of seconds
// (1 to 86400; a minute when absent), how long a connection may stay silent before it authenticated;
// and "Clients Relayes Par Connexion" (1 to 1000000; 1000 when absent), the most clients one connection
// may carry.
//
// Values are read checked: one of the wrong type, a port no socket takes or 0 (the system would pick
// one no client knows), or a delay out of range is reported in the message log (the store's file, the
// key, the value) and set aside; a root that cannot be read is reported by the read (TRegistre: the
// file and why) and its values set aside. The other root's value, else the default, serves. So a save
// never writes such a value back. A write the store refuses is recorded in the TRegistre and logged
// with the file and the reason (TRegistre: at info level for a root this account may not write, at
// error level otherwise); nothing is shown. The save counts as made when the next start reads it back
// (EcrireParametresConnexion).
// Main thread only.
#include <cstdint>
#include <string>

#include "framework/CatalogueParametres.h"
#include "framework/VCLRegis.h"
#include "platform/rtl/DateTime.h"

namespace kz {

// What the settings need of the server component, which implements it.
class IParametresConnexionServeur {
 public:
  virtual ~IParametresConnexionServeur() = default;
  // Back to the component's defaults: no options, its default UDP and TCP ports.
  virtual void InitialiserPorts() = 0;
  // UDP activation wanted.
  virtual bool ActivationUdp() = 0;
  virtual void SetActivationUdp(bool Valeur) = 0;
  virtual std::string PortUdpServeur() = 0;
  virtual void SetPortUdpServeur(const std::string& Valeur) = 0;
  virtual std::string PortTcpServeur() = 0;
  virtual void SetPortTcpServeur(const std::string& Valeur) = 0;
  // How long a connection may stay silent before it authenticated (TCommunicationTcpServeur's
  // DelaiConnexionSilencieuse), in milliseconds; 0 for the default. Nothing by default.
  virtual void SetDelaiConnexionSilencieuse(int32_t Millisecondes) { (void)Millisecondes; }
  // The most clients one connection may carry (TCommunicationTcpServeur's ClientsRelayesMax). Nothing
  // by default.
  virtual void SetClientsRelayesMax(int32_t Maximum) { (void)Maximum; }
};

// Settings held as plain values: what a read of the roots gives, as the next start would take it, a
// setting neither root holds keeping the server's default (the catalogue's). InitialiserPorts puts
// nothing back: the values start as those defaults.
class TParametresConnexionLus : public IParametresConnexionServeur {
 public:
  void InitialiserPorts() override {}
  bool ActivationUdp() override { return Activation; }
  void SetActivationUdp(bool Valeur) override { Activation = Valeur; }
  std::string PortUdpServeur() override { return Udp; }
  void SetPortUdpServeur(const std::string& Valeur) override { Udp = Valeur; }
  std::string PortTcpServeur() override { return Tcp; }
  void SetPortTcpServeur(const std::string& Valeur) override { Tcp = Valeur; }

  bool Activation = CatalogueParametres::ActivationUdp.Defaut != 0;
  std::string Udp = CatalogueParametres::PortUdpServeur.Defaut;
  std::string Tcp = CatalogueParametres::PortTcpServeur.Defaut;
};

// A saved date read day first ("d/m/yyyy", then optionally a blank and "h:m" or "h:m:s"); 0 when the
// text is not such a date. A year of one or two digits is taken in the century window of 50 years
// around the current year.
TDateTime ConvertirDateSauvegarde(const std::string& Texte);

// Resets the server to its defaults, then loads the settings into it. Registre's `Racine` is the main
// window's key; it is put back at the end.
void LireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre);
// Saves the server's settings in both roots. True when the next start reads them back: both roots took
// them, or a read of the roots as they now are (LireParametresConnexion) gives the values saved (the
// activation and the two ports; the save's date is no setting): a root which this account may not
// write or which failed is read first only when its save is dated later (or the same second), and then
// only its values that differ count; roots that took no save but already hold the values lose nothing.
// Otherwise false, with a line at error level naming the values and why: no root took them and the
// roots give others; the other root, read first, gives others (the clock went back, or another program
// saved there meanwhile); a root that did not take them cannot be read (damaged), which stops the next
// start.
bool EcrireParametresConnexion(IParametresConnexionServeur& Serveur, TRegistre& Registre);

// Moves Controle to the left position Marge plus, when Reference is given, Reference's right edge.
template <class TControle, class TReference>
void PlacerApres(TControle& Controle, const TReference* Reference, int32_t Marge) {
  Controle.SetLeft(Marge + (Reference ? Reference->Left() + Reference->Width() : 0));
}

}  // namespace kz
