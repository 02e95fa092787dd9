#include "ui/skin/FichierSkin.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "platform/gui/DonneesSkin.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/Registre.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "ui/controls/TexteTraduit.h"

namespace kz {

namespace {

// The file's modification time, none when it is not a regular file.
std::optional<timespec> DateFichier(const std::string& Chemin) {
  struct stat Etat {};
  if (::stat(CheminVersSysteme(Chemin).c_str(), &Etat) != 0 || !S_ISREG(Etat.st_mode)) return std::nullopt;
  return Etat.st_mtim;
}

bool PlusAncien(const timespec& A, const timespec& B) {
  return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

// The local skin file: the data folder's copy, else the installed one; the data folder's name when
// there is neither (a copy goes there).
std::string FichierLocal(const std::string& NomFichier) {
  const std::string Chemin = FichierDonneesOuInstallation(NomFichier);
  return Chemin.empty() ? FichierDonnees(NomFichier) : Chemin;
}

// The folder the user's settings name, empty when none: the value named by the program's path, else
// the one named by the skin file's name without its extension.
std::string DossierSkin(const std::string& NomFichier) {
  const char* const CleSkin = CatalogueParametres::CleSkin;
  IRegistre& Registre = RegistreProcessus();
  if (Registre.OuvrirCle(RR_Utilisateur, CleSkin) != RG_Succes) return {};
  const std::string Point = NomFichier.substr(0, NomFichier.find_last_of('.'));
  for (const std::string& Nom : {CheminProgramme(), Point}) {
    TValeurRegistre Valeur;
    // A value that holds nothing but its terminating zero counts as absent.
    if (Registre.LireValeur(RR_Utilisateur, CleSkin, Nom, Valeur) == RG_Succes && Valeur.Type == VR_Chaine) {
      std::string Dossier = Valeur.Donnees.substr(0, Valeur.Donnees.find('\0'));
      if (!Dossier.empty()) return Dossier;
    }
  }
  return {};
}

// Copies a newer skin file after checking it whole; answers whether the copy was made.
bool CopierSkinVerifie(const std::string& Source, const timespec& Date, const std::string& Destination) {
  const TOuEchec<std::vector<uint8_t>> Octets = LireFichierSkin(Source);
  std::string Erreur = Octets ? std::string() : Octets.Echec().Message;
  if (Octets) {
    TPtr<TDonneesSkin> Essai(Create<TDonneesSkin>(nullptr));
    const TOuEchec<> Charge = Essai->ChargerOctets(*Octets);
    if (!Charge) Erreur = Charge.Echec().Message;
    if (Charge) {
      const std::string_view Contenu(reinterpret_cast<const char*>(Octets->data()), Octets->size());
      if (!EcrireFichierAtomique(Destination, Contenu, 0644)) {
        JournaliserMessage("Copie du fichier de skin " + Citer(Source) + " impossible vers " + Citer(Destination));
        return false;
      }
      const timespec Dates[2] = {{0, UTIME_OMIT}, Date};
      ::utimensat(AT_FDCWD, CheminVersSysteme(Destination).c_str(), Dates, 0);
      return true;
    }
  }
  JournaliserMessage("Fichier de skin refusé : " + Citer(Source) + " : " + Erreur);
  return false;
}

}  // namespace

void LocaliserFichierSkin(const std::string& NomFichier, std::string& Chemin) {
  Chemin = FichierLocal(NomFichier);
  std::string Dossier = DossierSkin(NomFichier);
  if (Dossier.empty()) return;
  if (Dossier.back() != '/') Dossier += '/';
  const std::string Candidat = Dossier + NomFichier;
  const std::optional<timespec> DateCandidat = DateFichier(Candidat);
  if (!DateCandidat) return;
  const std::optional<timespec> DateLocale = DateFichier(Chemin);
  if (DateLocale && !PlusAncien(*DateLocale, *DateCandidat)) return;
  const std::string Destination = FichierDonnees(NomFichier);
  if (CopierSkinVerifie(Candidat, *DateCandidat, Destination)) Chemin = Destination;
}

bool VerifierFichierSkin(std::string& Chemin) {
  LocaliserFichierSkin(NomFichierSkin, Chemin);
  // Anything at the path is the skin file, for its reader to take or name: only nothing there is a
  // missing file.
  if (GenreFichier(CheminVersSysteme(Chemin)) != GF_Absent) return true;
  AfficherMessage(true,
                  TexteTraduit("ApplicationKZSkinFileAbsent",
                               "Le fichier d'apparence « KZSkin2008.skn » est introuvable : le programme garde son "
                               "apparence par défaut."),
                  "", GM_Information, BM_OK);
  return false;
}

}  // namespace kz
