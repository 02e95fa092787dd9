#pragma once
#include "Haut2.h"
#include "bas/Bas.h"
#include "milieu/Milieu.h"
