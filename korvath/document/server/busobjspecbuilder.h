#pragma once
// Bodkit specifications built from the server's business-object definitions, and the order of
// server objects by name.

class BusObjSpec;
class CJDBusObjDef;
class CJDObj;

// Registers in Bodkit's directory a specification of the definition (version latest.latest.latest)
// with its verbs and attributes in definition order. A specification of that name and version
// already there is kept. Returns the directory's specification; null for a null definition or one
// whose attributes or verbs cannot be read (nothing is registered then).
BusObjSpec* BuildBusObjSpec(CJDBusObjDef* def);

// Server objects by name, case-blind ("less than"; verb definitions are ordered with it).
bool LessJDObjName(const CJDObj* a, const CJDObj* b);
