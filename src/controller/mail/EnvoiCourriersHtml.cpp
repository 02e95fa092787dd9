/*
 * Sends a batch of owned messages through one SMTP client and builds the result that counts
 * successes and failures. Envoyer obtains the settings, then puts connection, sending and
 * disconnection into one callable, which the installed wait runs if there is one. A non-null
 * FClient marks a sending in progress and makes a nested Envoyer return at once. After a sending
 * the messages are freed, so pointers obtained from the batch are no longer valid.
 */
#include "controller/mail/EnvoiCourriersHtml.h"

#include "controller/mail/ClientSmtp.h"
#include "controller/mail/ParametresInternet.h"
#include "platform/net/Sockets.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TResultatEnvoiCourriersHtml)
KZ_IMPLEMENTER_CLASSE(TEnvoiCourriersHtml)

namespace {

// A local static is built at its first use, so a wait can be installed even during static
// initialisation.
TPatienceEnvoiCourriers& PatienceEnvoi() {
  static TPatienceEnvoiCourriers Patience;
  return Patience;
}

}  // namespace

TPatienceEnvoiCourriers DefinirPatienceEnvoiCourriers(TPatienceEnvoiCourriers Patience) {
  TPatienceEnvoiCourriers Precedente = std::move(PatienceEnvoi());
  // The assignment is needed even for an empty wait: a moved-from std::function has an unspecified
  // content.
  PatienceEnvoi() = std::move(Patience);
  return Precedente;
}

TResultatEnvoiCourriersHtml* TResultatEnvoiCourriersHtml::Creer() {
  return Create<TResultatEnvoiCourriersHtml>(StaticClass());
}

void TResultatEnvoiCourriersHtml::AjouterEchec(TErreur* Erreur, const std::vector<std::string>& Destinataires) {
  ++FNombreEchecs;
  AjouterResultat(Erreur);
  for (const std::string& Destinataire : Destinataires) {
    const std::string Cle = AnsiUpperCase(Destinataire);
    // Two failed messages to one address list it once, yet FNombreEchecs rises by two.
    auto Position = FDestinatairesEnEchec.begin();
    while (Position != FDestinatairesEnEchec.end() && AnsiUpperCase(*Position) < Cle) ++Position;
    if (Position == FDestinatairesEnEchec.end() || AnsiUpperCase(*Position) != Cle)
      FDestinatairesEnEchec.insert(Position, Destinataire);
  }
}

std::string TResultatEnvoiCourriersHtml::GetMessage() {
  const int32_t S = FNombreSucces, E = FNombreEchecs, T = S + E;
  std::string Texte;
  if (E == 0) {
    Texte = T == 1 ? LoadResString(EnvoiCourriersHtml_RS_CourrierSeulEnvoye)
                   : Format(LoadResString(EnvoiCourriersHtml_RS_TousCourriersEnvoyes_D), {T});
    return Texte;
  }
  if (S == 0) {
    Texte = T == 1 ? LoadResString(EnvoiCourriersHtml_RS_CourrierSeulRejete)
                   : Format(LoadResString(EnvoiCourriersHtml_RS_TousCourriersRejetes_D), {T});
  } else {
    // With 3 sent and 1 rejected, T is 4: the first line gets 3 and 4, the second uses the
    // singular text with 4.
    Texte = S == 1 ? Format(LoadResString(EnvoiCourriersHtml_RS_UnCourrierEnvoye_D), {T})
                   : Format(LoadResString(EnvoiCourriersHtml_RS_CourriersEnvoyes_DD), {S, T});
    Texte += "\r\n";
    Texte += E == 1 ? Format(LoadResString(EnvoiCourriersHtml_RS_UnCourrierRejete_D), {T})
                    : Format(LoadResString(EnvoiCourriersHtml_RS_CourriersRejetes_DD), {E, T});
  }
  if (FDestinatairesEnEchec.size() == 1) {
    Texte += "\r\n" + Format(LoadResString(EnvoiCourriersHtml_RS_EchecUnDestinataire_S), {FDestinatairesEnEchec[0]});
  } else {
    Texte += "\r\n" + LoadResString(EnvoiCourriersHtml_RS_EchecPlusieursDestinataires);
    for (const std::string& Destinataire : FDestinatairesEnEchec) Texte += "\r\n\t" + Destinataire;
  }
  return Texte;
}

// The time stamp is read once, so all boundaries and identifiers of the batch share it. In Delphi
// formats "nn" is the minutes, "mm" being the month.
TEnvoiCourriersHtml::TEnvoiCourriersHtml(const std::string& Application, const std::string& Logiciel)
    : FHorodatage(FormatDateTime("yyyymmddhhnnss", Now())),
      FLogiciel(Logiciel),
      FSuffixeIdentifiant("." + Application + "@" + NomMachine()) {}

TEnvoiCourriersHtml::~TEnvoiCourriersHtml() { Vider(); }

void TEnvoiCourriersHtml::Vider() {
  for (TCourrierHtml* Courrier : FCourriers) kz::Free(Courrier);
  FCourriers.clear();
}

// An override must pass the boundary to the constructor: a default-constructed message has no
// parts, and PartieHtml would index an empty list.
TCourrierHtml* TEnvoiCourriersHtml::CreerCourrier(const std::string& Frontiere) {
  return Create<TCourrierHtml>(Frontiere);
}

TCourrierHtml* TEnvoiCourriersHtml::AjouterCourrier() {
  // Taken before the message is added, so the first one is number 0.
  const std::string Numero = std::to_string(FCourriers.size());
  TCourrierHtml* Courrier = CreerCourrier("NouvelleSection" + FHorodatage + Numero);
  Courrier->Logiciel() = FLogiciel;
  Courrier->IdentifiantMessage() = FHorodatage + Numero + FSuffixeIdentifiant;
  FCourriers.push_back(Courrier);
  return Courrier;
}

void TEnvoiCourriersHtml::DaterCourriers() {
  const TDateTime Date = Now();
  for (TCourrierHtml* Courrier : FCourriers) Courrier->SetDateCourrier(Date);
}

TResultat* TEnvoiCourriersHtml::Envoyer() {
  if (FClient) return Create<TErreurAnnulation>(LoadResString(EnvoiCourriersHtml_RS_Reentrance));
  if (FCourriers.empty()) return Create<TErreur>(LoadResString(EnvoiCourriersHtml_RS_AucunCourrier));

  TypeParametresInternet Parametres;
  DemanderParametresInternet(Parametres);
  if (ParametresIncomplets(Parametres)) {
    // Giving up on the settings drops the batch: the caller has to create its messages again.
    Vider();
    return Create<TErreurAnnulation>(LoadResString(EnvoiCourriersHtml_RS_Annulation));
  }

  // Client owns the object until the function returns; FClient only borrows it and is reset
  // earlier, at the end of the block below.
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  FClient = Client.get();
  TErreur* Erreur = nullptr;
  TResultatEnvoiCourriersHtml* Compte = nullptr;
  // The callable refers to local variables and the code after it reads Erreur and Compte, so a
  // wait must have run it to its end before returning.
  const auto Envoi = [&] {
    Erreur = Client->AppliquerParametres(Parametres);
    if (!Erreur) Erreur = Client->Connecter();
    if (Erreur) return;
    // Dated only once connected, so that a long connection does not make the dates too early.
    DaterCourriers();
    Compte = TResultatEnvoiCourriersHtml::Creer();
    for (TCourrierHtml* Courrier : FCourriers) {
      Courrier->PreparerEnvoi(*Client);
      // A null answer means sent. RcptName still holds the merged list that PreparerEnvoi built
      // for this message, so a failure names exactly its recipients.
      if (TErreur* ErreurCourrier = Client->EnvoyerCourrier())
        Compte->AjouterEchec(ErreurCourrier, Client->RcptName());
      else
        Compte->AjouterSucces();
    }
    // A failed disconnection is chained to the result but leaves the counts alone, so it does not
    // by itself make EstErreur true.
    Compte->AjouterResultat(Client->Deconnecter());
  };
  {
    const TALaSortie Oublier([this] { FClient = nullptr; });
    // A copy, so that installing another wait during the sending does not destroy the function
    // being run.
    const TPatienceEnvoiCourriers Patience = PatienceEnvoi();
    if (Patience)
      Patience(Envoi);
    else
      Envoi();
  }
  if (Erreur) {
    // Nothing was sent: every message stays in the batch, and the result says so.
    TResultatEnvoiCourriersHtml* Echec = TResultatEnvoiCourriersHtml::Creer();
    for (TCourrierHtml* Courrier : FCourriers) {
      std::vector<std::string> Destinataires;
      for (std::size_t I = 0; I < 3; ++I)
        Destinataires.insert(Destinataires.end(), Courrier->Adresses(I).begin(), Courrier->Adresses(I).end());
      // No error is given per message: the single connection error is chained once, after the
      // loop. Addresses repeated across the three lists are merged by AjouterEchec.
      Echec->AjouterEchec(nullptr, Destinataires);
    }
    Echec->AjouterResultat(Erreur);
    return Echec;
  }
  Vider();
  return Compte;
}

}  // namespace kz
