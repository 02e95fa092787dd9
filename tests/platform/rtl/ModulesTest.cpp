/*
 * Fixes the order in which modules start and stop, through closures that append to a shared trace,
 * and the class names and inheritance of the exceptions.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

TEST(Modules, InitialisationsInOrderFinalisationsInReverse) {
  std::string Trace;
  TListeModules Liste{
      {"A", [&] { Trace += "+A"; }, [&] { Trace += "-A"; }},
      {"B", [&] { Trace += "+B"; }, nullptr},
      {"C", [&] { Trace += "+C"; }, [&] { Trace += "-C"; }},
  };
  InitialiserModules(Liste);
  FinaliserModules(Liste);
  // A second call must add nothing to the trace.
  FinaliserModules(Liste);
  EXPECT_EQ(Trace, "+A+B+C-C-A");
}

// B throws before it is initialised, so its own finalisation is skipped, C is not started, and A
// is undone before the exception reaches the caller.
TEST(Modules, FailedInitialisationFinalisesOnlyTheModulesBefore) {
  std::string Trace;
  TListeModules Liste{
      {"A", [&] { Trace += "+A"; }, [&] { Trace += "-A"; }},
      {"B", [&] { throw EInvalidOperation("B"); }, [&] { Trace += "-B"; }},
      {"C", [&] { Trace += "+C"; }, [&] { Trace += "-C"; }},
  };
  EXPECT_THROW(InitialiserModules(Liste), EInvalidOperation);
  EXPECT_EQ(Trace, "+A-A");
}

TEST(Exceptions, CarryTheirDelphiClassName) {
  try {
    throw EReadError("Erreur de lecture du flux");
  } catch (const Exception& E) {
    EXPECT_STREQ(E.ClassName(), "EReadError");
    EXPECT_EQ(E.Message(), "Erreur de lecture du flux");
  }
  EReadError E("x");
  EXPECT_NE(dynamic_cast<EStreamError*>(&E), nullptr);
}

}  // namespace
}  // namespace kz
