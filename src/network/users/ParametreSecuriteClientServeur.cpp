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
#include "platform/os/Repertoires.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClassParametreSecuriteClientServeur)

namespace {

// The settings line is a few hundred bytes; anything far beyond is not a settings file.
constexpr std::size_t TailleMaxLigne = 1 << 20;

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

// One accepted entry of a settings text, applied once the whole text has been accepted.
struct TEntreeParametres {
  enum TGenre { Plage, Tag, Gerer, Filtrage, Niveau } Genre;
  std::string Debut, Fin;
  int32_t Valeur1 = 0, Valeur2 = 0;
};

// False when the text must be refused.
bool AnalyserTexte(const std::string& Texte, std::vector<TEntreeParametres>& Entrees) {
  if (Texte.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return false;
  std::string Reste = Texte, Entree;
  TMethodesConversionChaine::ExtraireJeton(Reste, ";", Entree);
  if (Entree != TClassParametreSecuriteClientServeur::EnTeteVersion) return false;
  for (;;) {
    TMethodesConversionChaine::ExtraireJeton(Reste, ";", Entree);
    if (Entree.empty()) return true;
    std::string MotCle;
    TMethodesConversionChaine::ExtraireJeton(Entree, ":", MotCle);
    if (MotCle == "IP") {
      std::string Debut, Fin, Nom1, Nom2;
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Debut);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Fin);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom1);
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom2);
      const int32_t Categorie = NiveauSecuriteParNom(Nom1);
      if (Categorie == 0) return false;
      if (Debut.empty() && Fin.empty()) {
        const int32_t Valeur = NiveauSecuriteParNom(Nom2);
        if (Valeur == 0) return false;
        Entrees.push_back({TEntreeParametres::Tag, {}, {}, Categorie, Valeur});
      } else {
        if (!AdresseDepuisTexte(Debut) || !AdresseDepuisTexte(Fin)) return false;
        Entrees.push_back({TEntreeParametres::Plage, Debut, Fin, Categorie, 0});
      }
    } else if (MotCle == "BOOLEAN") {
      std::string Nom, Valeur;
      TMethodesConversionChaine::ExtraireJeton(Entree, ":", Nom);
      Valeur = Entree;
      TEntreeParametres::TGenre Genre;
      if (Nom == "GererParInterdiction")
        Genre = TEntreeParametres::Gerer;
      else if (Nom == "FiltrageDesApplications")
        Genre = TEntreeParametres::Filtrage;
      else
        continue;
      int32_t Nombre = 0;
      if (!TryStrToInt(Valeur, Nombre)) return false;
      Entrees.push_back({Genre, {}, {}, Nombre != 0 ? 1 : 0, 0});
    } else if (MotCle == "NiveauSecurite") {
      int32_t Nombre = 0;
      if (!TryStrToInt(Entree, Nombre)) return false;
      Entrees.push_back({TEntreeParametres::Niveau, {}, {}, Nombre, 0});
    }
  }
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

enum class TLecture { Lue, Absent, Echec };

// The first line of a file, without its end of line.
TLecture LirePremiereLigne(const std::string& Chemin, std::string& Ligne) {
  const int Fd = ::open(CheminVersSysteme(Chemin).c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return errno == ENOENT ? TLecture::Absent : TLecture::Echec;
  struct stat Etat;
  if (::fstat(Fd, &Etat) != 0 || !S_ISREG(Etat.st_mode)) {
    ::close(Fd);
    return TLecture::Echec;
  }
  std::string Texte;
  char Tampon[4096];
  TLecture Resultat = TLecture::Lue;
  for (;;) {
    const ssize_t Lus = ::read(Fd, Tampon, sizeof Tampon);
    if (Lus < 0) {
      if (errno == EINTR) continue;
      Resultat = TLecture::Echec;
      break;
    }
    if (Lus == 0) break;
    Texte.append(Tampon, static_cast<std::size_t>(Lus));
    if (Texte.find_first_of("\r\n") != std::string::npos) break;
    if (Texte.size() > TailleMaxLigne) {
      Resultat = TLecture::Echec;
      break;
    }
  }
  ::close(Fd);
  if (Resultat != TLecture::Lue) return Resultat;
  Ligne = Texte.substr(0, Texte.find_first_of("\r\n"));
  return TLecture::Lue;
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

bool TClassParametreSecuriteClientServeur::Charger() {
  std::string Ligne;
  switch (LirePremiereLigne(FichierDonnees(FNomFichier), Ligne)) {
    case TLecture::Absent:
      return Appliquer(FParametres) != RPS_Refuse;
    case TLecture::Echec:
      return false;
    case TLecture::Lue:
      break;
  }
  return Appliquer(Ligne) != RPS_Refuse;
}

TypeResultatParametresSecurite TClassParametreSecuriteClientServeur::Appliquer(const std::string& Texte) {
  std::vector<TEntreeParametres> Entrees;
  if (!AnalyserTexte(Texte, Entrees)) return RPS_Refuse;

  FParametres = Texte;
  const bool Ecrit =
      EcrireFichierAtomique(CheminVersSysteme(FichierDonnees(FNomFichier)), FParametres + FinDeLigne, 0644);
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
  return Ecrit ? RPS_Applique : RPS_NonEnregistre;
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
