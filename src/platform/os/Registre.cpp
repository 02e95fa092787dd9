#include "platform/os/Registre.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// The instant of the calling thread (TInstantaneRegistre): its depth, and the number of the outermost
// one (0: none yet). The writes of the process's file stores, counted.
thread_local int ProfondeurInstantane = 0;
thread_local uint64_t NumeroInstantane = 0;
std::atomic<uint64_t> EcrituresRegistre{0};

constexpr const char* NomFichier = "registre.kzr";
constexpr const char* SuffixeTemporaireRegistre = ".tmp";
constexpr const char* SuffixeVerrou = ".verrou";
constexpr const char* EnTete = "KZREGISTRE 1";

constexpr std::size_t LongueurMaxNomCle = 255;
constexpr std::size_t LongueurMaxNomValeur = 16383;
constexpr std::size_t TailleMaxValeur = 1 << 20;
constexpr std::size_t TailleMaxFichier = 64u << 20;

std::function<bool(const std::string&)> CrochetAvantRemplacement;
IRegistre* RegistreInstalle = nullptr;

// ---------------------------------------------------------------------------------------------------
// The in-memory form of a root

struct TValeurStockee {
  std::string Nom;
  TValeurRegistre Valeur;
};

// The name by which a key or a value is found: upper-cased byte by byte (AnsiUpperCase), into Clef,
// whose memory is reused from one call to the next.
void ClefDeNom(std::string_view Nom, std::string& Clef) {
  Clef.assign(Nom);
  for (char& C : Clef) C = AnsiUpperCaseCaractere(C);
}

// A key's values in creation order, each found by its upper-cased name in constant time, so that the
// parse, a read and a group's changes cost the same in a key of a hundred thousand values as in one of
// three. Not copyable: the index points into the list.
class TValeursCle {
 public:
  TValeursCle() = default;
  TValeursCle(const TValeursCle&) = delete;
  TValeursCle& operator=(const TValeursCle&) = delete;

  // Clef: the value's upper-cased name (ClefDeNom).
  const TValeurStockee* Trouver(const std::string& Clef) const {
    const auto Position = FIndex.find(Clef);
    return Position == FIndex.end() ? nullptr : &*Position->second;
  }
  // Sets the value Nom (upper-cased: Clef), which keeps its place and its first spelling when present
  // and comes last otherwise; true when it changed anything.
  bool Poser(std::string Nom, std::string Clef, TValeurRegistre Valeur) {
    const auto [Position, Nouvelle] = FIndex.try_emplace(std::move(Clef));
    if (!Nouvelle) {
      TValeurRegistre& Existante = Position->second->Valeur;
      const bool Change = Existante.Type != Valeur.Type || Existante.Donnees != Valeur.Donnees;
      Existante = std::move(Valeur);
      return Change;
    }
    Position->second = FListe.insert(FListe.end(), {std::move(Nom), std::move(Valeur)});
    return true;
  }
  // Deletes the value of that upper-cased name; false when it was not there.
  bool Oter(const std::string& Clef) {
    const auto Position = FIndex.find(Clef);
    if (Position == FIndex.end()) return false;
    FListe.erase(Position->second);
    FIndex.erase(Position);
    return true;
  }
  // In creation order.
  std::list<TValeurStockee>::const_iterator begin() const { return FListe.begin(); }
  std::list<TValeurStockee>::const_iterator end() const { return FListe.end(); }

 private:
  std::list<TValeurStockee> FListe;
  std::unordered_map<std::string, std::list<TValeurStockee>::iterator> FIndex;
};

struct TCleStockee {
  std::string Chemin;  // as created
  TValeursCle Valeurs;
};

// Keyed by the upper-cased path; the root key ("") is implicit. Looked up by views too.
using TContenuRacine = std::map<std::string, TCleStockee, std::less<>>;

// Drops empty components; false when a component is too long, or when the key's path and its parents'
// (each a line of the file written) would pass what a root's file may hold.
bool NormaliserChemin(const std::string& Chemin, std::string& Resultat) {
  Resultat.clear();
  std::size_t Debut = 0, Parents = 0;
  while (Debut <= Chemin.size()) {
    std::size_t Fin = Chemin.find('\\', Debut);
    if (Fin == std::string::npos) Fin = Chemin.size();
    if (Fin > Debut) {
      if (Fin - Debut > LongueurMaxNomCle) return false;
      if (!Resultat.empty()) Resultat += '\\';
      Resultat.append(Chemin, Debut, Fin - Debut);
      if ((Parents += Resultat.size()) > TailleMaxFichier) return false;
    }
    Debut = Fin + 1;
  }
  return true;
}

// Adds a key and its missing parents (Chemin normalised). Taille, when given, counts the bytes of the
// paths of the keys added, each a line of the file written: false, with nothing added, when they would
// pass what a root's file may hold (one line of a deep key names as many keys as it has levels, and
// their paths grow with the square of its length).
bool AjouterCle(TContenuRacine& Contenu, const std::string& Chemin, std::size_t* Taille = nullptr) {
  const std::string Clef = AnsiUpperCase(Chemin);
  // The lengths of the missing paths, the deepest first: the first parent found ends the walk.
  std::vector<std::size_t> Manquantes;
  std::size_t Ajout = 0;
  for (std::size_t Longueur = Clef.size(); Longueur > 0;) {
    if (Contenu.find(std::string_view(Clef).substr(0, Longueur)) != Contenu.end()) break;
    Manquantes.push_back(Longueur);
    Ajout += Longueur;
    const std::size_t Separateur = Clef.rfind('\\', Longueur - 1);
    Longueur = Separateur == std::string::npos ? 0 : Separateur;
  }
  if (Taille) {
    if (Ajout > TailleMaxFichier - std::min(*Taille, TailleMaxFichier)) return false;
    *Taille += Ajout;
  }
  for (const std::size_t Longueur : Manquantes)
    Contenu.try_emplace(Clef.substr(0, Longueur)).first->second.Chemin = Chemin.substr(0, Longueur);
  return true;
}

bool CleExiste(const TContenuRacine& Contenu, const std::string& Chemin) {
  return Chemin.empty() || Contenu.count(AnsiUpperCase(Chemin)) != 0;
}

// A key's name as the root's contents are keyed (normalised, upper-cased), into Clef, whose memory
// is reused from one read to the next; false when a component is too long.
bool ClefDeChemin(const std::string& Chemin, std::string& Clef) {
  if (!NormaliserChemin(Chemin, Clef)) return false;
  for (char& C : Clef) C = AnsiUpperCaseCaractere(C);
  return true;
}

// A value name and a value the store can keep.
bool ValeurAcceptable(const std::string& Nom, const TValeurRegistre& Valeur) {
  return Nom.size() <= LongueurMaxNomValeur && Valeur.Donnees.size() <= TailleMaxValeur &&
         (Valeur.Type == VR_Chaine || Valeur.Type == VR_Entier || Valeur.Type == VR_Binaire) &&
         (Valeur.Type != VR_Entier || Valeur.Donnees.size() == 4);
}

// Sets the value of an existing key; true when it changed anything.
bool PoserValeur(TCleStockee& Cle, const std::string& Nom, const TValeurRegistre& Valeur) {
  std::string Clef;
  ClefDeNom(Nom, Clef);
  return Cle.Valeurs.Poser(Nom, std::move(Clef), Valeur);
}

// Deletes a value of a key; false when it was not there.
bool OterValeur(TCleStockee& Cle, const std::string& Nom) {
  std::string Clef;
  ClefDeNom(Nom, Clef);
  return Cle.Valeurs.Oter(Clef);
}

// ---------------------------------------------------------------------------------------------------
// Text form

const char Hexa[] = "0123456789ABCDEF";

bool Imprimable(char C) {
  const auto Octet = static_cast<uint8_t>(C);
  return Octet >= 0x20 && Octet < 0x7F && C != '%' && C != '[' && C != ']' && C != '=';
}

void EcrireChamp(std::string& Sortie, std::string_view Champ) {
  for (std::size_t I = 0; I < Champ.size(); ++I) {
    // A run of printable ASCII goes as it is, at once.
    std::size_t Fin = I;
    while (Fin < Champ.size() && Imprimable(Champ[Fin])) ++Fin;
    Sortie.append(Champ, I, Fin - I);
    if (Fin == Champ.size()) break;
    I = Fin;
    const char C = Champ[I];
    const auto Octet = static_cast<uint8_t>(C);
    if (Octet >= 0x80 && Cp1252VersUnicode(Octet) >= 0xA0) {
      Sortie += Cp1252VersUtf8(std::string_view(&C, 1));
    } else {
      Sortie += '%';
      Sortie += Hexa[Octet >> 4];
      Sortie += Hexa[Octet & 15];
    }
  }
}

int ValeurHexa(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Decodes a field; false on a bad escape, a control character, malformed UTF-8 or a character
// that has no Windows-1252 byte.
bool LireChamp(std::string_view Texte, std::string& Resultat) {
  Resultat.clear();
  std::size_t I = 0;
  while (I < Texte.size()) {
    if (Texte[I] == '%') {
      if (I + 2 >= Texte.size()) return false;
      const int H = ValeurHexa(Texte[I + 1]), L = ValeurHexa(Texte[I + 2]);
      if (H < 0 || L < 0) return false;
      Resultat += static_cast<char>(H * 16 + L);
      I += 3;
      continue;
    }
    std::size_t Fin = Texte.find('%', I);
    if (Fin == std::string_view::npos) Fin = Texte.size();
    const std::string_view Segment = Texte.substr(I, Fin - I);
    bool Ascii = true;
    for (char C : Segment) {
      const auto Octet = static_cast<uint8_t>(C);
      if (Octet < 0x20 || Octet == 0x7F) return false;
      Ascii = Ascii && Octet < 0x80;
    }
    I = Fin;
    // Printable ASCII is the same bytes in both encodings.
    if (Ascii) {
      Resultat += Segment;
      continue;
    }
    // A segment is valid exactly when its conversion comes back unchanged: malformed sequences and
    // characters outside Windows-1252 would come back as "?".
    std::string Octets = Utf8VersCp1252(Segment);
    if (Cp1252VersUtf8(Octets) != Segment) return false;
    Resultat += Octets;
  }
  return true;
}

// The least room the root's text takes: each field as many bytes as it holds, a byte value two digits
// a byte. Counted per key and value, not per byte.
std::size_t TailleMinimaleTexte(const TContenuRacine& Contenu) {
  std::size_t Taille = std::char_traits<char>::length(EnTete) + 1;
  for (const auto& [Clef, Cle] : Contenu) {
    (void)Clef;
    Taille += Cle.Chemin.size() + 3;  // [...]\n
    for (const auto& V : Cle.Valeurs) {
      const std::size_t Donnees = V.Valeur.Donnees.size();
      Taille += V.Nom.size() + 2;  // = and \n
      Taille += V.Valeur.Type == VR_Chaine ? 3 + Donnees : V.Valeur.Type == VR_Entier ? 14 : 4 + 2 * Donnees;
    }
  }
  return Taille;
}

// The root's text into Sortie; false, and a text cut short, as soon as it would pass what a root's
// file may hold (such a text is never written). A root already too large by its least room is refused
// before a byte is written; otherwise that room is taken at once.
bool EcrireTexte(const TContenuRacine& Contenu, std::string& Sortie) {
  const std::size_t Minimum = TailleMinimaleTexte(Contenu);
  if (Minimum > TailleMaxFichier) return false;
  Sortie.clear();
  Sortie.reserve(Minimum);
  Sortie += EnTete;
  Sortie += '\n';
  for (const auto& [Clef, Cle] : Contenu) {
    (void)Clef;
    if (Sortie.size() > TailleMaxFichier) return false;
    Sortie += '[';
    EcrireChamp(Sortie, Cle.Chemin);
    Sortie += "]\n";
    for (const auto& V : Cle.Valeurs) {
      if (Sortie.size() > TailleMaxFichier) return false;
      EcrireChamp(Sortie, V.Nom);
      Sortie += '=';
      const std::string& D = V.Valeur.Donnees;
      switch (V.Valeur.Type) {
        case VR_Chaine:
          Sortie += "sz:";
          EcrireChamp(Sortie, D);
          break;
        case VR_Entier: {
          const uint32_t N = LireU32A({reinterpret_cast<const uint8_t*>(D.data()), D.size()}, 0);
          Sortie += "dword:";
          for (int K = 7; K >= 0; --K) Sortie += static_cast<char>(Hexa[(N >> (4 * K)) & 15] | 0x20);
          break;
        }
        case VR_Binaire: {
          Sortie += "hex:";
          // Two digits a byte: known too large before they are written.
          if (Sortie.size() + 2 * D.size() > TailleMaxFichier) return false;
          const std::size_t P = Sortie.size();
          Sortie.resize(P + 2 * D.size());
          char* Chiffre = Sortie.data() + P;
          const char* Octets = D.data();
          for (std::size_t K = 0; K < D.size(); ++K) {
            const auto Octet = static_cast<uint8_t>(Octets[K]);
            *Chiffre++ = static_cast<char>(Hexa[Octet >> 4] | 0x20);
            *Chiffre++ = static_cast<char>(Hexa[Octet & 15] | 0x20);
          }
          break;
        }
      }
      Sortie += '\n';
    }
  }
  return Sortie.size() <= TailleMaxFichier;
}

bool LireHexa(std::string_view Texte, std::string& Octets) {
  if (Texte.size() % 2 != 0) return false;
  Octets.clear();
  for (std::size_t I = 0; I < Texte.size(); I += 2) {
    const int H = ValeurHexa(Texte[I]), L = ValeurHexa(Texte[I + 1]);
    if (H < 0 || L < 0) return false;
    Octets += static_cast<char>(H * 16 + L);
  }
  return true;
}

bool LireDonnee(std::string_view Texte, TValeurRegistre& Valeur) {
  if (Texte.starts_with("sz:")) {
    Valeur.Type = VR_Chaine;
    return LireChamp(Texte.substr(3), Valeur.Donnees);
  }
  if (Texte.starts_with("dword:")) {
    Valeur.Type = VR_Entier;
    std::string GrosBoutiste;
    if (Texte.size() != 6 + 8 || !LireHexa(Texte.substr(6), GrosBoutiste)) return false;
    Valeur.Donnees.assign(GrosBoutiste.rbegin(), GrosBoutiste.rend());
    return true;
  }
  if (Texte.starts_with("hex:")) {
    Valeur.Type = VR_Binaire;
    return LireHexa(Texte.substr(4), Valeur.Donnees);
  }
  return false;
}

// Parses a root's text into Contenu; at the first line it cannot take, the line's number and what is
// wrong with it ("ligne 3 (une ligne sans « = »)").
TOuEchec<> LireTexte(std::string_view Texte, TContenuRacine& Contenu) {
  static constexpr const char* SansEnTete = "pas l'en-tête « KZREGISTRE 1 »";
  Contenu.clear();
  std::size_t Numero = 0;
  const auto Fautive = [&Numero](const char* Raison) {
    return TEchec{CE_Invalide, "ligne " + std::to_string(Numero) + " (" + Raison + ")"};
  };
  TCleStockee* Courante = nullptr;
  // The bytes of the keys' paths, parents included: a file of one deep key names as many keys as it
  // has levels, and their paths grow with the square of its line.
  std::size_t TailleCles = 0;
  std::size_t Debut = 0;
  while (Debut < Texte.size()) {
    std::size_t Fin = Texte.find('\n', Debut);
    if (Fin == std::string_view::npos) Fin = Texte.size();
    std::string_view Ligne = Texte.substr(Debut, Fin - Debut);
    Debut = Fin + 1;
    ++Numero;
    if (!Ligne.empty() && Ligne.back() == '\r') Ligne.remove_suffix(1);
    if (Numero == 1) {
      if (Ligne != EnTete) return Fautive(SansEnTete);
      continue;
    }
    if (Ligne.empty()) continue;
    if (Ligne.front() == '[') {
      if (Ligne.size() < 2 || Ligne.back() != ']') return Fautive("une clé sans « ] » final");
      std::string Brut, Chemin;
      if (!LireChamp(Ligne.substr(1, Ligne.size() - 2), Brut) || !NormaliserChemin(Brut, Chemin))
        return Fautive("un nom de clé mal écrit");
      if (!AjouterCle(Contenu, Chemin, &TailleCles)) return Fautive("des clés au-delà de la taille permise");
      // The values of the root key itself live under the empty path.
      Courante = &Contenu[AnsiUpperCase(Chemin)];
      continue;
    }
    if (!Courante) return Fautive("une valeur avant toute clé");
    const std::size_t Egal = Ligne.find('=');
    if (Egal == std::string_view::npos) return Fautive("une ligne sans « = »");
    std::string Nom;
    TValeurRegistre Valeur;
    if (!LireChamp(Ligne.substr(0, Egal), Nom) || Nom.size() > LongueurMaxNomValeur)
      return Fautive("un nom de valeur mal écrit");
    if (!LireDonnee(Ligne.substr(Egal + 1), Valeur) || Valeur.Donnees.size() > TailleMaxValeur)
      return Fautive("une donnée mal écrite");
    // A name given twice keeps its first place and takes its last value.
    std::string Clef;
    ClefDeNom(Nom, Clef);
    Courante->Valeurs.Poser(std::move(Nom), std::move(Clef), std::move(Valeur));
  }
  if (Numero == 0) {
    Numero = 1;
    return Fautive(SansEnTete);
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------
// Files

// A variable of the environment; null when unset or empty.
const char* Environnement(const char* Nom) {
  const char* Valeur = std::getenv(Nom);
  return Valeur && *Valeur ? Valeur : nullptr;
}

// DossierRegistre into Dossier, whose memory is reused from one access to the next.
void ChoisirDossierRegistre(TypeRacineRegistre Racine, std::string& Dossier) {
  if (Racine == RR_Machine) {
    const char* Variable = Environnement("KZ_REGISTRE_MACHINE");
    Dossier.assign(Variable ? Variable : "/var/lib/kalzane");
    return;
  }
  if (const char* Variable = Environnement("KZ_REGISTRE_UTILISATEUR")) {
    Dossier.assign(Variable);
  } else if (const char* Configuration = Environnement("XDG_CONFIG_HOME")) {
    Dossier.assign(Configuration).append("/kalzane");
  } else {
    Dossier = RepertoirePersonnel();
    if (!Dossier.empty()) Dossier += "/.config/kalzane";
  }
}

// What tells one version of a root's file from another: its identity, size and times. A missing file
// has the empty signature.
struct TSignatureFichier {
  bool Present = false;
  dev_t Peripherique = 0;
  ino_t Inode = 0;
  off_t Taille = 0;
  timespec Modification{};
  timespec Changement{};

  static TSignatureFichier De(const struct stat& Etat) {
    return {true, Etat.st_dev, Etat.st_ino, Etat.st_size, Etat.st_mtim, Etat.st_ctim};
  }
  bool operator==(const TSignatureFichier& B) const {
    const auto Meme = [](const timespec& X, const timespec& Y) {
      return X.tv_sec == Y.tv_sec && X.tv_nsec == Y.tv_nsec;
    };
    return Present == B.Present && Peripherique == B.Peripherique && Inode == B.Inode && Taille == B.Taille &&
           Meme(Modification, B.Modification) && Meme(Changement, B.Changement);
  }
  // The file's times are those of the kernel's coarse clock: a file changed in place twice within one
  // tick keeps its times. A version younger than two seconds by the process's clock is therefore never
  // trusted from memory. Both times are compared in local time, as the clock gives it.
  bool Stable() const {
    if (!Present) return true;
    const TDateTime Maintenant = HorlogeCourante().Maintenant();
    const auto Age = [&](const timespec& T) { return (Maintenant - DateTimeDepuisTimespec(T)) * SecondesParJour; };
    return Age(Modification) >= 2 && Age(Changement) >= 2;
  }
};

// Nothing at a root's file's path: no file, or a folder that is not there (a path through a file).
bool RacineAbsente(const TFichierLecture& Fichier) {
  return Fichier.Genre() == GF_Absent || (Fichier.Genre() == GF_Inaccessible && Fichier.Erreur() == ENOTDIR);
}

// An account as a message names it: its name, else its number. The last one is kept: a root skipped
// is looked at again at each access, and the account database need not be read each time.
std::string NomCompte(uid_t Uid) {
  thread_local std::optional<std::pair<uid_t, std::string>> Dernier;
  if (Dernier && Dernier->first == Uid) return Dernier->second;
  passwd Compte{};
  passwd* Trouve = nullptr;
  char Tampon[1024];
  std::string Nom = "n° " + std::to_string(Uid);
  if (::getpwuid_r(Uid, &Compte, Tampon, sizeof Tampon, &Trouve) == 0 && Trouve && Trouve->pw_name)
    Nom = Trouve->pw_name;
  Dernier.emplace(Uid, Nom);
  return Nom;
}

// Why a root's file that the system refuses this account belongs to another account, which keeps its
// settings there for itself; empty when it is this account's to read (or nothing tells). What refuses
// the read is the file when it can be looked at, else the nearest folder on the way that can be looked
// at: the one this account may not search.
std::string RefusAutreCompte(const std::string& Chemin, const TFichierLecture& Fichier) {
  if (Fichier.Erreur() != EACCES && Fichier.Erreur() != EPERM) return {};
  if (Fichier.Genre() != GF_Ordinaire && Fichier.Genre() != GF_Inaccessible) return {};
  std::string Refusant = Chemin;
  struct stat Etat = {};
  if (Fichier.Genre() == GF_Ordinaire) {
    if (::stat(Chemin.c_str(), &Etat) != 0) return {};
  } else {
    for (;;) {
      const std::size_t Barre = Refusant.find_last_of('/');
      if (Refusant == "/" || Refusant == ".") return {};
      Refusant = Barre == std::string::npos ? "." : Barre == 0 ? "/" : Refusant.substr(0, Barre);
      if (::stat(Refusant.c_str(), &Etat) == 0) break;
      if (errno != EACCES && errno != EPERM) return {};
    }
  }
  if (Etat.st_uid == ::geteuid()) return {};
  const std::string Proprietaire = "au compte " + NomCompte(Etat.st_uid);
  const std::string Texte = Citer(CheminDepuisSysteme(Chemin)) + " est " + Fichier.Description();
  if (Refusant == Chemin) return Texte + " et appartient " + Proprietaire;
  return Texte + ", le dossier " + Citer(CheminDepuisSysteme(Refusant)) + " appartenant " + Proprietaire;
}

// A root's file's bytes, through the checked opening: nothing put at its path blocks the read. Nothing
// for a missing file (Signature: the empty one), and for one of another account that this account may
// not read, which it skips (AutreCompte: why, RefusAutreCompte); why it was not read otherwise (the
// file as Chemin, its size past the bound).
TOuEchec<std::optional<std::string>> LireTexteFichier(const std::string& Chemin, TSignatureFichier* Signature,
                                                      std::string* AutreCompte = nullptr) {
  if (Signature) *Signature = {};
  if (AutreCompte) AutreCompte->clear();
  TFichierLecture Fichier(Chemin);
  if (!Fichier.Ouvert()) {
    if (RacineAbsente(Fichier)) return std::optional<std::string>();
    if (AutreCompte) {
      *AutreCompte = RefusAutreCompte(Chemin, Fichier);
      if (!AutreCompte->empty()) return std::optional<std::string>();
    }
    return TEchec{CE_Illisible, Fichier.TexteRefus(CheminDepuisSysteme(Chemin))};
  }
  if (static_cast<uint64_t>(Fichier.Taille()) > TailleMaxFichier)
    return TEchec{CE_Illisible, Citer(CheminDepuisSysteme(Chemin)) + " est trop grand (" +
                                    std::to_string(Fichier.Taille()) + " octets, pour " +
                                    std::to_string(TailleMaxFichier) + " au plus) : il n'est pas lu"};
  // The version is taken before the bytes: a change during the read makes the next access read again.
  struct stat Etat;
  if (::fstat(Fichier.Fd(), &Etat) != 0) return TEchec{CE_Illisible, Fichier.TexteRefus(CheminDepuisSysteme(Chemin))};
  TOuEchec<std::string> Texte = Fichier.LireTout();
  if (!Texte) return TEchec{CE_Illisible, Fichier.TexteRefus(CheminDepuisSysteme(Chemin))};
  if (Signature) *Signature = TSignatureFichier::De(Etat);
  return std::optional<std::string>(std::move(Texte).Valeur());
}

// What a store last parsed of a root's file: its bytes and their parse.
struct TRacineLue {
  // Contenu is the parse of Octets (nothing: no file); false after a failure or a change not written.
  bool Connue = false;
  std::optional<std::string> Octets;
  TContenuRacine Contenu;
};

// Brings Lue to what the root's file Chemin holds now, a missing file being an empty root: the file is
// read whole, and parsed only when its bytes are not those Lue last parsed (each write of this process
// leaves the bytes it wrote there, so the read after a write costs no parse). Signature: the version
// read. A file of another account that this account may not read is skipped as a missing one, with why
// in AutreCompte (empty otherwise). Why it was not read otherwise, naming the file: what it is, or the
// line where its text goes wrong.
TOuEchec<> LireFichier(const std::string& Chemin, TRacineLue& Lue, TSignatureFichier& Signature,
                       std::string& AutreCompte) {
  TOuEchec<std::optional<std::string>> Texte = LireTexteFichier(Chemin, &Signature, &AutreCompte);
  if (!Texte) {
    Lue.Connue = false;
    return Texte.Echec();
  }
  std::optional<std::string> Octets = std::move(Texte).Valeur();
  if (Lue.Connue && Lue.Octets == Octets) return {};
  Lue.Connue = false;
  Lue.Octets.reset();
  Lue.Contenu.clear();
  if (Octets)
    if (const TOuEchec<> Lu = LireTexte(*Octets, Lue.Contenu); !Lu)
      return TEchec{CE_Invalide, Citer(CheminDepuisSysteme(Chemin)) + " est endommagé, " + Lu.Echec().Message +
                                     " : il n'est pas lu et reste tel quel"};
  Lue.Octets = std::move(Octets);
  Lue.Connue = true;
  return {};
}

// Replaces a root's file by the text, atomically. The caller holds the lock. False with errno set.
bool RemplacerFichier(const std::string& Dossier, const std::string& Texte) {
  const std::string Fichier = Dossier + '/' + NomFichier;
  const std::string Temporaire = Fichier + SuffixeTemporaireRegistre;
  {
    TDescripteur Fd(::open(Temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (Fd.Fd() < 0) return false;
    const bool Ecrit =
        ::fchmod(Fd.Fd(), 0600) == 0 && EcrireTout(Fd.Fd(), Texte) && ::fsync(Fd.Fd()) == 0 && Fd.Fermer();
    if (!Ecrit || (CrochetAvantRemplacement && !CrochetAvantRemplacement(Temporaire))) {
      const int Erreur = Ecrit ? EIO : errno;
      ::unlink(Temporaire.c_str());
      errno = Erreur;
      return false;
    }
  }
  if (::rename(Temporaire.c_str(), Fichier.c_str()) != 0) {
    const int Erreur = errno;
    ::unlink(Temporaire.c_str());
    errno = Erreur;
    return false;
  }
  // The rename is durable only once the folder is synced.
  TDescripteur FdDossier(::open(Dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (FdDossier.Fd() >= 0) ::fsync(FdDossier.Fd());
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The file store

class TRegistreFichiers final : public IRegistre {
 public:
  TRegistreFichiers(std::string DossierMachine, std::string DossierUtilisateur)
      : FDossiers{std::move(DossierMachine), std::move(DossierUtilisateur)} {}

  // The reads name the key by its upper-cased path (FClef), as the contents are keyed; the root key
  // ("") exists without an entry of its own until it holds values.
  TypeResultatRegistre OuvrirCle(TypeRacineRegistre Racine, const std::string& Cle) override {
    if (!ClefDeChemin(Cle, FClef)) return RG_CleAbsente;
    const TContenuRacine* Contenu = Lire(Racine);
    if (!Contenu) return RG_EchecAcces;
    return FClef.empty() || Contenu->contains(FClef) ? RG_Succes : RG_CleAbsente;
  }

  TypeResultatRegistre LireValeur(TypeRacineRegistre Racine, const std::string& Cle, const std::string& Nom,
                                  TValeurRegistre& Valeur) override {
    if (!ClefDeChemin(Cle, FClef)) return RG_CleAbsente;
    const TContenuRacine* Contenu = Lire(Racine);
    if (!Contenu) return RG_EchecAcces;
    auto Position = Contenu->find(FClef);
    if (Position == Contenu->end()) return FClef.empty() ? RG_ValeurAbsente : RG_CleAbsente;
    ClefDeNom(Nom, FNom);
    const TValeurStockee* Trouvee = Position->second.Valeurs.Trouver(FNom);
    if (!Trouvee) return RG_ValeurAbsente;
    Valeur = Trouvee->Valeur;
    return RG_Succes;
  }

  TypeResultatRegistre CreerCle(TypeRacineRegistre Racine, const std::string& Cle) override {
    std::string Chemin;
    if (!NormaliserChemin(Cle, Chemin)) return RG_Invalide;
    return Modifier(Racine, [&](TContenuRacine& Contenu, bool& Change) {
      Change = !CleExiste(Contenu, Chemin);
      if (Change) AjouterCle(Contenu, Chemin);
      return RG_Succes;
    });
  }

  TypeResultatRegistre EcrireValeur(TypeRacineRegistre Racine, const std::string& Cle, const std::string& Nom,
                                    const TValeurRegistre& Valeur) override {
    std::string Chemin;
    if (!NormaliserChemin(Cle, Chemin)) return RG_CleAbsente;
    if (!ValeurAcceptable(Nom, Valeur)) return RG_Invalide;
    return Modifier(Racine, [&](TContenuRacine& Contenu, bool& Change) {
      if (!CleExiste(Contenu, Chemin)) return RG_CleAbsente;
      Change = PoserValeur(Contenu[AnsiUpperCase(Chemin)], Nom, Valeur);
      return RG_Succes;
    });
  }

  TypeResultatRegistre EcrireGroupe(TypeRacineRegistre Racine, const std::string& Cle,
                                    const std::vector<TChangementValeur>& Changements) override {
    std::string Chemin;
    if (!NormaliserChemin(Cle, Chemin)) return RG_Invalide;
    for (const TChangementValeur& C : Changements)
      if (!C.Supprimer && !ValeurAcceptable(C.Nom, C.Valeur)) return RG_Invalide;
    return Modifier(Racine, [&](TContenuRacine& Contenu, bool& Change) {
      Change = !CleExiste(Contenu, Chemin);
      if (Change) AjouterCle(Contenu, Chemin);
      TCleStockee& Stockee = Contenu[AnsiUpperCase(Chemin)];
      for (const TChangementValeur& C : Changements)
        Change = (C.Supprimer ? OterValeur(Stockee, C.Nom) : PoserValeur(Stockee, C.Nom, C.Valeur)) || Change;
      return RG_Succes;
    });
  }

  TypeResultatRegistre SupprimerCle(TypeRacineRegistre Racine, const std::string& Cle) override {
    std::string Chemin;
    if (!NormaliserChemin(Cle, Chemin)) return RG_CleAbsente;
    if (Chemin.empty()) return RG_Invalide;
    return Modifier(Racine, [&](TContenuRacine& Contenu, bool& Change) {
      const std::string Clef = AnsiUpperCase(Chemin);
      auto Position = Contenu.find(Clef);
      if (Position == Contenu.end()) return RG_CleAbsente;
      // The subkeys are the paths that begin with the key's and a backslash: together in the order.
      const std::string Prefixe = Clef + '\\';
      if (auto Sous = Contenu.lower_bound(Prefixe); Sous != Contenu.end() && Sous->first.starts_with(Prefixe))
        return RG_CleNonVide;
      Contenu.erase(Position);
      Change = true;
      return RG_Succes;
    });
  }

  // Through the store's memory, so that the reads after it find the root parsed.
  TOuEchec<> VerifierFichier(TypeRacineRegistre Racine) override {
    if (Dossier(Racine).empty()) return {};
    TEchec Refus;
    if (Lire(Racine, &Refus)) return {};
    return TEchec{Refus.Code, "Magasin de paramètres : " + Refus.Message + "."};
  }

  std::string RaisonEchec(TypeRacineRegistre Racine) override { return FRaisons[Racine == RR_Machine ? 0 : 1]; }
  std::string RacineIgnoree(TypeRacineRegistre Racine) override { return FIgnorees[Racine == RR_Machine ? 0 : 1]; }
  bool EcritureInterdite(TypeRacineRegistre Racine) override { return FInterdites[Racine == RR_Machine ? 0 : 1]; }

  TypeResultatRegistre SupprimerValeur(TypeRacineRegistre Racine, const std::string& Cle,
                                       const std::string& Nom) override {
    std::string Chemin;
    if (!NormaliserChemin(Cle, Chemin)) return RG_CleAbsente;
    return Modifier(Racine, [&](TContenuRacine& Contenu, bool& Change) {
      if (!CleExiste(Contenu, Chemin)) return RG_CleAbsente;
      auto Position = Contenu.find(AnsiUpperCase(Chemin));
      if (Position == Contenu.end() || !OterValeur(Position->second, Nom)) return RG_ValeurAbsente;
      Change = true;
      return RG_Succes;
    });
  }

 private:
  // The root's folder, in FDossier's reused memory when the environment chooses it.
  const std::string& Dossier(TypeRacineRegistre Racine) {
    const std::string& Fixe = FDossiers[Racine == RR_Machine ? 0 : 1];
    if (!Fixe.empty()) return Fixe;
    ChoisirDossierRegistre(Racine, FDossier);
    return FDossier;
  }

  // The root's contents as its file holds them now: read again only when the file's signature
  // changed (another file put in its place, or the file changed) or the folder is another one, and
  // kept only once the file is old enough for its signature to tell its versions apart; parsed again
  // only when its bytes changed. Null when the file cannot be read or parsed, with why in Refus.
  const TContenuRacine* Lire(TypeRacineRegistre Racine, TEchec* Refus = nullptr) {
    TMemoire& M = FMemoires[Racine == RR_Machine ? 0 : 1];
    const std::string& D = Dossier(Racine);
    // Counted before the file is looked at: a write that ends meanwhile is looked for again.
    const uint64_t Ecritures = EcrituresRegistre.load(std::memory_order_acquire);
    // Within the thread's instant, what was read in it stands (even from a file too young to be
    // trusted across instants).
    if (M.Lu && M.Dossier == D && ProfondeurInstantane > 0 && M.Instantane == NumeroInstantane &&
        M.Ecritures == Ecritures)
      return &M.Lue.Contenu;
    if (M.Valide && M.Dossier == D) {
      struct stat Etat;
      TSignatureFichier Actuelle;
      if (::stat(M.Fichier.c_str(), &Etat) == 0)
        Actuelle = TSignatureFichier::De(Etat);
      else if (errno != ENOENT && errno != ENOTDIR)
        M.Valide = false;
      if (M.Valide && Actuelle == M.Signature) {
        M.Verifiee(Ecritures);
        return &M.Lue.Contenu;
      }
    }
    M.Valide = M.Lu = false;
    M.Choisir(D);
    std::string& Ignoree = FIgnorees[Racine == RR_Machine ? 0 : 1];
    if (const TOuEchec<> Lu = LireFichier(M.Fichier, M.Lue, M.Signature, Ignoree); !Lu) {
      if (Refus) *Refus = Lu.Echec();
      FRaisons[Racine == RR_Machine ? 0 : 1] = Lu.Echec().Message;
      FInterdites[Racine == RR_Machine ? 0 : 1] = false;
      return nullptr;
    }
    M.Lu = true;
    // A root skipped is looked at again at the next access: nothing tells when it becomes readable.
    M.Valide = Ignoree.empty() && M.Signature.Stable();
    M.Verifiee(Ecritures);
    return &M.Lue.Contenu;
  }

  // Runs a change under the root's lock on a fresh read of its file, and writes the file when the
  // change says it changed something. The change works on the store's memory of the root, which
  // then holds what was written (or is forgotten when the write fails).
  template <class F>
  TypeResultatRegistre Modifier(TypeRacineRegistre Racine, F&& Changer) {
    TMemoire& Memoire = FMemoires[Racine == RR_Machine ? 0 : 1];
    Memoire.Valide = Memoire.Lu = false;
    std::string& Raison = FRaisons[Racine == RR_Machine ? 0 : 1];
    bool& Interdite = FInterdites[Racine == RR_Machine ? 0 : 1];
    Interdite = false;
    // The path and the system's reason of the step that failed.
    const auto Refus = [&Raison, &Interdite](const std::string& Chemin) {
      // errno first: converting the path may change it.
      const int Erreur = errno;
      Raison = Citer(CheminDepuisSysteme(Chemin)) + " : " + SysErrorMessage(Erreur);
      // The system refuses this account the write: the root is no worse for it.
      Interdite = Erreur == EACCES || Erreur == EPERM || Erreur == EROFS;
      return RG_EchecAcces;
    };
    const std::string D = Dossier(Racine);
    if (D.empty()) {
      Raison = "aucun dossier pour le magasin";
      return RG_EchecAcces;
    }
    if (!CreerDossiersPrives(D)) return Refus(D);
    const std::string Verrou = D + '/' + NomFichier + SuffixeVerrou;
    TDescripteur FdVerrou(::open(Verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (FdVerrou.Fd() < 0) return Refus(Verrou);
    while (::flock(FdVerrou.Fd(), LOCK_EX) != 0)
      if (errno != EINTR) return Refus(Verrou);
    Memoire.Choisir(D);
    std::string AutreCompte;
    if (const TOuEchec<> Lu = LireFichier(Memoire.Fichier, Memoire.Lue, Memoire.Signature, AutreCompte); !Lu) {
      Raison = Lu.Echec().Message;
      return RG_EchecAcces;
    }
    // Another account's file, which this one may not read, is not its to replace either.
    if (!AutreCompte.empty()) {
      Memoire.Lue.Connue = false;
      Raison = std::move(AutreCompte);
      Interdite = true;
      return RG_EchecAcces;
    }
    bool Change = false;
    const TypeResultatRegistre Resultat = Changer(Memoire.Lue.Contenu, Change);
    if (!Change) return Resultat;
    // The memory holds what the file does not, until the file holds it.
    Memoire.Lue.Connue = false;
    if (Resultat != RG_Succes) return Resultat;
    std::string Texte;
    // A file the next read would refuse is no save.
    if (!EcrireTexte(Memoire.Lue.Contenu, Texte)) {
      Raison = Citer(CheminDepuisSysteme(Memoire.Fichier)) + " dépasserait la taille permise";
      return RG_EchecAcces;
    }
    const bool Ecrit = RemplacerFichier(D, Texte);
    EcrituresRegistre.fetch_add(1, std::memory_order_acq_rel);
    if (!Ecrit) return Refus(Memoire.Fichier);
    Memoire.Lue.Octets = std::move(Texte);
    Memoire.Lue.Connue = true;
    return RG_Succes;
  }

  // What was last read of each root.
  struct TMemoire {
    // Lu: Contenu is what the file held at Instantane. Valide: it may be trusted while the file's
    // signature stays the same.
    bool Lu = false;
    bool Valide = false;
    // The instant in which the signature was last found unchanged (0: outside one), and the count of
    // the process's writes then.
    uint64_t Instantane = 0;
    uint64_t Ecritures = 0;
    std::string Dossier;
    std::string Fichier;  // the root's file in Dossier
    TSignatureFichier Signature;
    TRacineLue Lue;

    // Found up to date, in the thread's instant if any, with that count of writes.
    void Verifiee(uint64_t NombreEcritures) {
      Instantane = ProfondeurInstantane > 0 ? NumeroInstantane : 0;
      Ecritures = NombreEcritures;
    }
    // The root's folder is D: what was parsed of another folder's file counts no more.
    void Choisir(const std::string& D) {
      if (Dossier == D) return;
      Dossier = D;
      Fichier = D + '/' + NomFichier;
      Lue.Connue = false;
    }
  };

  std::string FDossiers[2];
  TMemoire FMemoires[2];
  // Why the last failed access to each root failed (RaisonEchec), and whether it was a write refused
  // this account (EcritureInterdite).
  std::string FRaisons[2];
  bool FInterdites[2] = {};
  // Why the last read of each root skipped it as another account's (RacineIgnoree).
  std::string FIgnorees[2];
  // Working memory of the reads, kept so that an unchanged setting is read without allocating.
  std::string FDossier;
  std::string FClef;
  std::string FNom;
};

}  // namespace

TValeurRegistre ValeurRegistreEntier(int32_t Valeur) {
  TEcrivainOctets Octets;
  Octets.EcrireI32(Valeur);
  return {VR_Entier, std::string(Octets.Octets().begin(), Octets.Octets().end())};
}

TValeurRegistre ValeurRegistreChaine(std::string Texte) { return {VR_Chaine, std::move(Texte)}; }

TypeResultatRegistre IRegistre::EcrireGroupe(TypeRacineRegistre Racine, const std::string& Cle,
                                             const std::vector<TChangementValeur>& Changements) {
  TypeResultatRegistre Resultat = CreerCle(Racine, Cle);
  for (const TChangementValeur& C : Changements) {
    if (Resultat != RG_Succes) break;
    if (!C.Supprimer)
      Resultat = EcrireValeur(Racine, Cle, C.Nom, C.Valeur);
    else if (const TypeResultatRegistre R = SupprimerValeur(Racine, Cle, C.Nom); R != RG_ValeurAbsente)
      Resultat = R;
  }
  return Resultat;
}

std::string DossierRegistre(TypeRacineRegistre Racine) {
  std::string Dossier;
  ChoisirDossierRegistre(Racine, Dossier);
  return Dossier;
}

TInstantaneRegistre::TInstantaneRegistre() {
  if (ProfondeurInstantane++ == 0) ++NumeroInstantane;
}

TInstantaneRegistre::~TInstantaneRegistre() { --ProfondeurInstantane; }

TMarqueRegistre MarqueInstantaneRegistre() {
  if (ProfondeurInstantane == 0) return {};
  return {NumeroInstantane, EcrituresRegistre.load(std::memory_order_acquire)};
}

std::string FichierRegistre(TypeRacineRegistre Racine) { return DossierRegistre(Racine) + '/' + NomFichier; }

std::unique_ptr<IRegistre> CreerRegistreFichiers(std::string DossierMachine, std::string DossierUtilisateur) {
  return std::make_unique<TRegistreFichiers>(std::move(DossierMachine), std::move(DossierUtilisateur));
}

IRegistre& RegistreProcessus() {
  if (RegistreInstalle) return *RegistreInstalle;
  static TRegistreFichiers ParDefaut{std::string(), std::string()};
  return ParDefaut;
}

IRegistre* DefinirRegistreProcessus(IRegistre* Registre) { return std::exchange(RegistreInstalle, Registre); }

void DefinirCrochetAvantRemplacementRegistre(std::function<bool(const std::string&)> Crochet) {
  CrochetAvantRemplacement = std::move(Crochet);
}

}  // namespace kz
