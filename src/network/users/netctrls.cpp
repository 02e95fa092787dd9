#include "network/users/netctrls.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "framework/VMFile.h"
#include "network/objects/FichierReseau.h"
#include "network/users/SectionsBaseUtilisateurs.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"

namespace kz {

namespace {

// The directory's file holds reversibly scrambled passwords: its owner only may read it.
constexpr mode_t DroitsFichier = 0600;
constexpr uint8_t ModeLectureEcritureExclusif = 1;
constexpr uint8_t ModeLecture = 0;
constexpr int NombreCopiesMaximum = 1000;

std::string& Chemin() {
  static std::string C;
  return C;
}

// Set when a save failed and nothing undid the change it carried.
bool& NonEnregistree() {
  static bool N = false;
  return N;
}

TFichierReseau*& Fichier() {
  static TFichierReseau* F = nullptr;
  return F;
}

// Fills the tables from what was read, then the end-of-load steps, all under the loading flag.
void Remplir(const TContenuBaseUtilisateurs& Contenu, const TProgressionChargement& Progression = {}) {
  BaseUtilisateurs::DefinirEnChargement(true);
  const TALaSortie FinChargement([] { BaseUtilisateurs::DefinirEnChargement(false); });
  BaseUtilisateurs::TerminerChargement(InsererContenuBaseUtilisateurs(Contenu, Progression));
}

// Keeps a copy of a file that could not be read, under a name no earlier copy holds. Answers the
// copy's name, empty when none could be made.
std::string ConserverCopie(const std::string& Source) {
  for (int N = 1; N <= NombreCopiesMaximum; ++N) {
    const std::string Copie = Source + ".illisible" + (N == 1 ? std::string() : IntToStr(N));
    if (TFile::Existe(Copie)) continue;
    if (CopierFichier(Source, Copie, false)) return Copie;
  }
  return {};
}

// The file's bytes as they stand; nothing when it cannot be read or has other permissions than its own.
std::optional<std::string> ContenuFichier() {
  const std::string Systeme = CheminVersSysteme(Chemin());
  struct stat Etat = {};
  if (::stat(Systeme.c_str(), &Etat) != 0 || (Etat.st_mode & 07777) != DroitsFichier) return std::nullopt;
  std::ifstream F(Systeme, std::ios::binary);
  if (!F) return std::nullopt;
  std::string Octets((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
  if (F.bad()) return std::nullopt;
  return Octets;
}

std::string ContenuEnMemoire() {
  TPtr<TFichierReseau> Memoire(Create<TFichierReseau>(nullptr, &TBinaryFormatter::StaticClass(), true));
  IFormatter& F = *Memoire->GetFormatter();
  EcrireSectionProfilsServeur(F);
  EcrireSectionUtilisateurs(F);
  EcrireSectionGroupesUtilisateurs(F);
  EcrireSectionAffectations(F);
  const uint8_t* Octets = Memoire->Formatter()->GetMemoire();
  return Octets ? std::string(reinterpret_cast<const char*>(Octets), static_cast<std::size_t>(F.GetTaille()))
                : std::string();
}

}  // namespace

const std::string& CheminBaseUtilisateurs() { return Chemin(); }

void DefinirCheminBaseUtilisateurs(const std::string& aChemin) {
  Chemin() = aChemin;
  NonEnregistree() = false;
}

bool OuvrirFichierBaseUtilisateurs(bool aRetenter) {
  FermerFichierBaseUtilisateurs();
  if (Chemin().empty()) return false;
  const bool Existe = TFile::Existe(Chemin());
  // Created here rather than by the stream so that it is owner-only from its first byte.
  if (!Existe) EcrireFichierAtomique(CheminVersSysteme(Chemin()), {}, DroitsFichier);
  Fichier() = Create<TFichierReseau>(Chemin(), aRetenter || !Existe, false, true, &TBinaryFormatter::StaticClass(),
                                     ModeLectureEcritureExclusif);
  return Fichier() != nullptr;
}

void FermerFichierBaseUtilisateurs() { FreeAndNil(Fichier()); }

bool FichierBaseUtilisateursOuvert() { return Fichier() != nullptr; }

bool EnregistrerBaseUtilisateurs(std::string* aRaison) {
  if (BaseUtilisateurs::EnChargement() || Chemin().empty()) return false;
  const auto Echec = [aRaison](const std::string& Raison) {
    Journaliser(NJ_Erreur,
                Format("Le fichier des utilisateurs n'a pas pu être enregistré : %s (%s)", {Chemin(), Raison}));
    if (aRaison) *aRaison = "Le fichier des utilisateurs n'a pas pu être enregistré (" + Raison + ")";
    NonEnregistree() = true;
    return false;
  };
  std::string Contenu;
  try {
    if (!OuvrirFichierBaseUtilisateurs(true)) return Echec("ouverture impossible");
    Contenu = ContenuEnMemoire();
  } catch (const Exception& E) {
    return Echec(E.Message());
  }
  // The file already holds exactly this (the change was to what the file does not keep, such as a
  // base's loaded or published state): it is on disk, and nothing is written that could fail.
  if (ContenuFichier() == Contenu) {
    NonEnregistree() = false;
    return true;
  }
  if (!EcrireFichierAtomique(CheminVersSysteme(Chemin()), Contenu, DroitsFichier))
    return Echec(CheminDepuisSysteme(std::strerror(errno)));
  NonEnregistree() = false;
  // The open file object still holds the file that was replaced: hold the new one instead.
  try {
    OuvrirFichierBaseUtilisateurs(true);
  } catch (const Exception&) {
  }
  return true;
}

bool BaseUtilisateursNonEnregistree() { return NonEnregistree(); }

void DefinirBaseUtilisateursNonEnregistree(bool aNonEnregistree) { NonEnregistree() = aNonEnregistree; }

bool TerminerBaseUtilisateurs() {
  if (!NonEnregistree() || EnregistrerBaseUtilisateurs()) return true;
  Journaliser(NJ_Erreur, Format("Arrêt : des modifications de l'annuaire des utilisateurs sont perdues, le fichier %s "
                                "reste tel qu'il était enregistré.",
                                {Chemin()}));
  return false;
}

bool ChargerBaseUtilisateurs(const TConvertirDroits& aConvertirDroits, std::string* aErreur,
                             const TProgressionChargement& aProgression) {
  if (Chemin().empty()) {
    if (aErreur) *aErreur = "Aucun fichier des utilisateurs n'est défini";
    return false;
  }
  OuvrirFichierBaseUtilisateurs(true);
  // Holding the file, nobody is replacing it: what a save cut short by a crash left beside it goes.
  SupprimerTemporairesAbandonnes(CheminVersSysteme(Chemin()));
  TContenuBaseUtilisateurs Contenu;
  std::string Erreur;
  try {
    LireContenuBaseUtilisateurs(*Fichier()->GetFormatter(), aConvertirDroits, Contenu);
  } catch (const Exception& E) {
    Erreur = E.Message();
  }
  Remplir(Contenu, aProgression);
  if (Erreur.empty()) {
    EnregistrerBaseUtilisateurs();
    return true;
  }
  // Never written over: what could not be read is kept, and a copy of it as well.
  const std::string Copie = ConserverCopie(Chemin());
  if (aErreur)
    *aErreur = Erreur + (Copie.empty() ? std::string(" (aucune copie n'a pu être conservée)")
                                       : " (copie conservée : " + Copie + ")");
  return false;
}

bool ImporterBaseUtilisateurs(const std::string& aChemin, const TConvertirDroits& aConvertirDroits,
                              std::string* aErreur, const std::function<void()>& aAvantRemplacement) {
  TContenuBaseUtilisateurs Contenu;
  try {
    TPtr<TFichierReseau> Source(
        Create<TFichierReseau>(aChemin, true, false, false, &TBinaryFormatter::StaticClass(), ModeLecture));
    LireContenuBaseUtilisateurs(*Source->GetFormatter(), aConvertirDroits, Contenu);
  } catch (const Exception& E) {
    if (aErreur) *aErreur = E.Message();
    return false;
  }
  if (aAvantRemplacement) aAvantRemplacement();
  // One change: the directory is replaced and saved whole, or stays as it was.
  const bool Fait = BaseUtilisateurs::EnUneOperation([&] {
    BaseUtilisateurs::SupprimerUtilisateurs(true);
    BaseUtilisateurs::SupprimerTousGroupesUtilisateurs();
    BaseUtilisateurs::SupprimerTousProfilsServeur();
    BaseUtilisateurs::SupprimerToutesAffectations();
    Remplir(Contenu);
    BaseUtilisateurs::DemanderEnregistrement();
    return true;
  });
  if (!Fait && aErreur) *aErreur = BaseUtilisateurs::RaisonDernierRefus();
  return Fait;
}

void FinaliserNetctrls() { FermerFichierBaseUtilisateurs(); }

}  // namespace kz
