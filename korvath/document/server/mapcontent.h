#pragma once
// Teaches the server (Hostlink) to read what a stored map uses: its source and destination
// business-object types and the maps it calls, from the map's server diagram (plain or packed).

class CDataManager;

void InstallMapContentReader(CDataManager* manager);
