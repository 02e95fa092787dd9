// The connection settings in the two settings roots: which root wins, the older values, the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AideApplication.h"
#include "controller/app/TslParametre.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

using essai::TDossierTemporaire;
using essai::TVariableEnvironnement;

// The server component's settings, with the defaults InitialiserPorts puts back.
class TServeurEssai : public TParametresConnexionLus {
 public:
  // Ports "1" and "2" differ from the 49300 that InitialiserPorts sets, so a read that skipped the
  // reset would show. Activation starts true and the reset leaves it alone, so a false after a
  // read comes from a stored value.
  TServeurEssai() {
    Activation = true;
    Udp = "1";
    Tcp = "2";
  }
  // Counts its calls so that a test can check that a read resets the ports once, before the stored
  // values are applied.
  void InitialiserPorts() override {
    ++Reinitialisations;
    Udp = "49300";
    Tcp = "49300";
  }
  // The argument is in milliseconds, while the stored value it comes from is in seconds.
  void SetDelaiConnexionSilencieuse(int32_t Millisecondes) override { Delai = Millisecondes; }
  void SetClientsRelayesMax(int32_t Maximum) override { ClientsRelayes = Maximum; }

  // -1 is a value no test expects from a read, so finding it means the setter was not called.
  int32_t Delai = -1;
  int32_t ClientsRelayes = -1;
  int Reinitialisations = 0;
};

// The path stops above "Connexion": the helpers add that subkey themselves, and the tests check
// that a read or a save leaves the caller's TRegistre on this path.
const char* const Racine = "Software\\Velmora\\Kalzane\\Controleur";

// Gives each test two empty roots in its own temporary folder. Tests write values with the
// helpers, call the read or the save on Serveur and Registre, then look at Serveur, the store or
// the log.
class ParametresConnexion : public ::testing::Test {
 protected:
  void SetUp() override { Registre.SetRacine(Racine); }

  // Writes values under one root's "Connexion" key.
  void Ecrire(TypeRacineRegistre R, const std::string& Nom, const std::string& Valeur) {
    // A separate TRegistre, so that preparing values does not move the root of Registre, which the
    // tests compare with Racine afterwards.
    TRegistre Acces;
    Acces.SetRacine(std::string(Racine) + "\\Connexion");
    if (R == RR_Machine)
      Acces.EcrireChaineMachine(Nom, Valeur);
    else
      Acces.EcrireChaineUtilisateur(Nom, Valeur);
  }
  // Integer twin of Ecrire. The stored type matters as much as the number: a port under "Port TCP
  // Serveur" must be text and "Activation UDP" must be an integer, or the read sets the value
  // aside.
  void EcrireEntier(TypeRacineRegistre R, const std::string& Nom, int32_t Valeur) {
    TRegistre Acces;
    Acces.SetRacine(std::string(Racine) + "\\Connexion");
    if (R == RR_Machine)
      Acces.EcrireEntierMachine(Nom, Valeur);
    else
      Acces.EcrireEntierUtilisateur(Nom, Valeur);
  }
  // Asks the process-wide store directly rather than through TRegistre. A missing key, a missing
  // value and a failed read all give false.
  bool Present(TypeRacineRegistre R, const std::string& Nom) {
    TValeurRegistre V;
    return RegistreProcessus().LireValeur(R, std::string(Racine) + "\\Connexion", Nom, V) == RG_Succes;
  }

  // Must stay above the two variables: members are built in declaration order, and their
  // initialisers call Dossier.Sous. It is also destroyed after them, so the folder outlives the
  // settings that point into it.
  TDossierTemporaire Dossier;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Dossier.Sous("utilisateur")};
  TRegistre Registre;
  TServeurEssai Serveur;
};

// The user's root holds port 1111 and the machine's 2222 in every case, so the port read tells
// which root won.
TEST_F(ParametresConnexion, TheRootSavedLastWinsAndTheMachineWinsATie) {
  struct TCas {
    const char* Nom;
    const char* DateUtilisateur;  // null: absent
    const char* DateMachine;
    const char* Udp;  // the UDP port read
  };
  // An absent date and an unreadable one rank differently. Absent counts as a default date between
  // 4 and 6 February 2007: alone, 06/02/2007 beats it and 04/02/2007 does not. Unreadable ranks
  // below real dates: were "hier" given the 2007 default, it would beat 01/01/2000 and yield 1111,
  // but 2222 is expected. In the day-first case, 13/01 is 13 January and loses to 12 February.
  const TCas Cas[] = {
      {"user later", "02/01/2024 10:00:01", "02/01/2024 10:00:00", "1111"},
      {"machine later", "02/01/2024 10:00:00", "03/01/2024 10:00:00", "2222"},
      {"same date", "02/01/2024 10:00:00", "02/01/2024 10:00:00", "2222"},
      {"day before month", "13/01/2024 00:00:00", "12/02/2024 00:00:00", "2222"},
      {"no dates", nullptr, nullptr, "2222"},
      {"only the user dated, after the default", "06/02/2007 00:00:00", nullptr, "1111"},
      {"only the user dated, before the default", "04/02/2007 00:00:00", nullptr, "2222"},
      {"user date unreadable", "hier", "01/01/2000", "2222"},
      {"machine date unreadable", "01/01/2000", "demain", "1111"},
  };
  for (const TCas& C : Cas) {
    // New folders per case, whose variables take over from the fixture's until the iteration ends.
    // Without them, a case with no date would find the date of the case before.
    TDossierTemporaire D;
    TVariableEnvironnement M{"KZ_REGISTRE_MACHINE", D.Sous("m")};
    TVariableEnvironnement U{"KZ_REGISTRE_UTILISATEUR", D.Sous("u")};
    // A null date writes no value at all, which keeps "absent" apart from "unreadable".
    if (C.DateUtilisateur) Ecrire(RR_Utilisateur, "Derniere Sauvegarde", C.DateUtilisateur);
    if (C.DateMachine) Ecrire(RR_Machine, "Derniere Sauvegarde", C.DateMachine);
    Ecrire(RR_Utilisateur, "Port UDP Serveur", "1111");
    Ecrire(RR_Machine, "Port UDP Serveur", "2222");
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.Udp, C.Udp) << C.Nom;
    // Whatever subkey the read works in, it must hand Registre back on the caller's path.
    EXPECT_EQ(Registre.Racine(), Racine) << C.Nom;
  }
}

// The fallback works value by value, not root by root: the user's root wins by one day but holds
// nothing except its date, so the TCP port and the flag come from the machine's root.
TEST_F(ParametresConnexion, AValueMissingFromTheWinningRootComesFromTheOtherOrStaysTheDefault) {
  Ecrire(RR_Utilisateur, "Derniere Sauvegarde", "02/01/2024 10:00:00");
  Ecrire(RR_Machine, "Derniere Sauvegarde", "01/01/2024 10:00:00");
  Ecrire(RR_Machine, "Port TCP Serveur", "5000");
  EcrireEntier(RR_Machine, "Activation UDP", 0);
  LireParametresConnexion(Serveur, Registre);
  // A second reset, for instance one per root, could wipe ports already found.
  EXPECT_EQ(Serveur.Reinitialisations, 1);
  EXPECT_EQ(Serveur.Udp, "49300");  // in neither root: the server's default
  EXPECT_EQ(Serveur.Tcp, "5000");
  EXPECT_FALSE(Serveur.Activation);
}

// UDP has only the older integer, which is read as the text "49301". TCP has both forms, 49302 and
// "49400", and the string is kept.
TEST_F(ParametresConnexion, TheOlderIntegerPortsAreReadFirstAndAStringPortWins) {
  EcrireEntier(RR_Machine, "Port UDP Ecoute", 49301);
  EcrireEntier(RR_Machine, "Premier Port TCP Ecoute", 49302);
  Ecrire(RR_Machine, "Port TCP Serveur", "49400");
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Udp, "49301");
  EXPECT_EQ(Serveur.Tcp, "49400");
  EXPECT_TRUE(Serveur.Activation);  // "Activation UDP" absent: the flag keeps its value
}

// When the port set by InitialiserPorts is a name and not a number, an older integer must not
// replace it. With a numeric default the same 49301 would be taken, as the previous test shows.
TEST_F(ParametresConnexion, APortNameSkipsTheOlderIntegerValue) {
  class TServeurNomme : public TServeurEssai {
   public:
    void InitialiserPorts() override { Udp = Tcp = "kalzane"; }
  } Nomme;
  EcrireEntier(RR_Machine, "Port UDP Ecoute", 49301);
  LireParametresConnexion(Nomme, Registre);
  EXPECT_EQ(Nomme.Udp, "kalzane");
}

TEST_F(ParametresConnexion, ASaveWritesBothRootsAndDropsTheOlderValues) {
  // A stopped clock makes the saved date predictable: 09/03/2024 14:05:07. It is declared before
  // its installation, so it is still alive when the installation is undone.
  THorlogeFactice Horloge(EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 7, 0));
  const TInstallation<DefinirHorlogeCourante> InstallationHorloge(&Horloge);
  // Puts the obsolete values in both roots, so that their absence after the save proves a deletion
  // in each.
  for (TypeRacineRegistre R : {RR_Machine, RR_Utilisateur}) {
    EcrireEntier(R, "Port UDP Ecoute", 1);
    EcrireEntier(R, "Premier Port TCP Ecoute", 2);
    Ecrire(R, "Iconifier contrôleur", "1");
  }
  Serveur.Activation = false;
  Serveur.Udp = "49310";
  Serveur.Tcp = "49320";
  // One write per root, each with the whole save: never a new date over the older ports.
  std::vector<std::string> Remplacements;
  // Reads the temporary file just before it replaces a root's file. This shows the intermediate
  // states, which a look at the final files would hide.
  DefinirCrochetAvantRemplacementRegistre([&](const std::string& Temporaire) {
    std::ifstream Flux(Temporaire, std::ios::binary);
    Remplacements.emplace_back(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
    return true;
  });
  EcrireParametresConnexion(Serveur, Registre);
  // The hook holds a reference to the local vector, so it is removed before the ASSERT below,
  // which can leave the test early.
  DefinirCrochetAvantRemplacementRegistre(nullptr);
  EXPECT_EQ(Registre.Racine(), Racine);
  // One replacement per root. Writing value by value would give more, and the loop below would
  // then meet incomplete texts.
  ASSERT_EQ(Remplacements.size(), 2u);
  // The four lines must sit together in each text written. If the date went first on its own and
  // the save stopped there, the root would win the next read with its old ports.
  for (const std::string& Texte : Remplacements)
    EXPECT_NE(Texte.find("Derniere Sauvegarde=sz:09/03/2024 14:05:07\nActivation UDP=dword:00000000\n"
                         "Port UDP Serveur=sz:49310\nPort TCP Serveur=sz:49320\n"),
              std::string::npos)
        << Texte;

  TRegistre Lecture;
  Lecture.SetRacine(std::string(Racine) + "\\Connexion");
  for (TypeRacineRegistre R : {RR_Machine, RR_Utilisateur}) {
    // "?" is a text the save does not write, so a missing value fails the comparison instead of
    // passing for a good one.
    auto Chaine = [&](const char* Nom) {
      return R == RR_Machine ? Lecture.LireChaineMachine(Nom, "?") : Lecture.LireChaineUtilisateur(Nom, "?");
    };
    EXPECT_EQ(Chaine("Derniere Sauvegarde"), "09/03/2024 14:05:07");
    EXPECT_EQ(Chaine("Port UDP Serveur"), "49310");
    EXPECT_EQ(Chaine("Port TCP Serveur"), "49320");
    // The fallback 7 keeps a missing flag apart from the expected 0.
    EXPECT_EQ(R == RR_Machine ? Lecture.LireEntierMachine("Activation UDP", 7)
                              : Lecture.LireEntierUtilisateur("Activation UDP", 7),
              0);
    // The older integers have to go: the read still takes them when the string port is absent.
    EXPECT_FALSE(Present(R, "Port UDP Ecoute"));
    EXPECT_FALSE(Present(R, "Premier Port TCP Ecoute"));
    EXPECT_FALSE(Present(R, "Iconifier contrôleur"));
  }

  // What was saved is what is read back.
  TServeurEssai Relu;
  // Relu starts from ports "1" and "2" and is reset to 49300, so 49310 and 49320 can come only
  // from the store.
  LireParametresConnexion(Relu, Registre);
  EXPECT_FALSE(Relu.Activation);
  EXPECT_EQ(Relu.Udp, "49310");
  EXPECT_EQ(Relu.Tcp, "49320");
}

// The file store of the environment's folders, whose writes to a root are refused as the system refuses
// them to an account that may not write there (an ordinary user and the machine's root), or as a root
// at fault refuses them (a disk that fails); its reads are the file store's.
class TRegistreRefusant : public IRegistre {
 public:
  // Aucun must stay first, at 0: the overrides test Refus[R] as a boolean. Interdit and Panne fail
  // writes with the same code and differ in the reason given and in EcritureInterdite.
  enum TRefus { Aucun, Interdit, Panne };
  // Indexed by the root's enumerator, which needs RR_Machine and RR_Utilisateur to be 0 and 1.
  TRefus Refus[2] = {Aucun, Aucun};

  TypeResultatRegistre OuvrirCle(TypeRacineRegistre R, const std::string& Cle) override {
    return FFichiers->OuvrirCle(R, Cle);
  }
  // Reads pass through even for a refused root, since the save has to find out what the next start
  // would read there.
  TypeResultatRegistre LireValeur(TypeRacineRegistre R, const std::string& Cle, const std::string& Nom,
                                  TValeurRegistre& Valeur) override {
    return FFichiers->LireValeur(R, Cle, Nom, Valeur);
  }
  TypeResultatRegistre CreerCle(TypeRacineRegistre R, const std::string& Cle) override {
    return Refus[R] ? RG_EchecAcces : FFichiers->CreerCle(R, Cle);
  }
  TypeResultatRegistre EcrireValeur(TypeRacineRegistre R, const std::string& Cle, const std::string& Nom,
                                    const TValeurRegistre& Valeur) override {
    return Refus[R] ? RG_EchecAcces : FFichiers->EcrireValeur(R, Cle, Nom, Valeur);
  }
  // The group is refused before anything reaches the file store, so a refused root keeps its
  // earlier content whole.
  TypeResultatRegistre EcrireGroupe(TypeRacineRegistre R, const std::string& Cle,
                                    const std::vector<TChangementValeur>& Changements) override {
    return Refus[R] ? RG_EchecAcces : FFichiers->EcrireGroupe(R, Cle, Changements);
  }
  TypeResultatRegistre SupprimerCle(TypeRacineRegistre R, const std::string& Cle) override {
    return Refus[R] ? RG_EchecAcces : FFichiers->SupprimerCle(R, Cle);
  }
  // A root that is not refused can still fail, as with a damaged file; the reason is then the file
  // store's own.
  std::string RaisonEchec(TypeRacineRegistre R) override {
    if (!Refus[R]) return FFichiers->RaisonEchec(R);
    return Raison(R);
  }
  // True for Interdit alone. The answer separates the info line about a root this account may not
  // write from the error line about a root at fault.
  bool EcritureInterdite(TypeRacineRegistre R) override { return Refus[R] == Interdit; }

  // The reason given for a root refused.
  std::string Raison(TypeRacineRegistre R) const {
    // A refusal of rights names the root's folder with EACCES, a failing disk names the root's
    // file with EIO. The expected log lines call this too, so both sides build the text the same
    // way.
    return Refus[R] == Interdit ? "\"" + DossierRegistre(R) + "\" : " + SysErrorMessage(EACCES)
                                : "\"" + FichierRegistre(R) + "\" : " + SysErrorMessage(EIO);
  }

 private:
  std::unique_ptr<IRegistre> FFichiers = CreerRegistreFichiers();
};

// A save counts when the next start reads it back: every way the two roots may take it, refuse it
// (the system refusing this account the root, a root at fault, a damaged file) and hold older saves,
// with the save's answer, its log lines and what a read then gives. A root this account may not write
// is said at info level, a root at fault at error level; a save the next start would not read back is
// an error, naming the values and why. The clock stands still, so "now" is a date of the table.
TEST_F(ParametresConnexion, ASaveCountsWhenTheNextStartReadsItBack) {
  using R = TRegistreRefusant;
  THorlogeFactice Horloge(EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 7, 0));
  const TInstallation<DefinirHorlogeCourante> InstallationHorloge(&Horloge);
  using TLignes = std::vector<std::pair<TypeNiveauJournal, std::string>>;
  // Level and text are kept in order of arrival and compared whole, so an extra line, a missing
  // one or a swapped pair fails the case.
  TLignes Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const std::string Cle = "[Software\\Velmora\\Kalzane\\Controleur\\Connexion]";
  const auto Interdite = [&](TypeRacineRegistre Refusee, const std::string& Raison) {
    return std::make_pair(NJ_Info, "Magasin de paramètres : " + Cle + " n'est pas enregistré dans la racine " +
                                       (Refusee == RR_Machine ? "de la machine" : "de l'utilisateur") +
                                       ", que ce compte n'a pas le droit d'écrire (" + Raison + ").");
  };
  const auto Impossible = [&](const std::string& Raison) {
    return std::make_pair(NJ_Erreur,
                          "Magasin de paramètres : enregistrement de " + Cle + " impossible, " + Raison + ".");
  };
  // The values are written out because every case saves the same three: 49310, 49320 and inactive.
  // Only the reason changes.
  const auto Perdus = [](const std::string& Raison) {
    return std::make_pair(NJ_Erreur,
                          "Paramètres de connexion (port UDP 49310, port TCP 49320, UDP inactif) : le "
                          "prochain démarrage ne les retrouvera pas, " +
                              Raison + ".");
  };
  // A line with no equals sign, which the store rejects. The final newline matters: the newline
  // count then gives this line's number, and the line can be cut off by its exact length.
  const std::string Endommage = "ligne abimee sans egal\n";
  // A root as the line names it, with its file; and one that did not take the save, with its reason.
  const auto Nommee = [](TypeRacineRegistre Laquelle) {
    return std::string(Laquelle == RR_Machine ? "la racine de la machine " : "la racine de l'utilisateur ") +
           Citer(FichierRegistre(Laquelle));
  };
  const auto Refus = [&](const R& S, TypeRacineRegistre Laquelle) {
    return Nommee(Laquelle) + " : " + S.Raison(Laquelle);
  };
  struct TCas {
    const char* Nom;
    R::TRefus Machine, Utilisateur;
    // What the other root held before, as "Derniere Sauvegarde" (null: no save), with the UDP port 1111.
    const char* DateMachine;
    const char* DateUtilisateur;
    bool DommageMachine;  // the machine's file damaged before the save
    // The answer expected from the save: whether a later start gets the values back, not whether
    // the writes succeeded. It can be true with both roots refused.
    bool Retrouves;
    // A function and not a ready list, because the lines contain paths in folders that the loop
    // creates later. The store is passed in so that the function can ask it for its reasons.
    std::function<TLignes(const R&)> Lignes;
    // In the damaged file case this is 49310 although Retrouves is false, because the loop repairs
    // the file before reading.
    const char* Udp;                       // what a read then gives
    // This field and the next have defaults, so most rows leave them out. 49310 here means the
    // machine's root already held the port being saved.
    const char* UdpMachineAvant = "1111";  // the machine's UDP port before the save
    bool TcpEtActivationMachine = false;   // the machine's root holding the TCP port and activation saved
  };
  // "Now" is 09/03/2024 14:05:07, so a save of 01/01/2024 is older and one of 01/01/2099 is later.
  // A later date matters only in a root that refuses the write: in the first case both roots hold
  // 2099, both are overwritten with the current date, and the save is found again.
  const TCas Cas[] = {
      {"both roots take it", R::Aucun, R::Aucun, "01/01/2099 00:00:00", "01/01/2099 00:00:00", false, true,
       [](const R&) { return TLignes{}; }, "49310"},
      {"the machine's refused to this account, no save there", R::Interdit, R::Aucun, nullptr, nullptr, false, true,
       [&](const R& S) { return TLignes{Interdite(RR_Machine, S.Raison(RR_Machine))}; }, "49310"},
      {"the machine's refused to this account, an older save there", R::Interdit, R::Aucun, "01/01/2024 00:00:00",
       nullptr, false, true, [&](const R& S) { return TLignes{Interdite(RR_Machine, S.Raison(RR_Machine))}; }, "49310"},
      {"the machine's refused to this account, a later save there", R::Interdit, R::Aucun, "01/01/2099 00:00:00",
       nullptr, false, false,
       [&](const R& S) {
         // The machine's root, dated 2099, is read first and gives UDP 1111. It holds no TCP port
         // and no flag, so those come from the user's root just saved: 49320 and inactive.
         return TLignes{Interdite(RR_Machine, S.Raison(RR_Machine)),
                        Perdus("seule " + Nommee(RR_Utilisateur) + " les a pris (" + Refus(S, RR_Machine) +
                               "), et il lit d'abord la racine de la machine (sauvegarde du 01/01/2099 00:00:00), qui "
                               "donne port UDP 1111, port TCP 49320, UDP inactif")};
       },
       "1111"},
      {"the machine's refused to this account, a later save there of the same values", R::Interdit, R::Aucun,
       "01/01/2099 00:00:00", nullptr, false, true,
       [&](const R& S) { return TLignes{Interdite(RR_Machine, S.Raison(RR_Machine))}; }, "49310", "49310"},
      {"the machine's refused to this account, a save of the same second there (the machine wins a tie)", R::Interdit,
       R::Aucun, "09/03/2024 14:05:07", nullptr, false, false,
       [&](const R& S) {
         // Both roots end up dated 14:05:07 on the same day. The tie goes to the machine's root,
         // so its old 1111 hides the 49310 saved for the user.
         return TLignes{Interdite(RR_Machine, S.Raison(RR_Machine)),
                        Perdus("seule " + Nommee(RR_Utilisateur) + " les a pris (" + Refus(S, RR_Machine) +
                               "), et il lit d'abord la racine de la machine (sauvegarde du 09/03/2024 14:05:07), qui "
                               "donne port UDP 1111, port TCP 49320, UDP inactif")};
       },
       "1111"},
      {"the user's refused to this account, an older save there", R::Aucun, R::Interdit, nullptr, "01/01/2024 00:00:00",
       false, true, [&](const R& S) { return TLignes{Interdite(RR_Utilisateur, S.Raison(RR_Utilisateur))}; }, "49310"},
      {"the user's refused to this account, a later save there", R::Aucun, R::Interdit, nullptr, "01/01/2099 00:00:00",
       false, false,
       [&](const R& S) {
         // The mirror case: the machine's root took the save, but the user's is dated 2099 and is
         // read first.
         return TLignes{Interdite(RR_Utilisateur, S.Raison(RR_Utilisateur)),
                        Perdus("seule " + Nommee(RR_Machine) + " les a pris (" + Refus(S, RR_Utilisateur) +
                               "), et il lit d'abord la racine de l'utilisateur (sauvegarde du 01/01/2099 00:00:00), "
                               "qui donne port UDP 1111, port TCP 49320, UDP inactif")};
       },
       "1111"},
      {"both refused to this account", R::Interdit, R::Interdit, nullptr, nullptr, false, false,
       [&](const R& S) {
         // The user's root is reported before the machine's. With nothing written, the store still
         // gives UDP 1111; no root holds a TCP port or a flag, so those fall back to 49300 and
         // active.
         return TLignes{
             Interdite(RR_Utilisateur, S.Raison(RR_Utilisateur)), Interdite(RR_Machine, S.Raison(RR_Machine)),
             Perdus("aucune racine du magasin ne les a pris (" + Refus(S, RR_Utilisateur) + " ; " +
                    Refus(S, RR_Machine) + "), et le magasin donne port UDP 1111, port TCP 49300, UDP actif")};
       },
       "1111"},
      // Read-only roots that already hold the values lose nothing: the date is no setting.
      {"both refused to this account, the machine's holding the values saved", R::Interdit, R::Interdit,
       "01/01/2024 00:00:00", nullptr, false, true,
       [&](const R& S) {
         // Two refusals but no loss line: the machine's root, dated and so ahead of the undated
         // user's 1111, already holds 49310, 49320 and 0.
         return TLignes{Interdite(RR_Utilisateur, S.Raison(RR_Utilisateur)),
                        Interdite(RR_Machine, S.Raison(RR_Machine))};
       },
       "49310", "49310", true},
      {"both refused to this account, the machine's holding the UDP port saved only", R::Interdit, R::Interdit, nullptr,
       nullptr, false, false,
       [&](const R& S) {
         // One matching value is not enough: UDP 49310 is there, but TCP 49300 and active differ
         // from the 49320 and inactive being saved.
         return TLignes{
             Interdite(RR_Utilisateur, S.Raison(RR_Utilisateur)), Interdite(RR_Machine, S.Raison(RR_Machine)),
             Perdus("aucune racine du magasin ne les a pris (" + Refus(S, RR_Utilisateur) + " ; " +
                    Refus(S, RR_Machine) + "), et le magasin donne port UDP 49310, port TCP 49300, UDP actif")};
       },
       "49310", "49310", false},
      {"the machine's disk fails, an older save there", R::Panne, R::Aucun, "01/01/2024 00:00:00", nullptr, false, true,
       [&](const R& S) { return TLignes{Impossible(S.Raison(RR_Machine))}; }, "49310"},
      {"both disks fail", R::Panne, R::Panne, nullptr, nullptr, false, false,
       [&](const R& S) {
         // Same loss as with two refusals of rights, but both root lines are errors instead of
         // information.
         return TLignes{
             Impossible(S.Raison(RR_Utilisateur)), Impossible(S.Raison(RR_Machine)),
             Perdus("aucune racine du magasin ne les a pris (" + Refus(S, RR_Utilisateur) + " ; " +
                    Refus(S, RR_Machine) + "), et le magasin donne port UDP 1111, port TCP 49300, UDP actif")};
       },
       "1111"},
      {"both disks fail, the machine's holding the values saved", R::Panne, R::Panne, nullptr, nullptr, false, true,
       [&](const R& S) {
         // Neither root has a date, so the machine's wins the tie and its values, equal to those
         // saved, are the ones read. The two disk errors are still logged.
         return TLignes{Impossible(S.Raison(RR_Utilisateur)), Impossible(S.Raison(RR_Machine))};
       },
       "49310", "49310", true},
      {"the machine's file damaged", R::Aucun, R::Aucun, "01/01/2024 00:00:00", nullptr, true, false,
       [&](const R&) {
         const std::string Texte = essai::LireFichier(FichierRegistre(RR_Machine));
         const std::string Raison = "\"" + FichierRegistre(RR_Machine) + "\" est endommagé, ligne " +
                                    std::to_string(std::count(Texte.begin(), Texte.end(), '\n')) +
                                    " (une ligne sans « = ») : il n'est pas lu et reste tel quel";
         // The user's root took the save and no write was refused by the test store, yet the save
         // counts as lost because the next start would stop on the machine's file.
         return TLignes{
             Impossible(Raison),
             Perdus("seule " + Nommee(RR_Utilisateur) +
                    " les a pris, et le prochain démarrage s'arrête sur la racine de la machine : " + Raison)};
       },
       "49310"},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TDossierTemporaire D;
    TVariableEnvironnement M{"KZ_REGISTRE_MACHINE", D.Sous("m")};
    TVariableEnvironnement U{"KZ_REGISTRE_UTILISATEUR", D.Sous("u")};
    // The UDP port is written even when the date is null, so a root with "no save" still holds a
    // port that the read can find.
    for (const auto& [Ecrite, Date] :
         {std::pair{RR_Machine, C.DateMachine}, std::pair{RR_Utilisateur, C.DateUtilisateur}}) {
      Ecrire(Ecrite, "Port UDP Serveur", Ecrite == RR_Machine ? C.UdpMachineAvant : "1111");
      if (Date) Ecrire(Ecrite, "Derniere Sauvegarde", Date);
    }
    if (C.TcpEtActivationMachine) {
      Ecrire(RR_Machine, "Port TCP Serveur", "49320");
      EcrireEntier(RR_Machine, "Activation UDP", 0);
    }
    // The temporary stream closes at the end of the statement, so the damage is on disk before the
    // save. It comes after the values above, since a damaged file is not rewritten.
    if (C.DommageMachine) std::ofstream(FichierRegistre(RR_Machine), std::ios::app) << Endommage;
    Serveur.Activation = false;
    Serveur.Udp = "49310";
    Serveur.Tcp = "49320";
    // The starting values went through the ordinary store, so the refusals set here affect the
    // save alone.
    R Refusant;
    Refusant.Refus[RR_Machine] = C.Machine;
    Refusant.Refus[RR_Utilisateur] = C.Utilisateur;
    Journal.clear();
    {
      // The inner block limits the refusing store to the save. The reads further down use the
      // ordinary store again.
      const TInstallation<DefinirRegistreProcessus> Installation(&Refusant);
      EXPECT_EQ(EcrireParametresConnexion(Serveur, Registre), C.Retrouves);
    }
    // The expected lines are built here, while this case's environment variables still give the
    // right paths.
    EXPECT_EQ(Journal, C.Lignes(Refusant));
    if (C.DommageMachine) {
      // The read takes what it can of the other root; the start itself would stop on the damaged one.
      const std::string Texte = essai::LireFichier(FichierRegistre(RR_Machine));
      // Cuts exactly the line added before the save. The text was read in full first, because
      // opening with trunc empties the file.
      std::ofstream(FichierRegistre(RR_Machine), std::ios::trunc) << Texte.substr(0, Texte.size() - Endommage.size());
    }
    TServeurEssai Relu;
    LireParametresConnexion(Relu, Registre);
    EXPECT_EQ(Relu.Udp, C.Udp);
  }
}

// Checks that an unusable value in the winning root falls back to the other root, then to the
// default, and that the next save clears it from the store.
TEST_F(ParametresConnexion, AValueThatCannotServeIsReportedSetAsideAndNeverSavedBack) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  // The machine's root wins (no dates), and holds a port written as a number, a port text no socket
  // takes, and a flag written as a text; the user's root holds a usable UDP port.
  EcrireEntier(RR_Machine, "Port TCP Serveur", 49205);
  Ecrire(RR_Machine, "Port UDP Serveur", "49 300");
  Ecrire(RR_Machine, "Activation UDP", "0");
  Ecrire(RR_Utilisateur, "Port UDP Serveur", "49311");
  // Above 65535, the highest port, so the older integer is set aside as well.
  EcrireEntier(RR_Utilisateur, "Port UDP Ecoute", 70000);
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.Tcp, "49300");  // the default
  EXPECT_EQ(Serveur.Udp, "49311");  // the other root's
  EXPECT_TRUE(Serveur.Activation);
  const std::string FichierMachine = Citer(CheminDepuisSysteme(FichierRegistre(RR_Machine)));
  const std::string Cle = " [Software\\Velmora\\Kalzane\\Controleur\\Connexion] est inutilisable (";
  // Each warning ends with the value finally in force, not the one in force when the bad value was
  // met: the line about 70000 already names 49311, which comes from a string read after it.
  EXPECT_EQ(Journal,
            (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Activation UDP\" de " + FichierMachine + Cle +
                                       "texte \"0\") ; elle est ignorée, activation UDP 1."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Ecoute\" de " +
                                       Citer(CheminDepuisSysteme(FichierRegistre(RR_Utilisateur))) + Cle +
                                       "entier 70000) ; elle est ignorée, port UDP 49311."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Serveur\" de " + FichierMachine +
                                       Cle + "texte \"49 300\") ; elle est ignorée, port UDP 49311."},
                {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port TCP Serveur\" de " + FichierMachine +
                                       Cle + "entier 49205) ; elle est ignorée, port TCP 49300."},
            }));

  // The save writes what serves, in both roots: the next start reads it without a word.
  EcrireParametresConnexion(Serveur, Registre);
  // Drops the warnings of the first read, so that the empty log expected below speaks for the
  // second read alone.
  Journal.clear();
  TServeurEssai Relu;
  LireParametresConnexion(Relu, Registre);
  EXPECT_EQ(Relu.Tcp, "49300");
  EXPECT_EQ(Relu.Udp, "49311");
  // An empty log shows that the save replaced the wrongly typed values and removed the older
  // integer 70000, in both roots.
  EXPECT_TRUE(Journal.empty());

  // A root that cannot be read is said once, with why, and the other root serves.
  std::ofstream(FichierRegistre(RR_Machine)) << "pas un magasin\n";
  LireParametresConnexion(Relu, Registre);
  EXPECT_EQ(Relu.Udp, "49311");
  // The file's first line is not the header, hence "ligne 1". One message covers the whole root,
  // although the read asks it for several values.
  EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                         {NJ_Avertissement,
                          "Magasin de paramètres : lecture de [Software\\Velmora\\Kalzane\\Controleur\\Connexion] "
                          "impossible, " +
                              FichierMachine +
                              " est endommagé, ligne 1 (pas l'en-tête « KZREGISTRE 1 ») : il n'est pas lu et reste "
                              "tel quel. Les réglages lus maintenant y prennent leur valeur par défaut ; ceux retenus "
                              "au démarrage restent en vigueur."}}));
}

// Port 0 would have the system pick a port no client knows: it is set aside as a port out of range
// is, the warning naming the file and the value, and the default serves (and is what a save writes).
TEST_F(ParametresConnexion, APortOfZeroIsSetAsideLikeAPortOutOfRange) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> InstallationJournal(
      [&](TypeNiveauJournal N, const std::string& L) { Journal.emplace_back(N, L); });
  const std::string FichierMachine = Citer(CheminDepuisSysteme(FichierRegistre(RR_Machine)));
  // "00000" checks that the number is judged and not the text "0"; 65536 is one above the highest
  // port.
  for (const char* Port : {"0", "00000", "65536"}) {
    SCOPED_TRACE(Port);
    Ecrire(RR_Machine, "Port TCP Serveur", Port);
    Ecrire(RR_Machine, "Port UDP Serveur", Port);
    Journal.clear();
    // A new server for each text, so a port left by the previous case cannot pass for the default.
    TServeurEssai Lu;
    LireParametresConnexion(Lu, Registre);
    EXPECT_EQ(Lu.Tcp, "49300");
    EXPECT_EQ(Lu.Udp, "49300");
    const std::string Texte = " [Software\\Velmora\\Kalzane\\Controleur\\Connexion] est inutilisable (texte \"" +
                              std::string(Port) + "\") ; elle est ignorée, ";
    // The user's root is empty, so both ports fall to 49300. The UDP warning comes before the TCP
    // one.
    EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                           {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port UDP Serveur\" de " +
                                                  FichierMachine + Texte + "port UDP 49300."},
                           {NJ_Avertissement, "Paramètres de connexion : la valeur \"Port TCP Serveur\" de " +
                                                  FichierMachine + Texte + "port TCP 49300."}}));
  }
}

TEST_F(ParametresConnexion, TheSilentConnectionDelayIsSecondsBetweenOneAndADay) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> InstallationJournal(
      [&](const std::string& L) { Journal.push_back(L); });
  LireParametresConnexion(Serveur, Registre);
  // Delai was -1, so 0 shows that the read calls the setter even when nothing is stored.
  EXPECT_EQ(Serveur.Delai, 0);  // absent: the default
  // Attendu is in milliseconds: 90 seconds give 90000, and the upper limit of 86400 seconds gives
  // 86400000, which fits in 32 bits. The values 0, -5 and 86401 lie outside the range and give 0,
  // the default.
  struct Cas {
    int32_t Secondes;
    int32_t Attendu;
  } const Table[] = {{1, 1000}, {90, 90000}, {86400, 86400000}, {0, 0}, {-5, 0}, {86401, 0}};
  for (const Cas& C : Table) {
    Journal.clear();
    EcrireEntier(RR_Machine, "Delai Connexion Silencieuse", C.Secondes);
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.Delai, C.Attendu) << C.Secondes;
    // No accepted row expects 0, so 0 marks a rejected value, which must leave exactly one
    // warning.
    EXPECT_EQ(Journal.size(), C.Attendu ? 0u : 1u) << C.Secondes;
  }
  // Relies on the last row being a rejected value: the log is cleared for each row, and back() on
  // an empty vector is undefined.
  EXPECT_NE(Journal.back().find("(entier 86401) ; elle est ignorée, délai par défaut."), std::string::npos)
      << Journal.back();
  // Never written by a save.
  EcrireParametresConnexion(Serveur, Registre);
  // Looks at the user's root because the test itself put the value in the machine's; here it could
  // come only from the save.
  EXPECT_FALSE(Present(RR_Utilisateur, "Delai Connexion Silencieuse"));
}

TEST_F(ParametresConnexion, TheRelayedClientsCapIsOneToAMillionAThousandByDefault) {
  std::vector<std::string> Journal;
  const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> InstallationJournal(
      [&](const std::string& L) { Journal.push_back(L); });
  LireParametresConnexion(Serveur, Registre);
  EXPECT_EQ(Serveur.ClientsRelayes, 1000);
  // Both limits, 1 and 1000000, are accepted. One step outside them, 0 and 1000001, gives the
  // default 1000 rather than the nearest limit.
  struct Cas {
    int32_t Valeur;
    int32_t Attendu;
  } const Table[] = {{1, 1}, {50, 50}, {1000000, 1000000}, {0, 1000}, {-3, 1000}, {1000001, 1000}};
  for (const Cas& C : Table) {
    Journal.clear();
    EcrireEntier(RR_Machine, "Clients Relayes Par Connexion", C.Valeur);
    LireParametresConnexion(Serveur, Registre);
    EXPECT_EQ(Serveur.ClientsRelayes, C.Attendu) << C.Valeur;
    // A value that comes back unchanged was accepted and leaves no line; a replaced one leaves a
    // single warning.
    EXPECT_EQ(Journal.size(), C.Attendu == C.Valeur ? 0u : 1u) << C.Valeur;
  }
  // As in the delay test, the last row must be a rejected value, or the log would be empty here.
  EXPECT_NE(Journal.back().find("1000 clients relayés par connexion"), std::string::npos) << Journal.back();
  // Never written by a save.
  EcrireParametresConnexion(Serveur, Registre);
  // The machine's root still holds the value written by the loop, so the user's root is the one
  // that tells.
  EXPECT_FALSE(Present(RR_Utilisateur, "Clients Relayes Par Connexion"));
}

TEST_F(ParametresConnexion, DeletingAValueLeavesTheOthersAndReportsAMissingOne) {
  Ecrire(RR_Utilisateur, "Garde", "1");
  Ecrire(RR_Utilisateur, "Supprime", "2");
  TRegistre Acces;
  Acces.SetRacine(std::string(Racine) + "\\Connexion");
  Acces.SupprimerValeurUtilisateur("SUPPRIME");  // names compare without regard to case
  EXPECT_FALSE(Acces.Erreur());
  EXPECT_FALSE(Present(RR_Utilisateur, "Supprime"));
  EXPECT_TRUE(Present(RR_Utilisateur, "Garde"));
  // The key exists but the value is already gone, so the failure is reported by the deletion
  // itself and not by the opening of the key.
  Acces.SupprimerValeurUtilisateur("Supprime");
  EXPECT_TRUE(Acces.Erreur());
  EXPECT_EQ(Acces.MessageErreur(),
            "RegDeleteValue failed for path \"Software\\Velmora\\Kalzane\\Controleur\\Connexion\" key \"Supprime\"");
  // Here the key itself is missing: the failure comes one step earlier, and its message replaces
  // the previous one.
  Acces.SupprimerValeurMachine("Garde");  // no such key under the machine root
  EXPECT_EQ(Acces.MessageErreur(), "OpenKey failed for path \"Software\\Velmora\\Kalzane\\Controleur\\Connexion\"");
}

// This conversion supplies the dates that decide between the roots, so it must refuse a doubtful
// text rather than guess at it.
TEST(ConvertirDateSauvegarde, DayFirstWithAnOptionalTime) {
  struct TCas {
    const char* Texte;
    TDateTime Attendu;
  };
  const TDateTime Mars = EncodeDate(2024, 3, 9);
  // 0 means "not a date" and ranks below any real save. Extra spaces, single digits, a missing
  // time or missing seconds, and a two-digit year (24 gives 2024) are accepted. 31/02 is refused
  // instead of rolling over into March, and so are hour 24, dashes, a "T" separator and trailing
  // text.
  const TCas Cas[] = {
      {"09/03/2024 14:05:07", Mars + EncodeTime(14, 5, 7, 0)},
      {"9/3/2024", Mars},
      {"5/2/2007 00:00:00", EncodeDate(2007, 2, 5)},
      {" 9/3/2024  14:05 ", Mars + EncodeTime(14, 5, 0, 0)},
      {"9/3/24", Mars},
      {"31/02/2024", 0},
      {"09/03/2024 24:00:00", 0},
      {"09-03-2024", 0},
      {"09/03/2024T14:05", 0},
      {"09/03/2024 14:05:07 x", 0},
      {"", 0},
  };
  // A TDateTime is a floating-point number with the time as a fraction of a day, hence a
  // comparison that tolerates rounding.
  for (const TCas& C : Cas) EXPECT_DOUBLE_EQ(ConvertirDateSauvegarde(C.Texte), C.Attendu) << C.Texte;
}

TEST(PlacerApres, TheLeftEdgeFollowsTheReferencesRightEdge) {
  // PlacerApres accepts any type with these accessors, so a plain struct can be used without
  // creating a window.
  struct TControle {
    int32_t FLeft = 0, FWidth = 0;
    int32_t Left() const { return FLeft; }
    int32_t Width() const { return FWidth; }
    void SetLeft(int32_t V) { FLeft = V; }
  };
  // 10 + 70 + 8 = 88: the reference's left edge, its width and the gap. The list's own starting
  // position, 500, plays no part.
  TControle Etiquette{10, 70}, Liste{500, 100};
  PlacerApres(Liste, &Etiquette, 8);
  EXPECT_EQ(Liste.Left(), 88);
  // With no reference the gap is counted from 0, which gives 8. The cast gives the null pointer a
  // type, which nullptr alone would not provide for template deduction.
  PlacerApres(Liste, static_cast<TControle*>(nullptr), 8);
  EXPECT_EQ(Liste.Left(), 8);
}

}  // namespace
}  // namespace kz
