#pragma once
// DuZodido: the product's common UI library as the programs use it.
#include "checkmessagebox.h"
#include "messageservice.h"
