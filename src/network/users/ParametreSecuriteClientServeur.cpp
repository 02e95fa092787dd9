#include "network/users/ParametreSecuriteClientServeur.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VMIPAddress.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/ConversionChaine.h"
#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassParametreSecuriteClientServeur)

// One accepted entry of a settings text.
struct TEntreeParametresSecurite {
  enum TGenre { Plage, Tag, Gerer, Filtrage, Niveau } Genre;
  std::string Debut, Fin;
  int32_t Valeur1 = 0, Valeur2 = 0;
};

namespace {

const char* const NomsNiveaux[] = {
    "ParametreSecuriteClientServeur_Aucune",
    "ParametreSecuriteClientServeur_AdresseControlee",
    "ParametreSecuriteClientServeur_AdressePrivilegiee",
    "ParametreSecuriteClientServeur_AdresseInderdite",
    "ParametreSecuriteClientServeur_AdresseServeur",
    "ParametreSecuriteClientServeur_AdresseServeurHttp",
    "ParametreSecuriteClientServeur_AdresseRelais",
    "ParametreSecuriteClientServeur_AdresseServiceWeb",
    "ParametreSecuriteClientServeur_AdresseClient",
};

using TEntreeParametres = TEntreeParametresSecurite;

// An entry that is not applied: refused (at fault) or ignored (what the format lets a reader skip).
struct TEntreeEcartee {
  uint32_t Numero = 0;  // its place in the line, the version entry being 1
  std::string_view Texte;
  std::string Raison;
  bool Refusee = true;
};

// The entries set aside that are said one by one; the others are counted.
constexpr std::size_t EcarteesDites = 20;

// A settings text read entry by entry.
struct TAnalyseParametres {
  bool VersionReconnue = false;
  std::vector<TEntreeParametres> Entrees;
  // The accepted entries as written, each followed by ";", after the version entry.
  std::string TexteAccepte;
  // The first EcarteesDites entries set aside; a line of millions of them costs no more.
  std::vector<TEntreeEcartee> Ecartees;
  uint32_t NombreEcartees = 0;
  uint32_t Refusees = 0;
};

// The entry's fault, empty when it is accepted (Resultat filled) or ignored (Ignoree set).
std::string AnalyserEntree(std::string_view Entree, TEntreeParametres& Resultat, bool& Ignoree) {
  Ignoree = false;
  for (const char C : Entree)
    if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) return "caractère de contrôle";
  std::string Reste(Entree), MotCle;
  TMethodesConversionChaine::ExtraireJeton(Reste, ":", MotCle);
  if (MotCle == "IP") {
    std::string Debut, Fin, Nom1, Nom2;
    TMethodesConversionChaine::ExtraireJeton(Reste, ":", Debut);
    TMethodesConversionChaine::ExtraireJeton(Reste, ":", Fin);
    TMethodesConversionChaine::ExtraireJeton(Reste, ":", Nom1);
    TMethodesConversionChaine::ExtraireJeton(Reste, ":", Nom2);
    const int32_t Categorie = NiveauSecuriteParNom(Nom1);
    if (Categorie == 0) return "catégorie inconnue";
    if (Debut.empty() && Fin.empty()) {
      const int32_t Valeur = NiveauSecuriteParNom(Nom2);
      if (Valeur == 0) return "seconde catégorie inconnue";
      Resultat = {TEntreeParametres::Tag, {}, {}, Categorie, Valeur};
      return {};
    }
    if (Debut.empty() || Fin.empty()) return "plage sans début ou sans fin";
    if (!AdresseDepuisTexte(Debut) || !AdresseDepuisTexte(Fin)) return "adresse invalide";
    Resultat = {TEntreeParametres::Plage, Debut, Fin, Categorie, 0};
    return {};
  }
  if (MotCle == "BOOLEAN") {
    std::string Nom;
    TMethodesConversionChaine::ExtraireJeton(Reste, ":", Nom);
    TEntreeParametres::TGenre Genre;
    if (Nom == "GererParInterdiction")
      Genre = TEntreeParametres::Gerer;
    else if (Nom == "FiltrageDesApplications")
      Genre = TEntreeParametres::Filtrage;
    else {
      Ignoree = true;
      return "réglage inconnu";
    }
    int32_t Nombre = 0;
    if (!TryStrToInt(Reste, Nombre)) return "valeur non numérique";
    Resultat = {Genre, {}, {}, Nombre != 0 ? 1 : 0, 0};
    return {};
  }
  if (MotCle == "NiveauSecurite") {
    int32_t Nombre = 0;
    if (!TryStrToInt(Reste, Nombre)) return "niveau non numérique";
    Resultat = {TEntreeParametres::Niveau, {}, {}, Nombre, 0};
    return {};
  }
  Ignoree = true;
  return "mot-clé inconnu";
}

// Reads Texte entry by entry (see the head of the header): the version entry, then every entry up to
// the first empty one. An entry past the bound of address rules is refused; so is the last entry of a
// line cut at the size bound (Coupee).
TAnalyseParametres AnalyserTexte(std::string_view Texte, bool Coupee) {
  TAnalyseParametres Analyse;
  std::size_t Position = 0;
  uint32_t Numero = 0;
  // The next entry, and whether it ends the text without its ";".
  auto Suivante = [&](std::string_view& Entree) {
    ++Numero;
    const std::size_t Fin = Texte.find(';', Position);
    const bool Derniere = Fin == std::string_view::npos;
    Entree = Texte.substr(Position, Derniere ? std::string_view::npos : Fin - Position);
    Position = Derniere ? Texte.size() : Fin + 1;
    return Derniere;
  };
  auto Ecarter = [&](std::string_view Entree, std::string Raison, bool Refusee) {
    if (Analyse.Ecartees.size() < EcarteesDites)
      Analyse.Ecartees.push_back({Numero, Entree, std::move(Raison), Refusee});
    ++Analyse.NombreEcartees;
    if (Refusee) ++Analyse.Refusees;
  };

  std::string_view Entree;
  Suivante(Entree);
  if (Entree != TClassParametreSecuriteClientServeur::EnTeteVersion) return Analyse;
  Analyse.VersionReconnue = true;
  uint32_t Adresses = 0;
  bool CoupureDite = false;
  while (Position < Texte.size()) {
    const bool Derniere = Suivante(Entree);
    if (Entree.empty()) {
      // The entries end at an empty one: what follows is not read.
      if (Position < Texte.size()) Ecarter(Texte.substr(Position), "après une entrée vide, non lue", false);
      CoupureDite = true;
      break;
    }
    if (Derniere && Coupee) {
      Ecarter(Entree, "coupée à la taille maximale de la ligne", true);
      CoupureDite = true;
      break;
    }
    TEntreeParametres Resultat{};
    bool Ignoree = false;
    std::string Raison = AnalyserEntree(Entree, Resultat, Ignoree);
    const bool Adresse = Resultat.Genre == TEntreeParametres::Plage || Resultat.Genre == TEntreeParametres::Tag;
    if (Raison.empty() && Adresse && ++Adresses > TClassParametreSecuriteClientServeur::NombreMaxReglesAdresses)
      Raison = Format("au-delà des %d règles d'adresses",
                      {static_cast<int32_t>(TClassParametreSecuriteClientServeur::NombreMaxReglesAdresses)});
    if (!Raison.empty()) {
      Ecarter(Entree, std::move(Raison), !Ignoree);
      continue;
    }
    Analyse.Entrees.push_back(std::move(Resultat));
    Analyse.TexteAccepte.append(Entree).push_back(';');
  }
  // A line cut right after a ";": what followed the cut is an entry too.
  if (Coupee && !CoupureDite) {
    ++Numero;
    Ecarter(std::string_view(), "coupée à la taille maximale de la ligne", true);
  }
  return Analyse;
}

// An entry for the log: no more than a line's worth of it. The log writes it by its own rule, the
// one every message follows (its control characters as their codes, its backslashes doubled).
std::string EntreePourJournal(std::string_view Entree) {
  constexpr std::size_t Maximum = 160;
  std::string Texte(Entree.substr(0, Maximum));
  if (Entree.size() > Maximum) Texte += "... (" + IntToStr(static_cast<int32_t>(Entree.size())) + " octets)";
  return Texte;
}

std::string Joindre(const std::string& Dossier, const std::string& Nom) {
  if (!Dossier.empty() && Dossier.back() == '/') return Dossier + Nom;
  return Dossier + "/" + Nom;
}

bool CreerDossier(const std::string& Dossier) {
  const std::string Systeme = CheminVersSysteme(Dossier);
  if (::mkdir(Systeme.c_str(), 0755) == 0) return true;
  struct stat Etat;
  return errno == EEXIST && ::stat(Systeme.c_str(), &Etat) == 0 && S_ISDIR(Etat.st_mode);
}

// The first line of a file opened for reading, without its end of line, and no more than
// TailleMaxLigne bytes of it (Coupee: the line went on). False on a read error (Fichier.Erreur()).
bool LirePremiereLigne(TFichierLecture& Fichier, std::string& Ligne, bool& Coupee) {
  Coupee = false;
  constexpr std::size_t Maximum = TClassParametreSecuriteClientServeur::TailleMaxLigne;
  std::string Texte;
  char Tampon[65536];
  for (;;) {
    const ssize_t Lus = Fichier.Lire(Tampon, sizeof Tampon);
    if (Lus < 0) return false;
    if (Lus == 0) break;
    // Only the bytes just read are searched: a long line costs one pass.
    const std::string_view Morceau(Tampon, static_cast<std::size_t>(Lus));
    const std::size_t Fin = Morceau.find_first_of("\r\n");
    Texte.append(Morceau.substr(0, Fin));
    if (Texte.size() > Maximum) {
      Texte.resize(Maximum);
      Coupee = true;
      break;
    }
    if (Fin != std::string_view::npos) break;
  }
  Ligne = std::move(Texte);
  return true;
}

// What stops the start: a settings file that is neither missing nor a regular file this process reads.
std::string TexteFichierRefuse(const std::string& Chemin, const TFichierLecture& Fichier) {
  return "Paramètres de sécurité : " + Fichier.TexteRefus(Chemin) + ".";
}

const char* const EnTeteJournal[] = {
    "<HTML>",
    "<head>",
    // The page is written in Windows-1252, as every text of the controller; a browser must not guess.
    "<meta charset=\"windows-1252\">",
    " <style>",
    ".titre {border-left: 1px solid black; border-top: 1px solid black; border-bottom: 1px solid black;}",
    ".titreborddroit {border-left: 1px solid black; border-top: 1px solid black; border-right: 1px solid black; "
    "border-bottom: 1px solid black;}",
    ".contenu, .contenuborddroit, .contenubordgauche {border-bottom: 1px solid #999999;}",
    ".contenu {border-left: 1px solid grey;}",
    ".contenubordgauche {border-left: 1px solid black;}",
    ".contenuborddroit {border-left: 1px solid grey; border-right: 1px solid black;}",
    ".body,.titre,.titreborddroit,.contenu, .contenuborddroit, .contenubordgauche,.contenu,.contenuborddroit,"
    ".contenubordgauche {font-family: Verdana, Arial, Helvetica, sans-serif; font-size:10px;}",
    "</style>",
    "</head>",
    "<BODY class=body>",
};

constexpr const char* FinDeLigne = "\r\n";

}  // namespace

int32_t NiveauSecuriteParNom(std::string_view Nom) {
  for (int32_t I = 0; I < 9; ++I)
    if (Nom == NomsNiveaux[I]) return I + 1;
  return 0;
}

std::string NomNiveauSecurite(int32_t Categorie) {
  if (Categorie < 1 || Categorie > 9) return "ParametreSecuriteClientServeur_Erreur";
  return NomsNiveaux[Categorie - 1];
}

// The text is built once every field has its value.
TClassParametreSecuriteClientServeur::TClassParametreSecuriteClientServeur() { FParametres = TexteParametres(); }

void TClassParametreSecuriteClientServeur::Lier(TClassBlackListageClientServeur* BlackListe,
                                                TClassLimitationDemandeDePresence* Limitation) {
  FBlackListe = BlackListe;
  FLimitation = Limitation;
  AppliquerNiveauBlackListage();
  AppliquerNiveauLimitation();
}

TOuEchec<TClassParametreSecuriteClientServeur::TLectureFichier> TClassParametreSecuriteClientServeur::LireLigne()
    const {
  TLectureFichier Lecture;
  Lecture.Chemin = FichierDonnees(FNomFichier);
  TFichierLecture Fichier(CheminVersSysteme(Lecture.Chemin));
  Lecture.Absent = Fichier.Genre() == GF_Absent;
  if (Lecture.Absent) return Lecture;
  if (!Fichier.Ouvert() || !LirePremiereLigne(Fichier, Lecture.Ligne, Lecture.Coupee))
    return TEchec{CE_Illisible, TexteFichierRefuse(Lecture.Chemin, Fichier)};
  return Lecture;
}

TOuEchec<> TClassParametreSecuriteClientServeur::LireFichier() {
  FLecture.reset();
  TOuEchec<TLectureFichier> Lu = LireLigne();
  if (!Lu) return Lu.Echec();
  FLecture = std::move(Lu).Valeur();
  return {};
}

bool TClassParametreSecuriteClientServeur::Charger() {
  // What the start read, when it is this file's; otherwise the file is read now.
  std::optional<TLectureFichier> Lecture = std::move(FLecture);
  FLecture.reset();
  if (!Lecture || Lecture->Chemin != FichierDonnees(FNomFichier)) {
    TOuEchec<TLectureFichier> Lu = LireLigne();
    if (!Lu) {
      Journaliser(NJ_Erreur, Lu.Echec().Message + " Les paramètres en vigueur restent.");
      return false;
    }
    Lecture = std::move(Lu).Valeur();
  }
  if (Lecture->Absent) return AppliquerTexte(FParametres, false) != RPS_Refuse;
  const std::string& Chemin = Lecture->Chemin;
  const std::string& Ligne = Lecture->Ligne;
  const bool Coupee = Lecture->Coupee;

  const TAnalyseParametres Analyse = AnalyserTexte(Ligne, Coupee);
  if (!Analyse.VersionReconnue) {
    // The format's own rule: no address rule stays, the level is not applied.
    Journaliser(NJ_Erreur, Format("Paramètres de sécurité : %s ne commence pas par %s : aucune règle "
                                  "d'adresses n'est appliquée, le niveau de sécurité reste %d.",
                                  {Citer(Chemin), Citer(EnTeteVersion), FNiveauSecurite}));
    FParametres = Ligne;
    const TGroupeModificationsBlackListe Groupe(FBlackListe);
    if (FBlackListe) FBlackListe->ViderRegles();
    return false;
  }
  if (Coupee)
    Journaliser(NJ_Avertissement,
                Format("Paramètres de sécurité : %s, première ligne de plus de %d octets : la suite n'est pas lue.",
                       {Citer(Chemin), static_cast<int32_t>(TailleMaxLigne)}));
  // Each entry set aside is said, up to a bound, then how many more there were.
  for (const TEntreeEcartee& E : Analyse.Ecartees) {
    Journaliser(NJ_Avertissement,
                Format("Paramètres de sécurité : %s, entrée n°%d %s (%s) : %s.",
                       {Citer(Chemin), static_cast<int32_t>(E.Numero), std::string(E.Refusee ? "refusée" : "ignorée"),
                        E.Raison, Citer(EntreePourJournal(E.Texte))}));
  }
  if (Analyse.NombreEcartees > Analyse.Ecartees.size())
    Journaliser(NJ_Avertissement,
                Format("Paramètres de sécurité : %s, %d autres entrées refusées ou ignorées.",
                       {Citer(Chemin), static_cast<int32_t>(Analyse.NombreEcartees - Analyse.Ecartees.size())}));
  // The file keeps what it holds: it is written again only by a change of the settings.
  AppliquerEntrees(std::string(EnTeteVersion) + ";" + Analyse.TexteAccepte, Analyse.Entrees);
  if (Analyse.Refusees > 0)
    Journaliser(NJ_Avertissement,
                Format("Paramètres de sécurité : %s appliqué, entrées refusées : %d ; le fichier est laissé tel "
                       "quel.",
                       {Citer(Chemin), static_cast<int32_t>(Analyse.Refusees)}));
  return true;
}

TypeResultatParametresSecurite TClassParametreSecuriteClientServeur::Appliquer(const std::string& Texte) {
  return AppliquerTexte(Texte, true);
}

TypeResultatParametresSecurite TClassParametreSecuriteClientServeur::AppliquerTexte(const std::string& Texte,
                                                                                    bool Changement) {
  // A text the screens made holds no line break and stays within the bounds; anything else is refused
  // whole, and so is a text holding one entry at fault.
  if (Texte.size() > TailleMaxLigne || Texte.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return RPS_Refuse;
  const TAnalyseParametres Analyse = AnalyserTexte(Texte, false);
  if (!Analyse.VersionReconnue || Analyse.Refusees > 0) return RPS_Refuse;
  const std::string Chemin = FichierDonnees(FNomFichier);
  const bool Ecrit = EcrireFichier(Texte);
  // Applied all the same. A change waits for the stop, which writes it again; a first start's
  // defaults are what the missing file gives again.
  if (!Ecrit)
    Journaliser(NJ_Erreur,
                Format(Changement ? "Paramètres de sécurité : %s n'a pas pu être écrit (%s) : les paramètres sont "
                                    "appliqués, et l'arrêt essaiera encore de l'écrire."
                                  : "Paramètres de sécurité : %s n'a pas pu être écrit (%s) : les paramètres par "
                                    "défaut, que le fichier absent redonne, sont appliqués.",
                       {Citer(Chemin), SysErrorMessage(errno)}));
  FNonEnregistres = Changement && !Ecrit;
  AppliquerEntrees(Texte, Analyse.Entrees);
  return Ecrit ? RPS_Applique : RPS_NonEnregistre;
}

bool TClassParametreSecuriteClientServeur::EcrireFichier(const std::string& Texte) const {
  return EcrireFichierAtomique(CheminVersSysteme(FichierDonnees(FNomFichier)), Texte + FinDeLigne, 0644);
}

bool TClassParametreSecuriteClientServeur::Terminer() {
  if (!FNonEnregistres) return true;
  const std::string Chemin = FichierDonnees(FNomFichier);
  // A change undone since: the file holds what is in force already.
  if (const TOuEchec<TLectureFichier> Lu = LireLigne();
      Lu && !Lu.Valeur().Absent && !Lu.Valeur().Coupee && Lu.Valeur().Ligne == FParametres) {
    FNonEnregistres = false;
    return true;
  }
  if (!EcrireFichier(FParametres)) {
    Journaliser(NJ_Erreur, Format("Arrêt : les paramètres de sécurité changés pendant le fonctionnement sont perdus, "
                                  "%s n'a pas pu être écrit (%s) et reste tel qu'il était.",
                                  {Citer(Chemin), SysErrorMessage(errno)}));
    return false;
  }
  FNonEnregistres = false;
  Journaliser(NJ_Notice, Format("Paramètres de sécurité : %s écrit à l'arrêt, le prochain démarrage retrouvera "
                                "ceux changés pendant le fonctionnement.",
                                {Citer(Chemin)}));
  return true;
}

void TClassParametreSecuriteClientServeur::AppliquerEntrees(const std::string& Texte,
                                                            const std::vector<TEntreeParametresSecurite>& Entrees) {
  FParametres = Texte;
  // The rules emptied and added back, the switches and the level are one change of the black list:
  // whoever reads its snapshots never sees the rules half added.
  const TGroupeModificationsBlackListe Groupe(FBlackListe);
  if (FBlackListe) FBlackListe->ViderRegles();
  for (const TEntreeParametres& E : Entrees) {
    switch (E.Genre) {
      case TEntreeParametres::Plage:
        if (FBlackListe) FBlackListe->AjouterPlageIP(E.Debut, E.Fin, E.Valeur1);
        break;
      case TEntreeParametres::Tag:
        if (FBlackListe) FBlackListe->DefinirCategorie(E.Valeur1, E.Valeur2);
        break;
      case TEntreeParametres::Gerer:
        FGererParInterdiction = static_cast<uint8_t>(E.Valeur1);
        if (FBlackListe) FBlackListe->Reglages().GererParInterdiction = E.Valeur1 != 0;
        break;
      case TEntreeParametres::Filtrage:
        FFiltrageDesApplications = static_cast<uint8_t>(E.Valeur1);
        if (FBlackListe) FBlackListe->Reglages().FiltrageDesApplications = E.Valeur1 != 0;
        break;
      case TEntreeParametres::Niveau:
        FNiveauSecurite = E.Valeur1;
        AppliquerNiveauLimitation();
        break;
    }
  }
  AppliquerNiveauBlackListage();
  AppliquerNiveauLimitation();
}

std::string TClassParametreSecuriteClientServeur::TexteParametres() const {
  return std::string(EnTeteVersion) + ";NiveauSecurite:" + IntToStr(FNiveauSecurite) + ";" + TexteBooleens();
}

std::string TClassParametreSecuriteClientServeur::TexteBooleens() const {
  return "BOOLEAN:GererParInterdiction:" + IntToStr(FGererParInterdiction) +
         ";BOOLEAN:FiltrageDesApplications:" + IntToStr(FFiltrageDesApplications) + ";";
}

void TClassParametreSecuriteClientServeur::AppliquerNiveauBlackListage() {
  if (!FBlackListe) return;
  const TGroupeModificationsBlackListe Groupe(FBlackListe);
  FBlackListe->Reglages().GererParInterdiction = FGererParInterdiction != 0;
  FBlackListe->Reglages().FiltrageDesApplications = FFiltrageDesApplications != 0;
  FBlackListe->AppliquerNiveau(FNiveauSecurite);
}

void TClassParametreSecuriteClientServeur::AppliquerNiveauLimitation() {
  if (!FLimitation) return;
  int32_t Maximum, Blocage;
  switch (FNiveauSecurite) {
    case 1:
      Maximum = 1000, Blocage = 0;
      break;
    case 2:
      Maximum = 200, Blocage = 5;
      break;
    case 3:
      Maximum = 100, Blocage = 20;
      break;
    case 4:
      Maximum = 50, Blocage = 30;
      break;
    default:
      return;
  }
  FLimitation->SetMaximumParSeconde(Maximum);
  FLimitation->SetTempsDeBlocage(Blocage);
}

std::string TClassParametreSecuriteClientServeur::TexteSaturations() const {
  return FLimitation ? FLimitation->TexteSaturations() : std::string();
}

std::string TClassParametreSecuriteClientServeur::TexteAdressesSurveillees() const {
  return FBlackListe ? FBlackListe->TexteAdressesSurveillees() : std::string();
}

std::string TClassParametreSecuriteClientServeur::TextePostesSurveilles() const {
  return FBlackListe ? FBlackListe->TextePostesSurveilles() : std::string();
}

bool TClassParametreSecuriteClientServeur::JournalActif() const { return FNiveauSecurite >= 2 && FNiveauSecurite <= 4; }

int32_t TClassParametreSecuriteClientServeur::IntervalleJournal() const {
  return FNiveauSecurite == 4 ? 600000 : 1800000;
}

std::string TClassParametreSecuriteClientServeur::CheminJournal(TDateTime Jour) const {
  int Annee, Mois, JourDuMois;
  DecodeDate(Jour, Annee, Mois, JourDuMois);
  return Joindre(Joindre(Joindre(RepertoireDonnees(), FNomDossierJournal), FNomJournal),
                 Format("%.4d-%.2d-%.2d.log", {Annee, Mois, JourDuMois}));
}

bool TClassParametreSecuriteClientServeur::EnregistrerConnexionsClientServeur() {
  const TDateTime Maintenant = HorlogeCourante().Maintenant();
  const std::string Dossier = Joindre(RepertoireDonnees(), FNomDossierJournal);
  if (!CreerDossier(Dossier) || !CreerDossier(Joindre(Dossier, FNomJournal))) return false;
  const std::string Chemin = CheminVersSysteme(CheminJournal(Maintenant));

  // Creating the file exclusively tells, without a race, whether this is the day's first report.
  int Fd = ::open(Chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  const bool Nouveau = Fd >= 0;
  if (!Nouveau) {
    if (errno != EEXIST) return false;
    Fd = ::open(Chemin.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0) return false;
  }

  std::string Texte;
  if (Nouveau) {
    for (const char* Ligne : EnTeteJournal) Texte += std::string(Ligne) + FinDeLigne;
    int Annee, Mois, Jour;
    DecodeDate(Maintenant, Annee, Mois, Jour);
    Texte += "Suivi des connexions du " + Format("%.2d/%.2d/%.4d", {Jour, Mois, Annee}) + "<BR><BR>" + FinDeLigne;
  }
  Texte += "<br><hr align=\"left\" width=\"800px\">" + TimeToStr(Maintenant) + "<br>" + FinDeLigne;
  Texte += (FLimitation ? FLimitation->TableSaturationsHtml() : std::string()) + FinDeLigne;
  Texte += std::string("<table><tr><td width=300px class=body valign=\"top\">Adresses IP connectées") + FinDeLigne;
  Texte += (FBlackListe ? FBlackListe->TableAdressesHtml() : std::string()) + "</td><td class=body valign=\"top\">" +
           FinDeLigne;
  Texte += std::string("Postes connectés identifiés") + FinDeLigne;
  Texte += (FBlackListe ? FBlackListe->TablePostesHtml() : std::string()) + "</td></tr></table>" + FinDeLigne;

  // A report is added whole or not at all: one cut short by a full disk is taken back off the file
  // (and a day's file that could not receive its head goes, so that the next report writes it).
  struct stat Etat = {};
  const bool Taille = ::fstat(Fd, &Etat) == 0;
  bool Ecrit = Taille && EcrireTout(Fd, Texte) && ::fsync(Fd) == 0;
  if (!Ecrit && Taille && !Nouveau) {
    const int Repris = ::ftruncate(Fd, Etat.st_size);
    (void)Repris;  // nothing more can be done: the report stays cut short
  }
  Ecrit = (::close(Fd) == 0) && Ecrit;
  if (!Ecrit && Nouveau) ::unlink(Chemin.c_str());
  return Ecrit;
}

}  // namespace kz
