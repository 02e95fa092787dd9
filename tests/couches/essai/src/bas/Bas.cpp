#include "bas/Bas.h"

// The deliberately wrong include: the lowest layer reaches for the highest.
#include "haut/Haut.h"
