// The "CHAINES" resource of a language module: the translation keys and texts the dictionary reads.
//
// Input: the resource's bytes.
#include "Fuzz.h"
#include "localisation/SourcesTraduction.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kz::fuzz::PreparerFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Donnees, size_t Taille) {
  using namespace kz;
  std::size_t Rapports = 0;
  const auto Entrees = AnalyserChaines(std::string(reinterpret_cast<const char*>(Donnees), Taille),
                                       [&](const std::string&) { ++Rapports; });
  if (Rapports > Entrees.size()) fuzz::Echec("more reports than keys");
  return 0;
}
