// The layer's modules: every array class is found by its name, in the order of the modules, and only
// ArrayOfNumero announces itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Modules.h"

namespace kz {

// Checks that the container array classes can be looked up by name and that their modules are
// listed in a fixed order. AjouterModulesContainers fills the list it is handed; one test copies
// the names out of it, compares the whole sequence, then runs the initialisers with a debug
// receiver in place. The other test runs no initialiser itself, so it relies on the classes being
// registered before it starts.
void AjouterModulesContainers(TListeModules& Liste);

namespace essai_conteneurs {

TEST(ModulesContainers, ChaqueClasseEstEnregistree) {
  for (const char* Nom :
       {"TArrayOfClasses",        "TArrayOfInteger",      "TPagedArrayOfInteger",    "TFixedArrayOfInteger",
        "TArrayOfBooleen",        "TPagedArrayOfBooleen", "TFixedArrayOfBooleen",    "TArrayOfInt64",
        "TPagedArrayOfInt64",     "TFixedArrayOfInt64",   "TArrayOfTDateTime",       "TPagedArrayOfTDateTime",
        "TFixedArrayOfTDateTime", "TArrayOfDouble",       "TPagedArrayOfDouble",     "TFixedArrayOfDouble",
        "TArrayOfReal",           "TPagedArrayOfReal",    "TFixedArrayOfReal",       "TArrayOfSingle",
        "TPagedArrayOfSingle",    "TFixedArrayOfSingle",  "TArrayOfString",          "TPagedArrayOfString",
        "TFixedArrayOfString",    "TArrayOfWideString",   "TPagedArrayOfWideString", "TFixedArrayOfWideString",
        "TArrayOfNumero",         "TArrayOfDuree",        "TPagedArrayOfDuree",      "TFixedArrayOfDuree"}) {
    // The assertion on the result has to stop the test, because the next check dereferences the
    // pointer.
    const TClass* Classe = TGestionnaireNomsDeClasse::TrouverClasse(Nom);
    ASSERT_NE(Classe, nullptr) << Nom;
    EXPECT_EQ(Classe->ClassName(), Nom);
  }
  // Neither the associations nor the template classes are registered.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TAssociationStringObject"), nullptr);
  // Paged arrays write this name for their pages, yet it cannot be looked up here.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("_ARRAY_CLASS_"), nullptr);
}

TEST(ModulesContainers, OrdreEtAnnonces) {
  TListeModules Liste;
  AjouterModulesContainers(Liste);
  std::vector<std::string> Noms;
  for (const auto& M : Liste) Noms.push_back(M.Nom);
  EXPECT_EQ(Noms, (std::vector<std::string>{"ArrayOfClasses", "ArrayOfInteger", "ArrayOfBooleen", "ArrayOfInt64",
                                            "ArrayOfTDateTime", "ArrayOfDouble", "ArrayOfReal", "ArrayOfSingle",
                                            "ArrayOfString", "ArrayOfWideString", "ArrayOfNumero", "ArrayOfDuree"}));
  // Registering again changes nothing; only ArrayOfNumero speaks to the debug hook.
  std::vector<std::string> Messages;
  {
    // Messages is declared outside this block so that it outlives the receiver, which captures it
    // by reference.
    const TInstallation<DefinirRecepteurMessageDebug> Recepteur(
        [&](const std::string& Texte) { Messages.push_back(Texte); });
    // A module may have no initialiser, hence the test before the call.
    for (const auto& M : Liste)
      if (M.Initialisation) M.Initialisation();
  }
  EXPECT_EQ(Messages, (std::vector<std::string>{"Initialisation du module ArrayOfNumero."}));
}

}  // namespace essai_conteneurs
}  // namespace kz
