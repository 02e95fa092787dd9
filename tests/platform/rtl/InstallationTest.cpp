#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/rtl/Installation.h"

namespace kz {
namespace {

// A seam of the tests' own: a value and a handler, each with its setter answering what it replaces.
int GValeur = 0;
int DefinirValeur(int Valeur) { return std::exchange(GValeur, Valeur); }

std::function<std::string()> GGestionnaire;
std::function<std::string()> DefinirGestionnaire(std::function<std::string()> Gestionnaire) {
  return std::exchange(GGestionnaire, std::move(Gestionnaire));
}
// A setter that wraps what it is given into the richer handler, as the message log's receivers do.
std::function<std::string()> DefinirTexte(std::string Texte) {
  return DefinirGestionnaire([Texte] { return "texte " + Texte; });
}

TEST(Installation, NestedInstallationsPutBackWhatEachFound) {
  GValeur = 1;
  {
    const TInstallation<DefinirValeur> Externe(2);
    EXPECT_EQ(GValeur, 2);
    EXPECT_EQ(Externe.Precedent(), 1);
    {
      const TInstallation<DefinirValeur> Interne(3);
      EXPECT_EQ(GValeur, 3);
    }
    // Not a blank: the outer installation is still there.
    EXPECT_EQ(GValeur, 2);
  }
  EXPECT_EQ(GValeur, 1);
}

TEST(Installation, AnExceptionLeavesNothingInstalled) {
  GValeur = 7;
  try {
    const TInstallation<DefinirValeur> Installation(8);
    throw std::runtime_error("échec");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GValeur, 7);
}

TEST(Installation, AWrappingSetterIsUndoneByTheSetterOfWhatItReplaced) {
  DefinirGestionnaire([] { return std::string("premier"); });
  {
    const TInstallation<DefinirTexte, DefinirGestionnaire> Installation("a");
    EXPECT_EQ(GGestionnaire(), "texte a");
    EXPECT_EQ(Installation.Precedent()(), "premier");
  }
  EXPECT_EQ(GGestionnaire(), "premier");
  DefinirGestionnaire(nullptr);
}

}  // namespace
}  // namespace kz
