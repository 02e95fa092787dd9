// The stored help boxes of the language module: each help text assets/aides/<language>/<ID>.html
// (UTF-8; its <title> is the box's caption) becomes the object stream of a help box
// (TEtatTraductionEditeur: the help kind, a Close button, the text in Windows-1252), written to
// <folder>/<ID>.dfm, which the build embeds as resource "DFM" named ID.
//
// Usage: kz_outil_aides <folder> <help text>...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/EtatTraductionEditeur.h"
#include "platform/rtl/Windows1252.h"

namespace {

// Buttons, bit n for the box button n: Close (8); Cancel (5) and OK (6).
constexpr uint16_t BoutonFermer = 1u << 8;
constexpr uint16_t BoutonsConfirmation = (1u << 5) | (1u << 6);

bool Erreur(const std::string& Fichier, const char* Raison) {
  std::fprintf(stderr, "kz_outil_aides: %s: %s\n", Fichier.c_str(), Raison);
  return false;
}

bool Convertir(const std::filesystem::path& Source, const std::filesystem::path& Dossier) {
  std::ifstream Entree(Source, std::ios::binary);
  std::string Texte((std::istreambuf_iterator<char>(Entree)), std::istreambuf_iterator<char>());
  if (!Entree && !Entree.eof()) return Erreur(Source.string(), "unreadable");
  const std::size_t Debut = Texte.find("<title>");
  const std::size_t Fin = Texte.find("</title>");
  if (Debut == std::string::npos || Fin == std::string::npos || Fin < Debut)
    return Erreur(Source.string(), "no <title>");
  const std::string Titre = Texte.substr(Debut + 7, Fin - Debut - 7);
  Texte.erase(Debut, Fin + 8 - Debut);
  kz::TPtr<kz::TEtatTraductionEditeur> Etat(kz::Create<kz::TEtatTraductionEditeur>());
  Etat->Titre = kz::Utf8VersCp1252(Titre);
  Etat->TexteRiche = kz::Utf8VersCp1252(Texte);
  // A character the code page lacks would show as '?': refused rather than shown wrong.
  auto Points = [](const std::string& S) { return std::count(S.begin(), S.end(), '?'); };
  if (Points(Etat->Titre) != Points(Titre) || Points(Etat->TexteRiche) != Points(Texte))
    return Erreur(Source.string(), "a character outside Windows-1252 (write it as an HTML entity)");
  Etat->Header.LargeurPage = Etat->LargeurEditeur = kz::LargeurPageAide;
  Etat->Header.HauteurPage = Etat->HauteurEditeur = kz::HauteurPageAide;
  Etat->Types = {
      {{false, 0}, {false, BoutonFermer}, {false, BoutonFermer}, {false, BoutonsConfirmation}, {true, BoutonFermer}}};
  Etat->TypeCourant = 4;
  const std::filesystem::path Sortie = Dossier / (Source.stem().string() + ".dfm");
  std::ofstream Fichier(Sortie, std::ios::binary | std::ios::trunc);
  Fichier << Etat->VersFlux();
  Fichier.close();
  if (!Fichier) return Erreur(Sortie.string(), "cannot be written");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kz_outil_aides <folder> <help text>...\n");
    return 2;
  }
  std::error_code Code;
  std::filesystem::create_directories(argv[1], Code);
  bool Ok = true;
  for (int I = 2; I < argc; ++I) Ok = Convertir(argv[I], argv[1]) && Ok;
  return Ok ? 0 : 1;
}
