#include "guiapp.h"

wxApp* RunningGuiApp() { return dynamic_cast<wxApp*>(wxAppConsole::GetInstance()); }
