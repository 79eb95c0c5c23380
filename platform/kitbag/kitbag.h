#pragma once
// Kitbag: the product's utility library as the programs use it.
#include "commandline.h"
#include "descendants.h"
#include "program.h"
#include "registry.h"
#include "stringtable.h"
