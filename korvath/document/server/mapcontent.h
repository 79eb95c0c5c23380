#pragma once
// Teaches the server (Hostlink) to read a stored map (plain or packed): from its server diagram
// the source and destination business-object types and the maps it calls; for the compiler also
// its declarations, business objects, rules (in execution order, each with its code-position
// number) and the destinations' verb code.

class CDataManager;

void InstallMapContentReader(CDataManager* manager);
