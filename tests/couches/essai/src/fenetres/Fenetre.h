#pragma once
#include <QtWidgets/QWidget>

#include "bas/Bas.h"
