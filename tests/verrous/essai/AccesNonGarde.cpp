// The clang build must refuse this file: a guarded member is written without its lock, and a lock is
// left held (scripts/regles.sh checks that both are reported).
#include "platform/rtl/Verrous.h"

namespace {

class TCompteur {
 public:
  void Ajouter() {
    const kz::TGardeVerrou Garde(FVerrou);
    ++FValeur;
  }
  void AjouterSansVerrou() { ++FValeur; }
  void OublierDeRelacher() { FVerrou.lock(); }

 private:
  kz::TVerrou FVerrou;
  int FValeur KZ_GARDE_PAR(FVerrou) = 0;
};

}  // namespace

int main() {
  TCompteur C;
  C.Ajouter();
  C.AjouterSansVerrou();
  C.OublierDeRelacher();
}
