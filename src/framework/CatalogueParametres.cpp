/*
 * Builds the list of stored settings, pairing a pointer to each declared constant with its default
 * as text. The two Entree overloads bring text and integer settings to one row type, and the list
 * is built once, on the first call.
 */
#include "framework/CatalogueParametres.h"

#include <vector>

#include "platform/rtl/Format.h"

namespace kz {

namespace {

// The row keeps the address of P, so P must outlive the list; the namespace constants do, a
// temporary would not.
TEntreeCatalogueParametres Entree(const TParametreStockeTexte& P) { return {&P, P.Defaut}; }
// The default becomes decimal text: 180 gives "180" and -1 gives "-1".
TEntreeCatalogueParametres Entree(const TParametreStockeEntier& P) { return {&P, IntToStr(P.Defaut)}; }

}  // namespace

std::span<const TEntreeCatalogueParametres> ListeCatalogueParametres() {
  using namespace CatalogueParametres;
  // The rows are written by hand, so a new constant stays out of the list until it is added here,
  // at its place in the order.
  static const std::vector<TEntreeCatalogueParametres> Liste = {
      Entree(CleCodageParDefaut),
      Entree(CleLoginParDefaut),
      Entree(NiveauTraceReseau),
      Entree(MotDePasseParDefaut),
      Entree(DerniereSauvegarde),
      Entree(ActivationUdp),
      Entree(PortUdpServeur),
      Entree(PortUdpEcoute),
      Entree(PortTcpServeur),
      Entree(PremierPortTcpEcoute),
      Entree(IconifierControleur),
      Entree(DelaiConnexionSilencieuse),
      Entree(ClientsRelayesParConnexion),
      Entree(DelaiVerrouillageAutomatique),
      Entree(TravailleursReseau),
      Entree(BouclesReseau),
      Entree(DomaineInterne),
      Entree(SmtpNomServeur),
      Entree(SmtpPortIpServeur),
      Entree(SmtpNomExpediteur),
      Entree(SmtpAdresseExpediteur),
      Entree(SmtpAdresseReponse),
      Entree(SmtpAvecAuthentification),
      Entree(SmtpIdentifiant),
      Entree(SmtpMotDePasse),
      Entree(SmtpUtiliserProxy),
      Entree(SmtpNomProxy),
      Entree(SmtpPortIpProxy),
      Entree(InternetSmtp),
      Entree(InternetPortSmtp),
      Entree(InternetName),
      Entree(InternetEmail),
      Entree(InternetReplyTo),
      Entree(InternetAuthentification),
      Entree(InternetCompte),
      Entree(InternetMotDePasse),
      Entree(InternetUtiliserProxy),
      Entree(InternetServeurProxy),
      Entree(InternetPortProxy),
      Entree(DossierSkinProgramme),
      Entree(DossierSkinFichier),
      Entree(DossierConceptionAides),
  };
  // The span points into the static vector, which is not changed after construction, so callers
  // may keep it.
  return Liste;
}

}  // namespace kz
