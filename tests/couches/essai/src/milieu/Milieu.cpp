#include "milieu/Milieu.h"

#include "fenetres/Fenetre.h"
