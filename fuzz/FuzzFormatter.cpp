// The binary object stream: LireObjet over bytes from a file or a peer, with every class of the
// framework, the typed containers and the network objects registered as the program registers them.
//
// Input: one option byte, then the stream.
//   bit 0  short reads raise (LeverExceptions), as the file readers set it
// Objects are read one after another until the stream ends or refuses; each object read is written
// back (so that its writer meets whatever reading made of it), then freed.
#include "Fuzz.h"
#include "framework/Formatter.h"
#include "framework/ServiceVelmora.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  if (Taille < 1 || Taille > INT32_MAX) return 0;
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->SetLeverExceptions((Donnees[0] & 1) != 0);
  F->EcrireTampon(Donnees + 1, static_cast<int32_t>(Taille - 1));
  F->SetPosition(0);
  try {
    while (F->OctetsRestants() > 0) {
      TPtr<TObject> Objet(F->LireObjet(nullptr));
      if (!Objet) continue;
      TPtr<TBinaryFormatter> Copie(Create<TBinaryFormatter>());
      Copie->EcrireObjet(Objet.get(), nullptr);
    }
  } catch (const Exception&) {
  }
  // The idle pass frees the temporary objects that reading registered with the collector.
  TServicesApplication::ExecuterServices(0);
  return 0;
}
