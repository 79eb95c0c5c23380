#pragma once
// A map for the diagram's window tests, built in the document as the test writes it: business
// objects at their diagram rectangles and Move rules with generated code.

#include <initializer_list>
#include <memory>

#include "busobjs.h"
#include "korvathdoc.h"
#include "operations.h"

// Adds a business object of kind `Kind` (CBusObjIn, CBusObjOut, CBusObjTmp) to the document's map.
template <class Kind>
void AddMapBusObj(CKorvathDoc& doc, const char* type, const char* name, CBusObjRect rect) {
    auto obj = std::make_unique<Kind>();
    obj->m_strBOType = type;
    obj->m_strVarName = name;
    obj->m_rect = rect;
    doc.Indexes().RegisterBusObj(obj.get());
    doc.m_busObjs.Add(std::move(obj));
}

// Adds a Move rule from the sources to `dest` whose generated code is `code`.
inline void AddMapRule(CKorvathDoc& doc, const wxString& dest,
                       std::initializer_list<const char*> sources, const wxString& code) {
    auto rule = std::make_unique<COperationCopy>();
    rule->m_dest.m_strPath = dest;
    for (const char* source : sources) {
        COperationBase::BOAttrPath path;
        path.m_strPath = source;
        rule->m_sources.push_back(path);
    }
    rule->m_bGenerated = true;
    rule->m_strCode = code;
    doc.AddOperation(std::move(rule));
}
