#pragma once
// A fixture that points the network trace at a temporary data folder and a temporary settings store,
// with a fake clock at 05/03/2024 14:07:09. TearDown puts the process's folder, store and clock back
// and makes the network trace again from them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "framework/VCLRegis.h"
#include "network/transport/VclCommIp.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz::test {

class TTraceReseauTemporaire : public ::testing::Test {
 protected:
  static constexpr const char* Horodatage = "05/03/2024 14:07:09 : ";

  void SetUp() override {
    char Modele[] = "/tmp/kz-tracereseau-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    FRegistre = CreerRegistreFichiers((FDossier / "machine").string(), (FDossier / "utilisateur").string());
    FInstallationRegistre.emplace(FRegistre.get());
    FRepertoire.emplace((FDossier / "donnees").string());
    FHorloge = std::make_unique<THorlogeFactice>(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    FInstallationHorloge.emplace(FHorloge.get());
  }

  void TearDown() override {
    FInstallationHorloge.reset();
    FRepertoire.reset();
    FInstallationRegistre.reset();
    CreerTraceReseau();
    std::filesystem::remove_all(FDossier);
  }

  // Stores the level in the settings store, as an administrator would, and makes the trace again.
  void DemarrerTraceReseau(int32_t Niveau) {
    TRegistre Registre;
    Registre.SetRacine(CatalogueParametres::NiveauTraceReseau.Cle);
    Registre.EcrireEntierMachine(CatalogueParametres::NiveauTraceReseau.Nom, Niveau);
    CreerTraceReseau();
  }

  std::string CheminTraceReseau() const { return FichierDonnees(NomFichierTraceReseau(CheminProgramme())); }

  static std::string LireFichier(const std::string& Chemin) {
    std::ifstream Flux(CheminVersSysteme(Chemin), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
  }

  // The file's lines without their CR LF; a missing file has none.
  static std::vector<std::string> Lignes(const std::string& Chemin) {
    std::vector<std::string> Resultat;
    const std::string Texte = LireFichier(Chemin);
    std::size_t Debut = 0;
    for (std::size_t Fin; (Fin = Texte.find("\r\n", Debut)) != std::string::npos; Debut = Fin + 2)
      Resultat.push_back(Texte.substr(Debut, Fin - Debut));
    EXPECT_EQ(Debut, Texte.size()) << "a line without its CR LF";
    return Resultat;
  }

  std::filesystem::path FDossier;
  std::unique_ptr<IRegistre> FRegistre;
  std::unique_ptr<THorlogeFactice> FHorloge;
  std::optional<TInstallation<DefinirRegistreProcessus>> FInstallationRegistre;
  std::optional<TInstallation<DefinirRepertoireDonnees>> FRepertoire;
  std::optional<TInstallation<DefinirHorlogeCourante>> FInstallationHorloge;
};

}  // namespace kz::test
