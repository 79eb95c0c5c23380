#pragma once
// DuZodido: the product's common UI library as the programs use it.
#include "aboutdlg.h"
#include "checkmessagebox.h"
#include "help.h"
#include "login.h"
#include "loginsettings.h"
#include "messageservice.h"
#include "splash.h"
#include "statuswindow.h"
#include "version.h"
