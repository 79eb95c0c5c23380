#pragma once
// Kitbag's window helpers: what the programs' windows share beyond the windowless Kitbag.
#include "descendants.h"
#include "guiapp.h"
#include "letterimage.h"
#include "menutable.h"
#include "spinedit.h"
#include "kitbag.h"
