#include "controller/app/ApplicationControleur.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controller/app/Noyau.h"
#include "controller/app/ServiceControlManager.h"
#include "controller/app/ServiceNTVelmora.h"
#include "controller/app/TraductionApplication.h"
#include "framework/CatalogueParametres.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/Interlocuteur.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "network/users/netctrls.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"
#include "ui/skin/VMMessages.h"

namespace kz {

const char* const NomServiceControleur = "DUREVI60Service";
const char* const NomAfficheControleur = "Velmora - Ctrl KZ60";
const char* const NomInstanceControleur = "Contrôleur KZ";

KZ_IMPLEMENTER_CLASSE(TApplicationControleur)

TApplicationControleur::TApplicationControleur() {
  SetControleurActivite(Create<TControleurActiviteUtilisateurControleur>());
}

void TApplicationControleur::JeuxCouleursPrincipal(TJeuxCouleurs& Jeux) {
  for (const TJeuxCouleurs& J : JeuxCouleurs())
    if (J.Couleur1 == 0xFFF7E5) {
      Jeux = J;
      return;
    }
  TApplicationKZ::JeuxCouleursPrincipal(Jeux);
}

void TApplicationControleur::DefinirIdentiteService() {
  DefinirNomService(NomServiceControleur);
  DefinirNomAffiche(NomAfficheControleur);
  DefinirDescription(ChaineTraduiteApplication("ApplicationControleurServiceDescription"));
}

void TApplicationControleur::Initialiser() {
  TApplicationKZ::Initialiser();
  if (TApplication* A = ::kz::Application()) {
    const TPtr<TIcon> Icone(ChargerGraphiqueRessource<TIcon>("IconeKZControleur"));
    A->SetIcon(Icone.get());
    TJeuxCouleurs Jeux;
    JeuxCouleursPrincipal(Jeux);
    if (TVMbsSkinData* Skin = SkinDataParIndex(0)) Skin->SetSkinJeuxCouleurs(Jeux);
    JeuxCouleursSecondaire(Jeux);
    if (TVMbsSkinData* Skin = SkinDataParIndex(1)) Skin->SetSkinJeuxCouleurs(Jeux);
  }
  if (VerifierInstanceUnique(NomInstanceControleur, "TFormServeurControleur"))
    throw Exception("Deuxième Contrôleur ! " + DescriptionAutreInstance(NomInstanceControleur));
  // Everything the controller writes goes to the data folder, made owner-only when missing.
  if (const TOuEchec<> Prepare = PreparerRepertoireDonnees(); !Prepare)
    throw Exception("Dossier des données " + Citer(RepertoireDonnees()) +
                    " impossible à créer : " + Prepare.Echec().Message);
  // A folder found with wider rights is left as its owner made it, but said once.
  if (const int Droits = DroitsRepertoireDonnees(); Droits > 0 && (Droits & 077) != 0) {
    char Mode[16];
    std::snprintf(Mode, sizeof Mode, "%04o", static_cast<unsigned>(Droits & 07777));
    Journaliser(NJ_Avertissement, "Dossier des données " + Citer(RepertoireDonnees()) + " : droits " + Mode +
                                      ", ouvert à d'autres que son propriétaire (0700 attendu).");
  }
  // The settings store's files are read as the start goes (the default password, the ports...): one
  // that is not missing and cannot be read or parsed stops it, named, rather than leave its settings
  // to their defaults. One of another account that this one may not read is skipped, and said.
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur})
    if (const TOuEchec<> Lisible = RegistreProcessus().VerifierFichier(Racine); Lisible)
      SignalerRacineIgnoree(Racine);
    else
      ArreterDemarrage(Lisible.Echec().Message + " Le contrôleur ne démarre pas : " +
                       (Lisible.Echec().Code == CE_Invalide ? "corrigez cette ligne"
                                                            : "mettez à sa place un magasin qu'il peut lire") +
                       ", ou retirez-le pour repartir des réglages par défaut.");
  // The scrambling keys and the default password, read and checked once the store is, hold for the
  // run: a store damaged or changed meanwhile changes no password, nor what the empty one opens.
  RetenirParametresTexte(true);
  TCustomCodage::CleParDefaut();
  TLogin::CleParDefaut();
  BaseUtilisateurs::MotDePasseParDefaut();
  InstallerCrochetsBaseUtilisateurs();
  std::string Titre;
  FormaterTitreProduit(VersionProduit(), 0, true, Titre, 0, true);
  SetTitreApplication(Titre);
  InstallerInterlocuteurLocal();
  ChargerAnnuaire();
  CreerFichePrincipale();
  // Queued information boxes are shown from the idle step.
  if (::kz::Application()) SurInactivite = [](TObject*, bool&) { AfficherMessageEnAttente(); };
}

void TApplicationControleur::Finaliser() {
  ArreterAppelInstance();
  TApplicationKZ::Finaliser();
  // Held through the whole stop (DetruireFiches, from the base's Finaliser): what the server handles
  // while it stops, and the saves after it, take what the start took.
  RetenirParametresTexte(false);
}

namespace {

// A standard user profile of that kind, made in a directory that had none.
void CreerGroupeStandard(const std::string& Nom, uint8_t Genre) {
  if (!BaseUtilisateurs::CreerGroupeUtilisateurs(Nom)) return;
  TypeGroupeUtilisateurs Groupe = BaseUtilisateurs::GroupeUtilisateursCourant();
  Groupe.Genre = Genre;
  BaseUtilisateurs::ModifierGroupeUtilisateurs(Groupe);
}

// The accounts a start warning names: at most ten.
std::string ListeComptes(const std::vector<std::string>& aCodes) {
  constexpr std::size_t Nommes = 10;
  std::string Liste;
  for (std::size_t I = 0; I < aCodes.size() && I < Nommes; ++I) Liste += (I ? ", " : "") + Citer(aCodes[I]);
  if (aCodes.size() > Nommes) Liste += " et " + std::to_string(aCodes.size() - Nommes) + " autres";
  return Liste;
}

// The start's warning about the accounts that the empty password opens: their stored password is
// empty, or is the default password, which stands for "no password chosen".
std::string TexteComptesOuvertsParMotDePasseVide(const std::vector<std::string>& aCodes, bool aReglageIntegre) {
  const bool Un = aCodes.size() == 1;
  const std::string Reglage = std::string("« ") + CatalogueParametres::MotDePasseParDefaut.Nom + " »";
  return std::string(Un ? "Compte qu'un mot de passe vide ouvre : " : "Comptes qu'un mot de passe vide ouvre : ") +
         ListeComptes(aCodes) + (Un ? " (son" : " (leur") + " mot de passe est vide, ou " +
         (aReglageIntegre ? "la valeur d'origine de " + Reglage + ", connue de tous,"
                          : "la valeur que donne maintenant " + Reglage + ",") +
         " qui vaut un mot de passe vide) : " +
         (Un ? "donnez-lui un mot de passe propre." : "donnez à chacun un mot de passe propre.");
}

// The start's warning about the accounts whose password is still the built-in default once the setting
// has changed: known to all, it opens them.
std::string TexteComptesAuMotDePasseIntegre(const std::vector<std::string>& aCodes) {
  const bool Un = aCodes.size() == 1;
  return std::string(Un ? "Compte" : "Comptes") + " dont le mot de passe est la valeur d'origine de « " +
         CatalogueParametres::MotDePasseParDefaut.Nom + " », connue de tous : " + ListeComptes(aCodes) +
         ". Le réglage a changé depuis, mais elle reste " + (Un ? "son" : "leur") +
         " mot de passe : " + (Un ? "donnez-lui un mot de passe propre." : "donnez à chacun un mot de passe propre.");
}

// What an administrator can do about a directory the start could not load, by what failed.
std::string ConseilAnnuaire(TypeCodeEchec aCode) {
  switch (aCode) {
    case CE_Illisible:
      return "donnez au compte qui l'exécute la lecture et l'écriture de ce fichier (son propriétaire, mode "
             "0600), ou arrêtez le programme qui le tient.";
    case CE_Ecriture:
      return "libérez de la place sur le disque du dossier des données, et vérifiez que le compte qui l'exécute "
             "peut y écrire.";
    default:
      return "remettez une copie saine du fichier à sa place, ou retirez-le pour repartir d'un annuaire neuf.";
  }
}

}  // namespace

void TApplicationControleur::InstallerCrochetsBaseUtilisateurs() {
  const TCrochetBaseUtilisateurs Rien = [](bool) {};
  BaseUtilisateurs::DefinirCrochets(
      TBU_GroupesUtilisateurs,
      [](bool TableVide) {
        if (!TableVide) return;
        CreerGroupeStandard(BaseUtilisateurs::NomGroupeModification(), 1);
        CreerGroupeStandard(BaseUtilisateurs::NomGroupeConsultation(), 3);
      },
      Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_Utilisateurs, Rien, Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_ProfilsServeur, Rien, Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_Affectations, Rien, Rien);
}

void TApplicationControleur::InstallerInterlocuteurLocal() {
  TTypeInterlocuteur* Type =
      TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeInterlocuteurPersistanceKZ::StaticClass());
  kz::Free(FInterlocuteurLocal);
  FInterlocuteurLocal = Create<TInterlocuteurReseau>(Type, static_cast<TObject*>(nullptr));
  FInterlocuteurLocal->SetComportement(&TComportementLocal::StaticClass());
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(FInterlocuteurLocal);
}

void TApplicationControleur::ChargerAnnuaire() {
  BaseUtilisateurs::DefinirMotDePasseComptesInternes(std::string());
  DefinirCheminBaseUtilisateurs(
      FichierDonnees(std::string(NomFichierBaseUtilisateurs) + ExtensionFichierBaseUtilisateurs));
  std::optional<TEchec> Echec;
  // A large directory loads under the standing wait screen, which shows how far it has got.
  std::error_code Code;
  const auto Taille = std::filesystem::file_size(CheminVersSysteme(CheminBaseUtilisateurs()), Code);
  const bool Charge = ChargerAvecPatience(Code ? 0 : static_cast<int64_t>(Taille), [&Echec](const auto& Progression) {
    const TOuEchec<> Lu = ChargerBaseUtilisateurs({}, Progression);
    if (!Lu) Echec = Lu.Echec();
    return Lu.Reussi();
  });
  if (!Charge) {
    // A directory that did not load whole is not served: what it lost (a user, a password) would let
    // the wrong people in, or keep the right ones out. The load wrote nothing over the file.
    const TEchec Raison = Echec.value_or(TEchec{CE_Invalide, std::string()});
    ArreterDemarrage("Annuaire des utilisateurs : " + Raison.Message +
                     ". Le contrôleur ne démarre pas : " + ConseilAnnuaire(Raison.Code));
  }
  // The built-in value of the default password is everybody's: an installation that keeps it lets
  // anyone who knows it speak for the accounts that never chose a password.
  const bool Integre = BaseUtilisateurs::MotDePasseParDefautIntegre();
  if (Integre)
    Journaliser(NJ_Avertissement,
                "Le réglage « " + std::string(CatalogueParametres::MotDePasseParDefaut.Nom) + " » (" +
                    CatalogueParametres::MotDePasseParDefaut.Cle +
                    ") garde sa valeur d'origine, connue de tous : changez-le sur chaque installation.");
  // Whatever the setting: the default password stands for no password, so whoever holds it, or none,
  // is opened by the empty password.
  if (const std::vector<std::string> Comptes = BaseUtilisateurs::ComptesOuvertsParMotDePasseVide(); !Comptes.empty())
    Journaliser(NJ_Avertissement, TexteComptesOuvertsParMotDePasseVide(Comptes, Integre));
  // Changing the setting changes no account: those made before keep the built-in value as their
  // password, known to all.
  if (!Integre)
    if (const std::vector<std::string> Comptes = BaseUtilisateurs::ComptesAuMotDePasseIntegre(); !Comptes.empty())
      Journaliser(NJ_Avertissement, TexteComptesAuMotDePasseIntegre(Comptes));
}

void TApplicationControleur::CreerFichePrincipale() {
  if (FFichePrincipale) return;
  // The window applies the security settings as it is made; they are read first: a path that is not
  // a file the controller can read stops the start before anything is made. Only a missing file
  // means the defaults: a file it may not read would otherwise lift every address rule it holds.
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecuriteClientServeur())
    if (const TOuEchec<> Lu = Securite->LireFichier(); !Lu)
      ArreterDemarrage(Lu.Echec().Message +
                       " Le contrôleur ne démarre pas : mettez à sa place un fichier des paramètres qu'il peut "
                       "lire, ou retirez-le pour repartir des paramètres par défaut.");
  if (TApplication* A = ::kz::Application()) {
    FFenetre = A->CreateForm<TFormServeurControleur>();
    FFichePrincipale = &FFenetre->Noyau();
    FFichePrincipale->SurServeurArrete = [this](const std::string& Raison) { ServeurArrete(Raison); };
    return;
  }
  FFichePrincipale = Create<TFichePrincipaleControleur>();
  FFichePrincipale->SurServeurArrete = [this](const std::string& Raison) { ServeurArrete(Raison); };
  FFichePrincipale->FormCreate();
}

void TApplicationControleur::ArreterDemarrage(const std::string& Texte) {
  // Logged as it happens, before the box: the start ends without another line of it.
  Journaliser(NJ_Erreur, Texte);
  if (MessagesVisibles()) AfficherMessage(true, Texte, std::string(), GM_Alerte, BM_OK);
  throw EAbort(Texte);
}

void TApplicationControleur::ServeurArrete(const std::string& Raison) {
  // Logged as it happens, before the box.
  Journaliser(NJ_Erreur, Raison);
  if (MessagesVisibles()) {
    AfficherMessage(true, Raison, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
    return;
  }
  DefinirCodeSortie(1);
  Terminer();
}

void TApplicationControleur::AfficherFichePrincipale() {
  if (!FFichePrincipale) return;
  if (FFenetre)
    FFenetre->Show();
  else
    FFichePrincipale->FormShow();
  // A stop that came while the start waited for the login or a box: the program ends without having
  // served, and its window goes with it; no start line, nothing to start from that window.
  if (ArretPendantDemarrage()) return;
  TVmServeurControleur& Serveur = FFichePrincipale->Serveur();
  const bool EnService = Serveur.EstActifTcp();
  if (!EnService && !FFenetre) {
    Journaliser(NJ_Erreur, "Le contrôleur n'a pas pu être mis en service : le port TCP " + Serveur.GetPortTcpServeur() +
                               " ou le port UDP " + Serveur.GetPortUdpServeur() + " est indisponible.");
    DefinirCodeSortie(1);
    Terminer();
    return;
  }
  FFichePrincipale->JournaliserDemarrage();
}

void TApplicationControleur::DetruireFiches() {
  if (FFichePrincipale) {
    try {
      FFichePrincipale->ArreterServeurFinProgramme();
      FFichePrincipale->FormCloseQuery();
      FFichePrincipale->FormClose();
      // A stop whose save of the connection settings the next start would not read back (no root of
      // the store took it, or the one that did is not read first; logged with why) says so by its exit
      // status, as one that loses the directory does. A root this account may not write is no loss.
      if (!FFichePrincipale->ParametresConnexionEnregistres()) DefinirCodeSortie(1);
    } catch (...) {
      GererException();
    }
    // The screen shown goes with the window: what it still held (a security level chosen on its slider)
    // is applied as it goes, before the security settings' last write below.
    if (FFenetre)
      kz::Free(FFenetre);
    else
      kz::Free(FFichePrincipale);
    FFenetre = nullptr;
    FFichePrincipale = nullptr;
  }
  kz::Free(FInterlocuteurLocal);
  FInterlocuteurLocal = nullptr;
  // Whatever stops the program (its window, a signal, the service manager): a change of the security
  // settings the disk refused, and what the directory's file lacks, are written now; a stop that loses
  // either says so by its exit status.
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecuriteClientServeur())
    if (!Securite->Terminer()) DefinirCodeSortie(1);
  if (!TerminerBaseUtilisateurs()) DefinirCodeSortie(1);
}

TDescriptionUnite DescriptionUniteControleur(const std::string& Programme) {
  TServiceNTVelmora Service;
  Service.SetNomService(NomServiceControleur);
  Service.SetNomAffiche(NomAfficheControleur);
  return DescriptionUniteService(Service, Programme);
}

TApplicationControleur* ApplicationControleurCourante() { return ApplicationCouranteDe<TApplicationControleur>(); }

}  // namespace kz
