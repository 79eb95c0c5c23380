#include "jdobj.h"

#include "datamanager.h"

int CJDObj::Refresh(int) { return m_manager && m_manager->IsLoggedOn() ? 1 : 0; }
