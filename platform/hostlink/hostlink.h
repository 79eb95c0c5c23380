#pragma once
// Hostlink: the programs' connection to the server (an embedded repository) as they use it.
#include "datamanager.h"
#include "jdbusobjdef.h"
#include "jdexception.h"
#include "jdmap.h"
#include "jdmapclass.h"
#include "jdmapcompiler.h"
#include "jdobj.h"
#include "jdserver.h"
#include "notices.h"
#include "jdtranslator.h"
