#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/ALaSortie.h"

namespace kz {
namespace {

TEST(ALaSortie, TheActionRunsHoweverTheScopeEndsUnlessCancelled) {
  std::string Journal;
  {
    const TALaSortie Fin([&] { Journal += "fin;"; });
    Journal += "travail;";
  }
  EXPECT_EQ(Journal, "travail;fin;");

  Journal.clear();
  EXPECT_THROW(
      {
        const TALaSortie Fin([&] { Journal += "fin;"; });
        throw std::runtime_error("échec");
      },
      std::runtime_error);
  EXPECT_EQ(Journal, "fin;");

  // Undo only on failure: cancelled once the work succeeded.
  Journal.clear();
  {
    TALaSortie Defaire([&] { Journal += "défait;"; });
    Journal += "fait;";
    Defaire.Annuler();
  }
  EXPECT_EQ(Journal, "fait;");
}

TEST(ALaSortie, TheActionsFailureReachesTheCallerOnlyWhenNothingElseFailed) {
  // A normal end: what the action raises goes on, as code at the end of the scope would.
  EXPECT_THROW({ const TALaSortie Fin([] { throw std::logic_error("nettoyage"); }); }, std::logic_error);
  // Left by an exception: that first failure goes on, the action's own is dropped.
  try {
    const TALaSortie Fin([] { throw std::logic_error("nettoyage"); });
    throw std::runtime_error("première");
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "première");
  }
}

}  // namespace
}  // namespace kz
