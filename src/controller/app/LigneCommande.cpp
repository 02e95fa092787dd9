/*
 * Decides what the program does with its command line before it starts serving.
 * TraiterLigneCommande has the arguments reduced to one action, prints the text that goes with it
 * and returns an exit code, or -1 when the start should go on. The texts are composed in
 * Windows-1252 and converted to UTF-8 once, just before they are printed.
 */
#include "controller/app/LigneCommande.h"

#include <cstdio>

#include "controller/app/ApplicationKZ.h"
#include "platform/os/ServiceSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

// Reduces the arguments to one action, starting from serving, which is therefore the result for an
// empty list. Help outranks version whatever their order: "--version --help" and "--help
// --version" both give ALC_Aide. An unknown argument outranks both.
TLigneCommande AnalyserLigneCommande(const std::vector<std::string>& Parametres) {
  TLigneCommande Resultat;
  for (const std::string& Parametre : Parametres) {
    if (Parametre == "--help" || Parametre == "-h") {
      if (Resultat.Action == ALC_Servir || Resultat.Action == ALC_Version) Resultat.Action = ALC_Aide;
    } else if (Parametre == "--version") {
      // Takes effect only while nothing else was asked, so a help request seen earlier is kept.
      if (Resultat.Action == ALC_Servir) Resultat.Action = ALC_Version;
    } else if (!CommutateurServicePresent({Parametre})) {
      // Stops at the first unknown argument and keeps it for the message, dropping what was
      // gathered before: "--help foo" is refused because of "foo".
      return {ALC_Refus, Parametre};
    }
  }
  return Resultat;
}

// Returns UTF-8, already converted, so callers must not convert it again. The exit codes it lists
// for the help, the version and an unknown argument have to stay in step with the values
// TraiterLigneCommande returns.
std::string TexteUsage(const std::string& NomProgramme) {
  const std::string& Nom = NomProgramme;
  // The second line opens with seven spaces plus the one before the name, eight in all, the length
  // of "Usage : ", so the two program names line up.
  return Cp1252VersUtf8("Usage : " + Nom + " [-svc]\n" +  //
                        "       " + Nom + " --help | --version\n" +
                        "\n"
                        "Contrôleur de réseau Kalzane : annonce sa présence en UDP et sert les programmes de la suite\n"
                        "en TCP (port 49300 par défaut, réglages de connexion du magasin de paramètres).\n"
                        "\n"
                        "  -svc        fonctionne comme service système (systemd, Type=notify) ; \"/svc\" et toute\n"
                        "              casse conviennent aussi\n"
                        "  -h, --help  affiche cette aide\n"
                        "  --version   affiche le produit et sa version\n"
                        "\n"
                        "Environnement :\n"
                        "  KZ_DONNEES               dossier des données (sinon $STATE_DIRECTORY, sinon\n"
                        "                           $XDG_DATA_HOME/kalzane ou ~/.local/share/kalzane)\n"
                        "  KZ_REGISTRE_MACHINE      dossier du magasin de paramètres de la machine (/var/lib/kalzane)\n"
                        "  KZ_REGISTRE_UTILISATEUR  dossier du magasin de l'utilisateur (~/.config/kalzane)\n"
                        "  KZ_VERROUS               dossier du verrou d'instance unique (/run/lock, sinon /tmp)\n"
                        "\n"
                        "Magasin de paramètres : un fichier registre.kzr par racine, dans le dossier de la machine et\n"
                        "dans celui de l'utilisateur ; réglages de connexion sous la clé\n"
                        "  Software\\Velmora\\Kalzane\\Controleur\\Connexion\n"
                        "(Port UDP Serveur, Port TCP Serveur, Activation UDP, Delai Connexion Silencieuse).\n"
                        "\n"
                        "Signaux : SIGTERM, SIGINT et SIGHUP arrêtent proprement (programmes connectés prévenus,\n"
                        "réglages de connexion enregistrés, ligne \"arrêté\" au journal).\n"
                        "\n"
                        "Codes de sortie :\n"
                        "  0  arrêt propre, ou --help, --version\n"
                        "  1  démarrage impossible, rien n'est servi :\n"
                        "       - port UDP ou TCP indisponible, sans fenêtre (le bureau s'ouvre hors service)\n"
                        "       - autre contrôleur sur la machine (\"Deuxième Contrôleur !\")\n"
                        "       - verrou d'instance unique impossible à prendre\n"
                        "       - dossier des données impossible à créer\n"
                        "       - module de langue ou Config.lng absent, illisible ou invalide\n"
                        "       - magasin de paramètres (registre.kzr) endommagé, illisible ou pas un fichier\n"
                        "         (une racine d'un autre compte que ce compte n'a pas le droit de lire est ignorée)\n"
                        "       - paramètres de sécurité (controleur.txt) illisibles ou pas un fichier\n"
                        "       - annuaire (DudEzuDI2008.Profils) endommagé, inaccessible ou pas un fichier,\n"
                        "         ou annuaire neuf que le disque refuse\n"
                        "     ou service arrêté, sans fenêtre :\n"
                        "       - un autre contrôleur répond sur le réseau local\n"
                        "     ou arrêt qui perd un enregistrement :\n"
                        "       - l'annuaire des utilisateurs\n"
                        "       - un changement des paramètres de sécurité que le disque refuse\n"
                        "       - les réglages de connexion, que le démarrage suivant ne relirait pas\n"
                        "         (les racines du magasin, lues comme il les lit, en donnent d'autres ; une\n"
                        "         racine qui ne les a pas pris est illisible) ; une racine que le compte n'a\n"
                        "         pas le droit d'écrire, ou d'un autre compte qu'il ne peut lire, n'est pas\n"
                        "         une erreur\n"
                        "  2  argument inconnu\n"
                        "\n"
                        "Documentation : man 8 controleur, et le README.md des sources.\n");
}

// Stays in Windows-1252, unlike TexteUsage; TexteVersion does the conversion. Converting here too
// would encode the accented letter twice and garble it.
std::string TexteProduit() {
  TypeVersion Version;
  RemplirIdentiteProduit(Version);
  std::string Titre;
  FormaterTitreProduit(Version, 4, false, Titre, 0, true);
  std::string Parties;
  // Joins the version parts with dots. The separator depends on whether anything has been written
  // yet, so none leads: parts 1, 2 and 3 would give "1.2.3".
  for (int32_t Partie : Version.Parties) Parties.append(Parties.empty() ? "" : ".").append(std::to_string(Partie));
  return "Contrôleur KZ " + Titre + " (version " + Parties + ")";
}

std::string TexteVersion() { return Cp1252VersUtf8(TexteProduit()) + "\n"; }

// Returns -1 to go on with the start, otherwise the code to exit with. What the user asked for
// goes to stdout with 0, and a refusal goes to stderr with 2, so a script reading the output does
// not take an error for an answer.
int TraiterLigneCommande(const std::vector<std::string>& Parametres, const std::string& NomProgramme) {
  const TLigneCommande Ligne = AnalyserLigneCommande(Parametres);
  std::string Texte;
  switch (Ligne.Action) {
    case ALC_Servir:
      // Nothing is printed on this path, and -1 cannot be confused with the exit codes 0, 1 and 2
      // described in the usage text.
      return -1;
    case ALC_Aide:
      Texte = TexteUsage(NomProgramme);
      std::fwrite(Texte.data(), 1, Texte.size(), stdout);
      return 0;
    case ALC_Version:
      Texte = TexteVersion();
      std::fwrite(Texte.data(), 1, Texte.size(), stdout);
      return 0;
    case ALC_Refus:
    default:
      // Only the first line is converted here, since TexteUsage returns text that is already
      // UTF-8. The refused argument is quoted ahead of the full usage.
      Texte = Cp1252VersUtf8(NomProgramme + " : argument inconnu \"" + Ligne.ArgumentRefuse + "\"\n") +
              TexteUsage(NomProgramme);
      std::fwrite(Texte.data(), 1, Texte.size(), stderr);
      return 2;
  }
}

}  // namespace kz
