/*
 * Serves resources by type and name, and strings by number, from tables built into the program or
 * from container files loaded at run time. Loading reads and decodes a file, then stores it under
 * a new handle that the lookups take; the program's own handle bypasses that table. A separate
 * list pairs each registered module with the one that holds its resources, and loading or freeing
 * a file does not touch it. Table, list and string hook each have a lock, and no function here
 * holds two of them at once.
 */
#include "platform/os/Ressources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/os/ConteneurRessources.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/os/RessourcesEmbarquees.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Verrous.h"

namespace kz {

namespace {

// 0 is left free to mean no module, and loaded modules are numbered from 2.
constexpr THandleModule HandleProgramme = 1;

// The entries locate their data by position and size within Octets, so the two live and die
// together.
struct TModuleDonnees {
  std::string NomFichier;
  std::vector<uint8_t> Octets;
  std::vector<TEntreeConteneur> Entrees;

  // The first match wins when names repeat. The pointer leads into the module, so callers keep the
  // table's lock until they have finished with it.
  const TEntreeConteneur* Trouver(std::string_view Type, std::string_view Nom) const {
    for (const TEntreeConteneur& E : Entrees)
      if (ConteneurRessources::MemeNom(E.Type, Type) && ConteneurRessources::MemeNom(E.Nom, Nom)) return &E;
    return nullptr;
  }
};

struct TTableModules {
  TVerrou Verrou;
  std::map<THandleModule, std::unique_ptr<TModuleDonnees>> Modules KZ_GARDE_PAR(Verrou);
  // Handles are never reused, so a stale handle cannot name a later module.
  THandleModule Prochain KZ_GARDE_PAR(Verrou) = HandleProgramme + 1;
};

// A static local is built on first use, so the table is ready even for a call made during static
// initialisation.
TTableModules& TableModules() {
  static TTableModules Table;
  return Table;
}

struct TListe {
  // The program is entered first, so LoadStr searches it before the others; its ResInstance of 0
  // means it holds its own resources.
  TListe() { Modules.push_back({HandleProgramme, 0, CheminProgramme()}); }
  TVerrou Verrou;
  std::vector<TModuleProgramme> Modules KZ_GARDE_PAR(Verrou);
};

TListe& Liste() {
  static TListe L;
  return L;
}

struct TCrochet {
  TVerrou Verrou;
  // Shared so that LoadResString can copy the pointer under the lock and call after releasing it;
  // a hook replaced meanwhile lives until that call returns.
  std::shared_ptr<const TCrochetChaineRessource> Fonction KZ_GARDE_PAR(Verrou);
};

TCrochet& Crochet() {
  static TCrochet C;
  return C;
}

// Per thread, so a hook running on one thread does not switch it off for the others.
thread_local bool DansLeCrochet = false;

const TRessourceEmbarquee* TrouverEmbarquee(std::string_view Type, std::string_view Nom) {
  for (std::size_t i = 0; i < NombreRessourcesEmbarquees; ++i) {
    const TRessourceEmbarquee& R = RessourcesEmbarquees[i];
    if (ConteneurRessources::MemeNom(R.Type, Type) && ConteneurRessources::MemeNom(R.Nom, Nom)) return &R;
  }
  return nullptr;
}

// Reads a regular file of at most Limite bytes whole, through the checked opening: nothing put at its
// path blocks the read. Why not otherwise, naming the file (Chemin, Windows-1252) and what it is.
TOuEchec<> LireFichierBorne(const std::string& Chemin, std::size_t Limite, std::vector<uint8_t>& Octets) {
  TFichierLecture Fichier(CheminVersSysteme(Chemin));
  if (Fichier.Genre() == GF_Absent) return TEchec{CE_Absent, Citer(Chemin) + " est introuvable"};
  if (!Fichier.Ouvert()) return TEchec{CE_Illisible, Fichier.TexteRefus(Chemin)};
  // Checked before the buffer is sized, so that an oversized file costs no allocation.
  if (static_cast<uint64_t>(Fichier.Taille()) > Limite) return TEchec{CE_Invalide, "module trop grand"};
  Octets.resize(static_cast<std::size_t>(Fichier.Taille()));
  std::size_t Lus = 0;
  // One read may give less than was asked: 10 bytes may come as 6, then 4. A 0 before the end
  // means the file is now shorter than the size measured.
  while (Lus < Octets.size()) {
    const ssize_t n = Fichier.Lire(Octets.data() + Lus, Octets.size() - Lus);
    if (n < 0) return TEchec{CE_Illisible, Fichier.TexteRefus(Chemin)};
    if (n == 0) return TEchec{CE_Illisible, "lecture incomplète"};
    Lus += static_cast<std::size_t>(n);
  }
  // A file that grew while it was read is not the file that was measured.
  uint8_t Octet;
  // Only a clean end of file, 0, passes; a failed read, -1, is refused like an extra byte.
  if (::read(Fichier.Fd(), &Octet, 1) != 0) return TEchec{CE_Illisible, "fichier modifié pendant la lecture"};
  return {};
}

}  // namespace

THandleModule HInstance() { return HandleProgramme; }

// Whatever can fail in reading or decoding happens before the lock is taken, on a module no other
// thread can see. A refused file thus uses up no handle and does not hold up other lookups.
TOuEchec<THandleModule> ChargerModuleDonnees(const std::string& NomFichier) {
  auto Module = std::make_unique<TModuleDonnees>();
  if (auto Lu = LireFichierBorne(NomFichier, ConteneurRessources::TailleMaxFichier, Module->Octets); !Lu)
    return Lu.Echec();
  TOuEchec<std::vector<TEntreeConteneur>> Entrees = DecoderConteneurRessources(Module->Octets);
  if (!Entrees) return Entrees.Echec();
  Module->Entrees = *Entrees;
  Module->NomFichier = NomFichier;
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  const THandleModule Handle = Table.Prochain++;
  Table.Modules.emplace(Handle, std::move(Module));
  return Handle;
}

// False for a handle that is unknown or already freed, and for the program's, which is never in
// the table.
bool LibererModule(THandleModule Module) {
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  return Table.Modules.erase(Module) == 1;
}

// Another thread may free the module right after the answer, so a true result does not keep the
// handle valid.
bool ModuleValide(THandleModule Module) {
  if (Module == HandleProgramme) return true;
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  return Table.Modules.count(Module) == 1;
}

std::string NomFichierModule(THandleModule Module) {
  if (Module == HandleProgramme) return CheminProgramme();
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  const auto i = Table.Modules.find(Module);
  return i == Table.Modules.end() ? std::string() : i->second->NomFichier;
}

bool TrouverRessource(THandleModule Module, std::string_view Type, std::string_view Nom) {
  if (Module == HandleProgramme) return TrouverEmbarquee(Type, Nom) != nullptr;
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  const auto i = Table.Modules.find(Module);
  return i != Table.Modules.end() && i->second->Trouver(Type, Nom) != nullptr;
}

bool LireRessource(THandleModule Module, std::string_view Type, std::string_view Nom, std::string& Donnees) {
  // Cleared first, so a failure leaves it empty rather than holding an earlier resource.
  Donnees.clear();
  if (Module == HandleProgramme) {
    const TRessourceEmbarquee* R = TrouverEmbarquee(Type, Nom);
    if (!R) return false;
    Donnees.assign(reinterpret_cast<const char*>(R->Donnees), R->Taille);
    return true;
  }
  TTableModules& Table = TableModules();
  const TGardeVerrou Verrou(Table.Verrou);
  const auto i = Table.Modules.find(Module);
  if (i == Table.Modules.end()) return false;
  const TEntreeConteneur* E = i->second->Trouver(Type, Nom);
  if (!E) return false;
  // Copied while the lock is held, since the bytes go away with the module if another thread frees
  // it. The explicit size keeps zero bytes within the data.
  Donnees.assign(reinterpret_cast<const char*>(i->second->Octets.data() + E->Position), E->Taille);
  return true;
}

bool ChargerChaine(THandleModule Module, int32_t Identifiant, std::string& Texte) {
  Texte.clear();
  // Only the program has a string table; other modules answer false.
  if (Module != HandleProgramme) return false;
  const auto Table = TableChainesRessources();
  // Identifiers count down from the first: were it 100, identifier 98 would have rank 2 and 101
  // would have rank -1, which is refused. The 64-bit subtraction keeps a very negative identifier
  // from overflowing.
  const int64_t Rang = static_cast<int64_t>(PremierIdentifiantRessource) - Identifiant;
  if (Rang < 0 || Rang >= static_cast<int64_t>(Table.size())) return false;
  Texte = Table[static_cast<std::size_t>(Rang)].Texte;
  return true;
}

// Answers a copy, so callers walk the list without the lock and may call back into these
// functions.
std::vector<TModuleProgramme> ModulesProgramme() {
  TListe& L = Liste();
  const TGardeVerrou Verrou(L.Verrou);
  return L.Modules;
}

// A ResInstance of 0 returns the module to its own resources. False when Instance is not
// registered; nothing is added then.
bool DefinirModuleRessources(THandleModule Instance, THandleModule ResInstance) {
  TListe& L = Liste();
  const TGardeVerrou Verrou(L.Verrou);
  for (TModuleProgramme& M : L.Modules)
    if (M.Instance == Instance) {
      M.ResInstance = ResInstance;
      return true;
    }
  return false;
}

THandleModule FindResourceHInstance(THandleModule Instance) {
  TListe& L = Liste();
  const TGardeVerrou Verrou(L.Verrou);
  for (const TModuleProgramme& M : L.Modules)
    if (M.Instance == Instance) return M.ResInstance != 0 ? M.ResInstance : M.Instance;
  // An unregistered module is taken to hold its own resources.
  return Instance;
}

void EnregistrerModule(THandleModule Instance, const std::string& NomFichier) {
  if (Instance == 0) return;
  TListe& L = Liste();
  const TGardeVerrou Verrou(L.Verrou);
  // Registering twice keeps the first entry, with its file name and any ResInstance set since.
  for (const TModuleProgramme& M : L.Modules)
    if (M.Instance == Instance) return;
  L.Modules.push_back({Instance, 0, NomFichier});
}

void DesenregistrerModule(THandleModule Instance) {
  // The program's entry must stay, or LoadStr would find no strings at all.
  if (Instance == HandleProgramme) return;
  TListe& L = Liste();
  const TGardeVerrou Verrou(L.Verrou);
  std::erase_if(L.Modules, [&](const TModuleProgramme& M) { return M.Instance == Instance; });
}

void DefinirCrochetChaineRessource(TCrochetChaineRessource Fonction) {
  TCrochet& C = Crochet();
  const TGardeVerrou Verrou(C.Verrou);
  // An empty function is stored as null, so LoadResString need only test the pointer.
  C.Fonction = Fonction ? std::make_shared<const TCrochetChaineRessource>(std::move(Fonction)) : nullptr;
}

std::string LoadResString(const TResStringRec& Chaine) {
  std::shared_ptr<const TCrochetChaineRessource> Fonction;
  {
    TCrochet& C = Crochet();
    const TGardeVerrou Verrou(C.Verrou);
    Fonction = C.Fonction;
  }
  // A hook that itself calls LoadResString gets the built-in text here instead of calling itself
  // without end.
  if (Fonction && !DansLeCrochet) {
    DansLeCrochet = true;
    const TALaSortie Fin([] { DansLeCrochet = false; });
    std::string Texte;
    // On true the hook's text is final, even if empty; on false whatever it wrote is dropped, and
    // a new string is filled below.
    if ((*Fonction)(Chaine.Identifiant, HInstance(), Texte)) return Texte;
  }
  std::string Texte;
  // An identifier outside the table falls back on the text carried by the record itself.
  if (!ChargerChaine(HInstance(), Chaine.Identifiant, Texte)) Texte = Chaine.Texte;
  return Texte;
}

std::string LoadStr(int32_t Identifiant) {
  for (const TModuleProgramme& M : ModulesProgramme()) {
    std::string Texte;
    // An empty string counts as not found, so the search goes on to the next module.
    if (ChargerChaine(M.Instance, Identifiant, Texte) && !Texte.empty()) return Texte;
  }
  return std::string();
}

// The text comes through LoadStr, so the hook has no part in it.
std::string FmtLoadStr(int32_t Identifiant, std::initializer_list<TVarRec> Arguments) {
  return Format(LoadStr(Identifiant), Arguments);
}

}  // namespace kz
