#pragma once
// Kitbag: the product's utility library as the programs use it, without windows (settings, string
// tables, command lines, starting other programs, reading users' files, replacing files through a
// temporary file). Its window helpers are in kitbagwindows.h.
#include "commandline.h"
#include "pipedprogram.h"
#include "program.h"
#include "registry.h"
#include "replacefile.h"
#include "stringtable.h"
#include "userfile.h"
#include "workerwait.h"
