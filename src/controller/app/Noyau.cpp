/*
 * Keeps a second controller from starting, by means of a named lock, and lets the refused one ask
 * the first to show its window. VerifierInstanceUnique tries the lock: the winner stores it and
 * may open a listening socket, the loser sends its request to that socket. Both sides compute the
 * socket's name with NomAppelInstance, so they meet only if they use the same lock file. The lock
 * and the listener live in two static pointers, emptied at initialisation and by
 * LibererInstanceUnique.
 */
#include "controller/app/Noyau.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/net/AppelInstance.h"
#include "platform/os/Repertoires.h"
#include "platform/os/VerrouNomme.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// Owns the lock for as long as this instance is the one running; empty means that no lock is kept
// here.
std::unique_ptr<TVerrouNomme>& Verrou() {
  static std::unique_ptr<TVerrouNomme> V;
  return V;
}

std::unique_ptr<TEcouteInstance>& Ecoute() {
  static std::unique_ptr<TEcouteInstance> E;
  return E;
}

// The window of class NomClasse brought forward: the first form of that class, else the main form.
void LeverFenetre(const std::string& NomClasse) {
  // Called when a second start asks for the window. Without an application object there is nothing
  // to raise.
  TApplication* A = ::kz::Application();
  if (!A) return;
  TCustomForm* Fenetre = nullptr;
  for (int32_t I = 0; I < Screen()->FormCount() && !Fenetre; ++I)
    if (Screen()->Forms(I)->ClassName() == NomClasse) Fenetre = Screen()->Forms(I);
  AmenerAuPremierPlan(Fenetre ? Fenetre : A->MainForm());
}

// The default lock name. For "/opt/kz/controleur.bin" the answer is "controleur"; a name whose
// only dot comes first, such as ".kz", is left whole.
std::string NomProgrammeSansExtension() {
  std::string Nom = CheminProgramme();
  if (const auto Barre = Nom.find_last_of('/'); Barre != std::string::npos) Nom.erase(0, Barre + 1);
  if (const auto Point = Nom.find_last_of('.'); Point != std::string::npos && Point > 0) Nom.erase(Point);
  return Nom;
}

}  // namespace

std::string NomAppelInstance(const std::string& NomSemaphore) {
  const TVerrouNomme Fichier(NomSemaphore.empty() ? NomProgrammeSansExtension() : NomSemaphore);
  std::string Nom = NomFichierVerrou(Fichier.Nom());
  // The ending goes only if something is left before it: "Kz.lock" has 7 characters and becomes
  // "Kz", whereas ".lock" alone, with 5, is kept.
  if (Nom.size() > 5 && Nom.compare(Nom.size() - 5, 5, ".lock") == 0) Nom.erase(Nom.size() - 5);
  // The lock folder may be another one (KZ_VERROUS): the socket names the lock file itself.
  struct stat Etat = {};
  // With device 26 and inode 51, "Kz" becomes "Kz-26-51". If the file can't be examined the name
  // simply goes without this part.
  if (::stat(Fichier.Chemin().c_str(), &Etat) == 0)
    Nom.append("-").append(std::to_string(Etat.st_dev)).append("-").append(std::to_string(Etat.st_ino));
  return Nom + ".instance";
}

bool VerifierInstanceUnique(const std::string& NomSemaphore, const std::string& NomClasseFenetre) {
  const std::string Nom = NomSemaphore.empty() ? NomProgrammeSansExtension() : NomSemaphore;
  TApplication* Interface = NomClasseFenetre.empty() ? nullptr : ::kz::Application();
  // The attempt is made on a local object, so one that fails leaves the stored lock untouched.
  auto Nouveau = std::make_unique<TVerrouNomme>(Nom);
  switch (Nouveau->Prendre()) {
    case EV_Pris:
      Verrou() = std::move(Nouveau);
      // The lock is already stored at this point, and a listener that exists is not replaced.
      // Without a window class or an application object, the lock is held with no listener.
      if (Interface && !Ecoute())
        Ecoute() = std::make_unique<TEcouteInstance>(Interface->Boucle(), NomAppelInstance(Nom),
                                                     [NomClasseFenetre] { LeverFenetre(NomClasseFenetre); });
      return false;
    case EV_Occupe:
      // Another user's instance or the service does not listen on this user's socket: no answer.
      if (Interface) DemanderLever(NomAppelInstance(Nom), DelaiAppelInstance);
      return true;
    case EV_Erreur:
    default:
      // When no system error was recorded, EINVAL stands in, so that the message still gives a
      // reason.
      throw Exception("Verrou " + Citer(CheminDepuisSysteme(Nouveau->Chemin())) +
                      " impossible à prendre dans le dossier " + Citer(CheminDepuisSysteme(RepertoireVerrous())) +
                      " : " + SysErrorMessage(Nouveau->ErreurSysteme() ? Nouveau->ErreurSysteme() : EINVAL) + ".");
  }
}

std::string DescriptionAutreInstance(const std::string& NomSemaphore) {
  // This object only serves to find the path and the holder; Prendre is not called, so describing
  // the other instance never takes the lock.
  const TVerrouNomme Verrou(NomSemaphore.empty() ? NomProgrammeSansExtension() : NomSemaphore);
  std::string Texte = "Verrou " + CheminDepuisSysteme(Verrou.Chemin());
  if (const pid_t Detenteur = Verrou.Detenteur(); Detenteur > 0) {
    Texte += " tenu par le processus " + std::to_string(Detenteur);
    if (const std::string Nom = NomProcessus(Detenteur); !Nom.empty()) Texte += " (" + CheminDepuisSysteme(Nom) + ")";
  } else {
    Texte += " tenu par un autre processus";
  }
  return Texte + ".";
}

void ArreterAppelInstance() { Ecoute().reset(); }

void LibererInstanceUnique() {
  // Listening stops first, so this process no longer answers second starts by the time another one
  // can take the lock.
  Ecoute().reset();
  Verrou().reset();
}

void InitialiserModuleNoyau() {
  MessageDebug("Initialisation du module Noyau.");
  Ecoute().reset();
  Verrou().reset();
}

}  // namespace kz
