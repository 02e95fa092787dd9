#pragma once
// For the platform's own implementations only (it names a Qt class): the event loop over an
// application object that another platform library makes. The GUI layer passes a factory making
// QApplication, which the network library cannot name since it links Qt Core alone.
#include <functional>
#include <memory>

#include "platform/net/BoucleEvenements.h"

class QCoreApplication;

namespace kz {

// Makes the Qt application object from the process arguments (which must outlive it).
using TFabriqueApplicationQt = std::function<std::unique_ptr<QCoreApplication>(int& Argc, char** Argv)>;

// As CreerBoucleEvenementsSysteme, but the application object, when none exists yet, comes from
// Fabrique. The loop owns it and destroys it with itself.
std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSurApplication(const TFabriqueApplicationQt& Fabrique);

}  // namespace kz
