#pragma once
// The controller's command line, read before anything starts.
//
//   controleur [-svc]        serves (with "-svc", "/svc" in any case: as a system service)
//   controleur --help        prints the usage and ends (status 0)
//   controleur --version     prints the product and its version and ends (status 0)
//
// Any other argument is refused: the usage goes to the standard error and the program ends with
// status 2, without serving. Parameters are Windows-1252 text (ParametresLigneCommande).
#include <string>
#include <vector>

namespace kz {

enum TypeActionLigneCommande : uint8_t {
  ALC_Servir,   // start the controller
  ALC_Aide,     // --help, -h
  ALC_Version,  // --version
  ALC_Refus,    // an argument the program does not know
};

struct TLigneCommande {
  TypeActionLigneCommande Action = ALC_Servir;
  // For ALC_Refus, the first argument not understood.
  std::string ArgumentRefuse;
};

// The action the parameters ask for; --help and --version win over what else is given, an unknown
// argument over everything.
TLigneCommande AnalyserLigneCommande(const std::vector<std::string>& Parametres);

// The usage text (UTF-8 lines ending in LF), naming the program as it was called.
std::string TexteUsage(const std::string& NomProgramme);
// "Contrôleur KZ KALZANE 2008 - 0.7.2 (version 6.0.7.2)": the product title and its four parts.
std::string TexteProduit();
// TexteProduit as the line --version prints (UTF-8, ending in LF).
std::string TexteVersion();

// What main does with the command line before anything starts: prints what is asked and answers the
// exit status (ALC_Aide, ALC_Version: 0; ALC_Refus: 2), or answers -1 when the controller must serve.
int TraiterLigneCommande(const std::vector<std::string>& Parametres, const std::string& NomProgramme);

}  // namespace kz
