// A serialised network order received from a peer (CM_ENVOYER_OrdreReseau): read with the request
// format, run with the local behaviour, answered.
//
// Input: the order's bytes as the message carries them.
#include "Fuzz.h"
#include "framework/ServiceVelmora.h"
#include "network/objects/OrdreReseau.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  const TReponseOrdreReseau Reponse = ExecuterOrdreReseauRecu(Donnees, Taille);
  if (!Reponse.AEnvoyer && !(Reponse.NomOrdre.empty() && Reponse.Corps.empty()))
    fuzz::Echec("an answer that is not sent has content");
  TServicesApplication::ExecuterServices(0);
  return 0;
}
