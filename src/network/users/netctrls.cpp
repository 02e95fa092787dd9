#include "network/users/netctrls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "framework/VMFile.h"
#include "network/objects/FichierReseau.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"
#include "network/users/SectionsBaseUtilisateurs.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// The directory's file holds reversibly scrambled passwords: its owner only may read it.
constexpr mode_t DroitsFichier = 0600;
constexpr uint8_t ModeLectureEcritureExclusif = 1;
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

// Set when the last load found the file damaged: nothing is written over it until a load reads a
// file whole or another path is set.
bool& Endommage() {
  static bool E = false;
  return E;
}

TFichierReseau*& Fichier() {
  static TFichierReseau* F = nullptr;
  return F;
}

// What a load found the file to hold: the save that ends the load knows from it whether the file
// already holds what it would write, without reading it again.
struct TFichierLu {
  TEtatEmpreinte Empreinte = TEtatEmpreinte::Absente;
  int64_t Taille = 0;
  std::array<uint8_t, TailleEmpreinte> OctetsEmpreinte{};
  mode_t Droits = 0;

  // A file with its correct record and the owner-only mode holds Contenu (sections and record) when it
  // has its size and its record: the record is the digest of all that precedes it.
  bool Contient(const std::string& Contenu) const {
    return Empreinte == TEtatEmpreinte::Correcte && Droits == DroitsFichier &&
           static_cast<int64_t>(Contenu.size()) == Taille && Contenu.size() >= TailleEmpreinte &&
           std::equal(OctetsEmpreinte.begin(), OctetsEmpreinte.end(),
                      reinterpret_cast<const uint8_t*>(Contenu.data()) + Contenu.size() - TailleEmpreinte);
  }
};

struct TRemplissage {
  // Whether the file's records held the supervisor.
  bool SuperviseurLu = false;
  BaseUtilisateurs::TComptesInternesCrees Crees;
};

// Each table's identifier counter, indexed by table.
using TCompteurs = std::array<uint32_t, 4>;
constexpr TypeTableBaseUtilisateurs TablesAnnuaire[] = {TBU_ProfilsServeur, TBU_Utilisateurs, TBU_GroupesUtilisateurs,
                                                        TBU_Affectations};

TCompteurs CompteursActuels() {
  TCompteurs Compteurs{};
  for (const auto Table : TablesAnnuaire) Compteurs[Table] = BaseUtilisateurs::Compteur(Table);
  return Compteurs;
}

// Fills the tables from what was read, then the end-of-load steps, all under the loading flag. Once
// the records are in, no table's counter is below its Plancher, so that what the end of the load
// makes (the built-in accounts) takes an identifier above it too.
TRemplissage Remplir(const TContenuBaseUtilisateurs& Contenu, const TProgressionChargement& Progression,
                     std::vector<TEnregistrementEcarte>& Ecartes, const TCompteurs& Plancher = {}) {
  BaseUtilisateurs::DefinirEnChargement(true);
  const TALaSortie FinChargement([] { BaseUtilisateurs::DefinirEnChargement(false); });
  TRemplissage Resultat;
  const std::array<bool, 4> Vides = InsererContenuBaseUtilisateurs(Contenu, Progression, &Ecartes);
  for (const auto Table : TablesAnnuaire)
    BaseUtilisateurs::DefinirCompteur(Table, std::max(BaseUtilisateurs::Compteur(Table), Plancher[Table]));
  TypeUtilisateur Superviseur;
  Resultat.SuperviseurLu = BaseUtilisateurs::LireUtilisateurParCode(CodeSuperviseur, Superviseur);
  Resultat.Crees = BaseUtilisateurs::TerminerChargement(Vides);
  return Resultat;
}

// The internal account, which an administrator may delete, was made again by the end of a load or of
// an import (Origine says which, and of what file).
void SignalerCompteInterneRecree(const std::string& Origine) {
  Journaliser(NJ_Avertissement, Format("%s : le compte interne « %s » en était absent, il est recréé avec le mot de "
                                       "passe par défaut.",
                                       {Origine, CodeUtilisateurInterne}));
}

// The records a load left out, as the reason of a damaged file: the first few, and how many more.
std::string DecrireEcartes(const std::vector<TEnregistrementEcarte>& Ecartes) {
  constexpr std::size_t Nommes = 5;
  std::string Texte = "Fichier des utilisateurs endommagé, ";
  for (std::size_t I = 0; I < Ecartes.size() && I < Nommes; ++I) Texte += (I ? " ; " : "") + DecrireEcarte(Ecartes[I]);
  if (Ecartes.size() > Nommes) Texte += " ; et " + std::to_string(Ecartes.size() - Nommes) + " autres enregistrements";
  return Texte;
}

// Exactly N bytes of the file into Tampon.
bool LireExactement(TFichierLecture& Fichier, uint8_t* Tampon, std::size_t N) {
  for (std::size_t Lus = 0; Lus < N;) {
    const ssize_t R = Fichier.Lire(Tampon + Lus, N - Lus);
    if (R <= 0) return false;
    Lus += static_cast<std::size_t>(R);
  }
  return true;
}

// Whether both paths are regular files of the same bytes, read a piece at a time.
bool MemesOctets(const std::string& A, const std::string& B) {
  TFichierLecture LectureA(CheminVersSysteme(A)), LectureB(CheminVersSysteme(B));
  if (!LectureA.Ouvert() || !LectureB.Ouvert() || LectureA.Taille() != LectureB.Taille()) return false;
  constexpr std::size_t Morceau = 64 * 1024;
  std::vector<uint8_t> TamponA(Morceau), TamponB(Morceau);
  for (int64_t Reste = LectureA.Taille(); Reste > 0;) {
    const std::size_t N = static_cast<std::size_t>(std::min<int64_t>(Reste, Morceau));
    if (!LireExactement(LectureA, TamponA.data(), N) || !LireExactement(LectureB, TamponB.data(), N) ||
        !std::equal(TamponA.begin(), TamponA.begin() + static_cast<std::ptrdiff_t>(N), TamponB.begin()))
      return false;
    Reste -= static_cast<int64_t>(N);
  }
  return true;
}

// A copy of a file that could not be read, kept beside it: the first earlier copy that holds the same
// bytes (a controller restarted on the same damaged file keeps one copy, not one per start), else a new
// one under a name no earlier copy holds. Answers the copy's name (empty when none could be made) and
// whether it was made now. Only a name found taken moves on to the next one: a copy that fails
// otherwise (a full disk) would fail again under every name.
std::pair<std::string, bool> ConserverCopie(const std::string& Source) {
  for (int N = 1; N <= NombreCopiesMaximum; ++N) {
    const std::string Copie = Source + ".illisible" + (N == 1 ? std::string() : IntToStr(N));
    if (GenreFichier(CheminVersSysteme(Copie)) != GF_Absent) {
      if (MemesOctets(Source, Copie)) return {Copie, false};
      continue;
    }
    if (CopierFichier(Source, Copie, false)) return {Copie, true};
    if (errno != EEXIST) break;
  }
  return {};
}

// The file's bytes as they stand; nothing when it is not a regular file, cannot be read or has other
// permissions than its own.
std::optional<std::string> ContenuFichier() {
  TFichierLecture Fichier(CheminVersSysteme(Chemin()));
  if (!Fichier.Ouvert() || Fichier.Droits() != DroitsFichier) return std::nullopt;
  TOuEchec<std::string> Octets = Fichier.LireTout();
  if (!Octets) return std::nullopt;
  return std::move(Octets).Valeur();
}

// The sections of the file into Contenu, read once, in place, through its checked descriptor; the
// reason when they are damaged, empty otherwise.
std::string LireSections(TFichierLecture& Lecture, const TConvertirDroits& ConvertirDroits,
                         TContenuBaseUtilisateurs& Contenu) {
  TPtr<TFileStream> Source(Create<TFileStream>(Lecture.Ceder(), Chemin()));
  try {
    LireContenuBaseUtilisateurs(*Source, ConvertirDroits, Contenu);
  } catch (const Exception& E) {
    return E.Message();
  }
  return {};
}

// Holds the file (OuvrirFichierBaseUtilisateurs). When it cannot be held, what it is and why: the
// system's reason when this program may not read it or may not write it, else another holder.
std::string Tenir(const std::string& Systeme) {
  try {
    if (OuvrirFichierBaseUtilisateurs(true)) return {};
  } catch (const EStreamError&) {
    // Why is asked below, of the system.
  }
  const TFichierLecture Lecture(Systeme);
  if (!Lecture.Ouvert()) return Lecture.Description();
  if (::faccessat(AT_FDCWD, Systeme.c_str(), W_OK, AT_EACCESS) != 0)
    return "un fichier ordinaire que ce programme ne peut pas modifier (" + SysErrorMessage(errno) + ")";
  return "un fichier ordinaire tenu par un autre programme";
}

std::string ContenuEnMemoire() {
  TPtr<TFichierReseau> Memoire(Create<TFichierReseau>(nullptr, &TBinaryFormatter::StaticClass(), true));
  IFormatter& F = *Memoire->GetFormatter();
  EcrireSectionProfilsServeur(F);
  EcrireSectionUtilisateurs(F);
  EcrireSectionGroupesUtilisateurs(F);
  EcrireSectionAffectations(F);
  const uint8_t* Octets = Memoire->Formatter()->GetMemoire();
  const std::span<const uint8_t> Sections(Octets, Octets ? static_cast<std::size_t>(F.GetTaille()) : 0);
  const auto Empreinte = EmpreinteBaseUtilisateurs(Sections);
  std::string Contenu;
  Contenu.reserve(Sections.size() + Empreinte.size());
  Contenu.append(Sections.begin(), Sections.end());
  Contenu.append(Empreinte.begin(), Empreinte.end());
  return Contenu;
}

}  // namespace

const std::string& CheminBaseUtilisateurs() { return Chemin(); }

void DefinirCheminBaseUtilisateurs(const std::string& aChemin) {
  Chemin() = aChemin;
  NonEnregistree() = false;
  Endommage() = false;
}

bool OuvrirFichierBaseUtilisateurs(bool aRetenter) {
  FermerFichierBaseUtilisateurs();
  if (Chemin().empty()) return false;
  // Never made here: a new directory's file comes whole, owner-only, with its first save; a file of
  // no bytes would be a damaged directory at the next start.
  if (GenreFichier(CheminVersSysteme(Chemin())) == GF_Absent) return false;
  Fichier() = Create<TFichierReseau>(Chemin(), aRetenter, false, false, &TBinaryFormatter::StaticClass(),
                                     ModeLectureEcritureExclusif);
  return Fichier() != nullptr;
}

void FermerFichierBaseUtilisateurs() { FreeAndNil(Fichier()); }

bool FichierBaseUtilisateursOuvert() { return Fichier() != nullptr; }

namespace {

// The save (EnregistrerBaseUtilisateurs); Lu, when given, is what the file was just found to hold.
TOuEchec<> Enregistrer(const TFichierLu* Lu) {
  if (BaseUtilisateurs::EnChargement()) return TEchec{CE_Refuse, "Un chargement de l'annuaire est en cours"};
  if (Chemin().empty()) return TEchec{CE_Refuse, "Aucun fichier des utilisateurs n'est défini"};
  if (Endommage())
    return TEchec{CE_Refuse, "Le fichier des utilisateurs n'a pas pu être enregistré (" + Chemin() +
                                 " est endommagé et n'est jamais réécrit)"};
  const auto Echec = [](TypeCodeEchec Code, const std::string& Raison) {
    NonEnregistree() = true;
    return TEchec{Code, "Le fichier des utilisateurs n'a pas pu être enregistré (" + Raison + ")"};
  };
  const std::string Systeme = CheminVersSysteme(Chemin());
  std::string Contenu;
  try {
    // Held, so that no other program of the suite writes it meanwhile; a new directory has nothing to
    // hold before its first save.
    if (!OuvrirFichierBaseUtilisateurs(true) && GenreFichier(Systeme) != GF_Absent)
      return Echec(CE_Illisible, "ouverture impossible");
    Contenu = ContenuEnMemoire();
  } catch (const Exception& E) {
    return Echec(CE_Illisible, E.Message());
  }
  // The file already holds exactly this (the change was to what the file does not keep, such as a
  // base's loaded or published state): it is on disk, and nothing is written that could fail.
  if (Lu ? Lu->Contient(Contenu) : ContenuFichier() == Contenu) {
    NonEnregistree() = false;
    return {};
  }
  int ErreurDossier = 0;
  if (!EcrireFichierAtomique(Systeme, Contenu, DroitsFichier, &ErreurDossier))
    return Echec(CE_Ecriture, SysErrorMessage(errno));
  NonEnregistree() = false;
  // Replaced, but the rename may not survive a power cut: said, since nothing here can make it sure.
  if (ErreurDossier != 0)
    Journaliser(NJ_Erreur, Format("Le fichier des utilisateurs %s est enregistré, mais son dossier n'a pas pu être "
                                  "synchronisé (%s) : une coupure de courant pourrait lui rendre son contenu "
                                  "précédent.",
                                  {Citer(Chemin()), SysErrorMessage(ErreurDossier)}));
  // The open file object still holds the file that was replaced: hold the new one instead. The save
  // is made whatever happens here; the next save opens the file again.
  try {
    OuvrirFichierBaseUtilisateurs(true);
  } catch (const Exception& E) {
    Journaliser(NJ_Avertissement,
                Format("Le fichier des utilisateurs %s est enregistré mais n'a pas pu être rouvert : %s",
                       {Citer(Chemin()), E.Message()}));
  }
  return {};
}

}  // namespace

TOuEchec<> EnregistrerBaseUtilisateurs() { return Enregistrer(nullptr); }

bool BaseUtilisateursNonEnregistree() { return NonEnregistree(); }

void DefinirBaseUtilisateursNonEnregistree(bool aNonEnregistree) { NonEnregistree() = aNonEnregistree; }

bool TerminerBaseUtilisateurs() {
  if (!NonEnregistree()) return true;
  const TOuEchec<> Enregistre = EnregistrerBaseUtilisateurs();
  if (Enregistre) return true;
  Journaliser(NJ_Erreur, Format("Arrêt : des modifications de l'annuaire des utilisateurs sont perdues, le fichier %s "
                                "reste tel qu'il était enregistré. %s",
                                {Citer(Chemin()), Enregistre.Echec().Message}));
  return false;
}

TOuEchec<> ChargerBaseUtilisateurs(const TConvertirDroits& aConvertirDroits,
                                   const TProgressionChargement& aProgression) {
  if (Chemin().empty()) return TEchec{CE_Absent, "Aucun fichier des utilisateurs n'est défini"};
  // Only a path where nothing at all is found starts a new directory, and only a regular file is read:
  // a new directory written over a link that leads nowhere would serve the built-in accounts in place
  // of the users, a FIFO would hold the start for ever, a device would be read as an empty or an
  // endless file. Such a path is neither read, nor copied, nor written over.
  const std::string Systeme = CheminVersSysteme(Chemin());
  int Raison = 0;
  const TypeGenreFichier Genre = GenreFichier(Systeme, &Raison);
  const auto Refuser = [](const std::string& Description) {
    Endommage() = true;
    return TEchec{CE_Invalide, "Fichier des utilisateurs " + Chemin() + " : " + Description +
                                   ", pas un fichier ordinaire ; il n'est pas lu et reste tel quel"};
  };
  // A file this program cannot read, or hold, is neither read nor written over, now or later.
  const auto Illisible = [](const std::string& Description) {
    Endommage() = true;
    return TEchec{CE_Illisible, "Fichier des utilisateurs " + Chemin() + " : " + Description +
                                    " ; il n'est pas lu et reste tel quel"};
  };
  const std::string TexteGenre =
      NomGenreFichier(Genre) + (Raison ? " (" + SysErrorMessage(Raison) + ")" : std::string());
  // A path this account may not reach is one it may not read, whatever lies there.
  if (Genre == GF_Inaccessible) return Illisible(TexteGenre);
  if (Genre != GF_Ordinaire && Genre != GF_Absent) return Refuser(TexteGenre);
  TContenuBaseUtilisateurs Contenu;
  std::string Erreur;
  std::optional<TFichierLu> Lu;
  if (Genre == GF_Ordinaire) {
    // Held first, then read as held: a save that replaced it before the holding is read as saved.
    if (const std::string NonTenu = Tenir(Systeme); !NonTenu.empty()) return Illisible(NonTenu);
    // Holding the file, nobody is replacing it: what a save cut short by a crash left beside it goes.
    SupprimerTemporairesAbandonnes(Systeme);
    TFichierLecture Lecture(Systeme);
    if (!Lecture.Ouvert()) return Illisible(Lecture.Description());
    // An empty file is not a new directory: every save writes the sections' headers, so nothing of
    // ours leaves a file of no bytes; one that lost its bytes (a disk that failed, a copy cut short)
    // would otherwise serve the built-in accounts in place of its users.
    if (Lecture.Taille() == 0) {
      Erreur = "Fichier des utilisateurs endommagé : il est vide";
    } else {
      const mode_t Droits = Lecture.Droits();
      Erreur = LireSections(Lecture, aConvertirDroits, Contenu);
      Lu = TFichierLu{Contenu.Empreinte, Contenu.Taille, Contenu.OctetsEmpreinte, Droits};
    }
  }
  std::vector<TEnregistrementEcarte> Ecartes;
  // Only a directory that did not exist yet is new (an empty file is damaged, above): it alone may
  // receive a supervisor. Nothing deletes the supervisor nor changes its code, so a file without it
  // lost it.
  const bool Nouveau = Erreur.empty() && !Contenu.ProfilsServeur;
  const TRemplissage Rempli = Remplir(Contenu, aProgression, Ecartes);
  if (Erreur.empty() && Ecartes.empty() && !Nouveau && !Rempli.SuperviseurLu)
    Erreur = Format("Fichier des utilisateurs endommagé : le superviseur « %s » n'y figure pas", {CodeSuperviseur});
  if (Erreur.empty() && Ecartes.empty()) {
    Endommage() = false;
    if (Rempli.Crees.Interne && !Nouveau) SignalerCompteInterneRecree("Annuaire des utilisateurs " + Citer(Chemin()));
    // What the load added (built-in accounts, the hooks' records) is saved now; the file read is not
    // read again to know whether it already holds it.
    const TOuEchec<> Enregistre = Enregistrer(Lu ? &*Lu : nullptr);
    if (Enregistre) return {};
    // A new directory is written whole or not at all: nothing is left at its path, nothing is served.
    if (Nouveau) {
      NonEnregistree() = false;
      return TEchec{CE_Ecriture,
                    Enregistre.Echec().Message + " : l'annuaire neuf n'est pas créé, rien n'est écrit à " + Chemin()};
    }
    // A file that was read stays as it was: what the load added stays in memory and is saved with the
    // next change or at the stop.
    Journaliser(NJ_Erreur, Format("Annuaire des utilisateurs chargé de %s, mais pas enregistré : %s",
                                  {Citer(Chemin()), Enregistre.Echec().Message}));
    return {};
  }
  // Not read whole (a section cut short or unknown, or records the directory would not keep: a
  // duplicate, an empty code): never written over, and a copy of it is kept as well.
  if (Erreur.empty()) Erreur = DecrireEcartes(Ecartes);
  Endommage() = true;
  const auto [Copie, Faite] = ConserverCopie(Chemin());
  return TEchec{CE_Invalide,
                Erreur + ". Fichier " + Chemin() + " laissé tel quel" +
                    (Copie.empty() ? std::string(" (aucune copie n'a pu être conservée)")
                     : Faite       ? " (copie conservée : " + Copie + ")"
                                   : " (copie conservée : " + Copie + ", déjà faite à un chargement précédent)")};
}

TOuEchec<> ImporterBaseUtilisateurs(const std::string& aChemin, const TConvertirDroits& aConvertirDroits,
                                    const std::function<TOuEchec<>()>& aAvantRemplacement) {
  // Only a regular file is read (a named pipe would hold the program for ever), and only while no
  // program of the suite writes it: they hold their files exclusive.
  TFichierLecture Lecture(CheminVersSysteme(aChemin));
  if (Lecture.Genre() == GF_Absent) return TEchec{CE_Absent, Citer(aChemin) + " n'existe pas"};
  if (!Lecture.Ouvert())
    return TEchec{Lecture.Genre() == GF_Ordinaire || Lecture.Genre() == GF_Inaccessible ? CE_Illisible : CE_Invalide,
                  Lecture.TexteRefus(aChemin)};
  int Verrou;
  do Verrou = ::flock(Lecture.Fd(), LOCK_SH | LOCK_NB);
  while (Verrou != 0 && errno == EINTR);
  if (Verrou != 0)
    return TEchec{CE_Illisible,
                  Citer(aChemin) + " est un fichier ordinaire tenu par un autre programme : il n'est pas lu"};
  TContenuBaseUtilisateurs Contenu;
  try {
    TPtr<TFileStream> Source(Create<TFileStream>(Lecture.Ceder(), aChemin));
    LireContenuBaseUtilisateurs(*Source, aConvertirDroits, Contenu);
  } catch (const Exception& E) {
    return TEchec{CE_Invalide, E.Message()};
  }
  if (aAvantRemplacement) {
    TOuEchec<> Pret = aAvantRemplacement();
    if (!Pret) return Pret;
  }
  // One change: the directory is replaced and saved whole, or stays as it was.
  std::vector<TEnregistrementEcarte> Ecartes;
  TRemplissage Rempli;
  const bool Fait = BaseUtilisateurs::EnUneOperation(
      [&] {
        // The identifiers this directory gave stay given: each counter is the larger of the directory's
        // and the file's.
        const TCompteurs Donnes = CompteursActuels();
        BaseUtilisateurs::SupprimerUtilisateurs(true);
        BaseUtilisateurs::SupprimerTousGroupesUtilisateurs();
        BaseUtilisateurs::SupprimerTousProfilsServeur();
        BaseUtilisateurs::SupprimerToutesAffectations();
        Ecartes.clear();
        Rempli = Remplir(Contenu, {}, Ecartes, Donnes);
        BaseUtilisateurs::DemanderEnregistrement();
        return true;
      },
      false);
  if (!Fait) return TEchec{CE_Ecriture, BaseUtilisateurs::RaisonDernierRefus() + " : " + Chemin()};
  // The internal account went with the directory's other users: a base without it makes it again.
  if (Rempli.Crees.Interne) SignalerCompteInterneRecree("Import de " + Citer(aChemin));
  // The supervisor stays through an import: the other base's own supervisor meets it and is left,
  // as expected. Any other record this directory cannot keep is a fault of that base, each said.
  const auto SuperviseurImporte = [&Contenu](const TEnregistrementEcarte& E) {
    const auto& Section = Contenu.Utilisateurs;
    return E.Table == TBU_Utilisateurs && Section && E.Rang >= 1 && E.Rang <= Section->Enregistrements.size() &&
           AnsiUpperCase(Section->Enregistrements[E.Rang - 1].Code.Vue()) == CodeSuperviseur;
  };
  for (const TEnregistrementEcarte& E : Ecartes)
    if (SuperviseurImporte(E))
      Journaliser(NJ_Info, "Import de " + Citer(aChemin) +
                               " : le superviseur de l'annuaire est gardé avec son mot de passe ; "
                               "celui du fichier importé (enregistrement " +
                               std::to_string(E.Rang) + ") n'est pas repris.");
    else
      Journaliser(NJ_Avertissement, "Import de " + Citer(aChemin) + " : enregistrement écarté, " + DecrireEcarte(E));
  return {};
}

void FinaliserNetctrls() { FermerFichierBaseUtilisateurs(); }

}  // namespace kz
