/*
 * Checks how systemctl commands are built and how their output and failures are understood. A fake
 * launcher records the calls and hands back prepared results, so no real systemctl runs and no
 * unit is touched. The recorded output is parsed directly first, then through TSystemctl, which
 * adds the choice of arguments, the check of the answer and the reason of the last failure.
 */
#include <gtest/gtest.h>

#include "platform/os/LanceurCommandesFactice.h"
#include "platform/os/Systemctl.h"

namespace kz {
namespace {

using TAppel = TLanceurCommandesFactice::TAppel;

// Recorded from systemd 252: a running unit, a unit that is not there, a stopped unit of the family.
const char* const SortieShow =
    "Id=DUREVI60Service.service\n"
    "LoadState=loaded\n"
    "ActiveState=active\n"
    "SubState=running\n"
    "FreezerState=running\n"
    "Description=Velmora - Ctrl KZ60\n"
    "ExecStart={ path=/opt/kalzane/Contr\xc3\xb4leur KZ/controleur ; argv[]=/opt/kalzane/Contr\xc3\xb4leur "
    "KZ/controleur -svc ; ignore_errors=no ; start_time=[Sat 2026-12-12 10:00:00 UTC] ; stop_time=[n/a] ; "
    "pid=812 ; code=(null) ; status=0/0 }\n"
    "FragmentPath=/etc/systemd/system/DUREVI60Service.service\n"
    "\n"
    "Id=absent.service\n"
    "LoadState=not-found\n"
    "ActiveState=inactive\n"
    "SubState=dead\n"
    "FreezerState=running\n"
    "Description=absent.service\n"
    "ExecStart=\n"
    "FragmentPath=\n"
    "\n"
    "Id=relais.service\n"
    "LoadState=loaded\n"
    "ActiveState=inactive\n"
    "SubState=dead\n"
    "FreezerState=running\n"
    "Description=Velmora - Relais KZ\n"
    "ExecStart={ path=/usr/bin/relais ; argv[]=/usr/bin/relais ; ignore_errors=no ; start_time=[n/a] ; "
    "stop_time=[n/a] ; pid=0 ; code=(null) ; status=0/0 }\n"
    "FragmentPath=/usr/lib/systemd/system/relais.service\n";

TEST(Systemctl, ShowOutputGivesOneStatePerUnit) {
  const std::vector<TEtatUnite> Etats = AnalyserSortieShow(SortieShow);
  // An empty line separates two units, and the missing unit still has its block, so the states
  // keep the order of the output.
  ASSERT_EQ(Etats.size(), 3u);
  EXPECT_EQ(Etats[0].Id, "DUREVI60Service.service");
  EXPECT_EQ(Etats[0].LoadState, "loaded");
  EXPECT_EQ(Etats[0].ActiveState, "active");
  EXPECT_EQ(Etats[0].SubState, "running");
  EXPECT_EQ(Etats[0].FreezerState, "running");
  EXPECT_EQ(Etats[0].Description, "Velmora - Ctrl KZ60");
  // Taken from "path=" inside ExecStart and not from argv, up to the " ;" that ends it, since the
  // path itself contains a space. The UTF-8 pair C3 B4 becomes the single byte F4.
  EXPECT_EQ(Etats[0].Programme, "/opt/kalzane/Contr\xf4leur KZ/controleur");
  EXPECT_EQ(Etats[0].FragmentPath, "/etc/systemd/system/DUREVI60Service.service");
  EXPECT_EQ(Etats[1].LoadState, "not-found");
  EXPECT_EQ(Etats[1].Programme, "");
  EXPECT_EQ(Etats[2].Programme, "/usr/bin/relais");
  EXPECT_TRUE(AnalyserSortieShow("").empty());
}

TEST(Systemctl, CommandsGoToSystemctlWithoutAShellAndSayWhyTheyFailed) {
  TLanceurCommandesFactice Lanceur;
  TSystemctl Systemctl(Lanceur);
  EXPECT_FALSE(Systemctl.HorsLigne());
  // No result has been prepared yet, and the fake launcher then answers success. The ";" would
  // split the command in a shell; here it must stay inside one argument.
  EXPECT_TRUE(Systemctl.Activer("a;b.service"));
  EXPECT_TRUE(Systemctl.Desactiver("x.service"));
  EXPECT_TRUE(Systemctl.Recharger());
  EXPECT_TRUE(Systemctl.Arreter("x.service"));
  // The "--" ends the options, so a unit name that begins with a dash is not read as one. With
  // --no-block, systemctl queues the stop and returns without waiting for it to finish.
  EXPECT_EQ(Lanceur.Appels, (std::vector<TAppel>{{"systemctl", {"enable", "--", "a;b.service"}},
                                                 {"systemctl", {"disable", "--", "x.service"}},
                                                 {"systemctl", {"daemon-reload"}},
                                                 {"systemctl", {"stop", "--no-block", "--", "x.service"}}}));

  struct TCas {
    TResultatCommande Resultat;
    TypeEchecSystemd Echec;
  };
  TResultatCommande Absent;
  Absent.ErreurLancement = 2;  // no systemctl
  // The failed commands share exit code 1, so the error text alone separates missing rights from
  // other failures. Three wordings count as rights; a bus that cannot be reached is a plain
  // failure, as is a launch that never happened.
  const TCas Cas[] = {
      {TLanceurCommandesFactice::Resultat(1, "", "Failed to enable unit: Access denied\n"), ESD_Droits},
      {TLanceurCommandesFactice::Resultat(1, "", "Failed to reload daemon: Interactive authentication required.\n"),
       ESD_Droits},
      {TLanceurCommandesFactice::Resultat(1, "", "Failed to create symlink: Permission denied\n"), ESD_Droits},
      {TLanceurCommandesFactice::Resultat(1, "", "Failed to connect to bus: Host is down\n"), ESD_Echec},
      {TLanceurCommandesFactice::Resultat(0), ESD_Aucun},
      {Absent, ESD_Echec},
  };
  for (const TCas& C : Cas) {
    Lanceur.Resultats = {C.Resultat};
    EXPECT_EQ(Systemctl.Activer("x.service"), C.Echec == ESD_Aucun) << C.Resultat.Erreurs;
    // The success row comes after failures, which checks that a successful call clears the earlier
    // reason.
    EXPECT_EQ(Systemctl.DernierEchec(), C.Echec) << C.Resultat.Erreurs;
  }
}

TEST(Systemctl, StatesOfSeveralUnitsInOneShow) {
  TLanceurCommandesFactice Lanceur;
  TSystemctl Systemctl(Lanceur);
  Lanceur.Resultats = {TLanceurCommandesFactice::Resultat(0, SortieShow)};
  std::vector<TEtatUnite> Etats;
  ASSERT_TRUE(Systemctl.Etats({"DUREVI60Service.service", "absent.service", "relais.service"}, Etats));
  ASSERT_EQ(Etats.size(), 3u);
  EXPECT_EQ(Etats[2].Description, "Velmora - Relais KZ");
  // Three units must cost one launch, not three.
  ASSERT_EQ(Lanceur.Appels.size(), 1u);
  EXPECT_EQ(Lanceur.Appels[0].Arguments,
            (std::vector<std::string>{"show",
                                      "--property=Id,LoadState,ActiveState,SubState,FreezerState,Description,"
                                      "ExecStart,FragmentPath",
                                      "--", "DUREVI60Service.service", "absent.service", "relais.service"}));
  // An answer that does not hold one block per unit is no answer.
  Lanceur.Resultats = {TLanceurCommandesFactice::Resultat(0, SortieShow)};
  // The answer holds three blocks for the one unit asked. It is refused as a whole, even though
  // the wanted unit is among them, because blocks and requested units must match in number.
  EXPECT_FALSE(Systemctl.Etats({"DUREVI60Service.service"}, Etats));
  EXPECT_EQ(Systemctl.DernierEchec(), ESD_Echec);

  Lanceur.Resultats = {TLanceurCommandesFactice::Resultat(
      0, "relais.service                 disabled enabled\nDUREVI60Service.service enabled  enabled\n")};
  std::vector<std::string> Unites;
  ASSERT_TRUE(Systemctl.ListerFichiersUnites(Unites));
  // The first column alone is kept, in the order of the output; the enablement columns are
  // dropped.
  EXPECT_EQ(Unites, (std::vector<std::string>{"relais.service", "DUREVI60Service.service"}));
  EXPECT_EQ(Lanceur.Appels.back().Arguments,
            (std::vector<std::string>{"list-unit-files", "--type=service", "--no-legend", "--plain"}));
}

TEST(Systemctl, AnOfflineRootIsNamedToEveryCallAndNothingRunsThere) {
  TLanceurCommandesFactice Lanceur;
  TSystemctl Systemctl(Lanceur, "/srv/image/");
  EXPECT_TRUE(Systemctl.HorsLigne());
  // The slash that ends the given root is removed, so neither this path nor the --root argument
  // below has a double or trailing one.
  EXPECT_EQ(Systemctl.RepertoireUnites(), "/srv/image/etc/systemd/system");
  EXPECT_TRUE(Systemctl.Activer("x.service"));
  EXPECT_TRUE(Systemctl.Recharger());            // nothing to reload
  EXPECT_FALSE(Systemctl.Arreter("x.service"));  // nothing runs
  // One call for three requests: under an offline root, reloading succeeds and stopping fails
  // without the launcher being used.
  EXPECT_EQ(Lanceur.Appels, (std::vector<TAppel>{{"systemctl", {"--root=/srv/image", "enable", "--", "x.service"}}}));
}

}  // namespace
}  // namespace kz
