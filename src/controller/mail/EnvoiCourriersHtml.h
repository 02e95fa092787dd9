#pragma once
// A batch of HTML messages sent over one SMTP connection, and the result that counts what was sent and
// what failed.
//
// Envoyer: the settings are asked for (DemanderParametresInternet: import, then the dialog when they
// are incomplete); a client is made, given them and connected; each message is prepared and sent, a
// failed one not stopping the others; the connection is closed. The batch is emptied afterwards,
// except after a re-entrance error and when the connection could not be made: then every message is
// kept for a later try and the result says that none was sent, the connection's error below it.
//
// The connection, the sending and the disconnection run inside the wait the user interface installs
// (DefinirPatienceEnvoiCourriers: its wait screen, under which the client's exchanges leave the event
// loop turning); without one they run as they are.
//
// Main thread only. A second Envoyer during a sending (from a message box's nested loop) gives the
// re-entrance error and touches nothing.
#include <functional>
#include <string>
#include <vector>

#include "controller/mail/CourrierHtml.h"
#include "framework/Resultat.h"

namespace kz {

class TClientSmtp;

// Runs Envoi (the connection, the messages, the disconnection) while the user waits.
using TPatienceEnvoiCourriers = std::function<void(const std::function<void()>& Envoi)>;
// Installs the wait; answers the one it replaces (empty: none).
TPatienceEnvoiCourriers DefinirPatienceEnvoiCourriers(TPatienceEnvoiCourriers Patience);

class TResultatEnvoiCourriersHtml : public TResultat {
  KZ_CLASSE(TResultatEnvoiCourriersHtml, TResultat)
 public:
  TResultatEnvoiCourriersHtml() = default;  // the blank result the stream fills
  explicit TResultatEnvoiCourriersHtml(const TClass& Classe) : TResultat(Classe) {}
  // A new collected result (Create).
  static TResultatEnvoiCourriersHtml* Creer();

  void AjouterSucces() { ++FNombreSucces; }
  // One more failure: Erreur chained below this result, its recipients added to the failed ones.
  void AjouterEchec(TErreur* Erreur, const std::vector<std::string>& Destinataires);

  int32_t NombreSucces() const { return FNombreSucces; }
  int32_t NombreEchecs() const { return FNombreEchecs; }
  // Sorted, letter case ignored, each once.
  const std::vector<std::string>& DestinatairesEnEchec() const { return FDestinatairesEnEchec; }

  // How many were sent and failed, then the failed recipients; the chained errors are not part of it.
  std::string GetMessage() override;
  bool EstErreur() override { return FNombreEchecs != 0; }

 private:
  int32_t FNombreSucces = 0;
  int32_t FNombreEchecs = 0;
  std::vector<std::string> FDestinatairesEnEchec;
};

class TEnvoiCourriersHtml : public TObject {
  KZ_CLASSE(TEnvoiCourriersHtml, TObject)
 public:
  TEnvoiCourriersHtml() = default;
  // Application names the program in the messages' identifiers, Logiciel their "X-Mailer".
  TEnvoiCourriersHtml(const std::string& Application, const std::string& Logiciel);
  ~TEnvoiCourriersHtml() override;  // frees the messages still in the batch
  TEnvoiCourriersHtml(const TEnvoiCourriersHtml&) = delete;
  TEnvoiCourriersHtml& operator=(const TEnvoiCourriersHtml&) = delete;

  std::size_t NombreCourriers() const { return FCourriers.size(); }
  TCourrierHtml* Courrier(std::size_t Indice) const { return FCourriers.at(Indice); }
  // A new message of the batch, owned by it: boundary "NouvelleSection" + Horodatage + N, identifier
  // Horodatage + N + "." + Application + "@" + the host's name (N: the messages already there).
  TCourrierHtml* AjouterCourrier();
  // Sends the whole batch (see above); the caller owns the result.
  TResultat* Envoyer();

  const std::string& Horodatage() const { return FHorodatage; }
  TClientSmtp* Client() const { return FClient; }

 protected:
  // The factory of AjouterCourrier; a descendant may make a descendant of TCourrierHtml.
  virtual TCourrierHtml* CreerCourrier(const std::string& Frontiere);
  // Every message dated with one reading of the clock.
  virtual void DaterCourriers();

 private:
  void Vider();

  std::vector<TCourrierHtml*> FCourriers;
  std::string FHorodatage;
  std::string FLogiciel;
  std::string FSuffixeIdentifiant;
  TClientSmtp* FClient = nullptr;
};

}  // namespace kz
