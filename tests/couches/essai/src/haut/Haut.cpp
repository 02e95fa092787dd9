#include "haut/Haut.h"

#include <QWidget>
#include <vector>
