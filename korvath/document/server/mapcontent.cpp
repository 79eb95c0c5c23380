/*
 * Registers with the data manager a callback that turns stored map text into a CJDMapContent. The
 * text is unpacked if need be and parsed into a DOM, from which the server diagram and ReadCode
 * each supply their share. The first step that fails ends the callback with false.
 */
#include "mapcontent.h"

#include <hostlink.h>

#include "mapdom.h"
#include "mappacking.h"

namespace {

// The compiler's part of the content: what the map document holds besides its server diagram.
bool ReadCode(const CZMMapDOM& dom, CJDMapContent& content) {
    // All three parts are read before content is touched, so a failed read leaves it as it was.
    CMapProperties props;
    CBusObjs objs;
    COperations rules;
    if (!dom.GetMapProperties(props) || !dom.GetGUIBusObjs(objs) || !dom.GetGUIOperations(rules))
        return false;
    content.m_strFileDeclaration = props.m_strFileDeclaration;
    content.m_strLocalDeclaration = props.m_strLocalDeclaration;
    content.m_nDataValidationLevel = props.m_nDataValidationLevel;
    content.m_bFailOnInvalidData = props.m_bFailOnInvalidData;
    for (const auto& obj : objs) {
        // Source is the starting kind: an object that is neither a CBusObjTmp nor a CBusObjOut
        // stays one.
        CJDMapBusObj o{obj->m_strVarName, obj->m_strBOType, JDMAPBO_SOURCE, obj->m_nIndex};
        if (dynamic_cast<const CBusObjTmp*>(obj.get()))
            o.m_nKind = JDMAPBO_TEMPORARY;
        if (const auto* out = dynamic_cast<const CBusObjOut*>(obj.get())) {
            o.m_nKind = JDMAPBO_DESTINATION;
            for (const CVerbCode& v : out->m_verbCodes)
                content.m_verbCodes.push_back({v.m_nCodeNumber, v.m_strKeyPath, v.m_strCode, {}});
        }
        // Entries are appended, so whatever content held before stays in front of them.
        content.m_busObjs.push_back(std::move(o));
    }
    // Must precede the loop, which hands the rules on in the order it finds them.
    rules.SortByExecOrder();
    for (const auto& rule : rules) {
        CJDMapCode code{rule->m_nCodeNumber, rule->m_dest.m_strPath, rule->m_strCode, {}};
        if (const auto* submap = dynamic_cast<const COperationSubMap*>(rule.get()))
            code.m_strSubmap = submap->m_strSubMapName;
        content.m_rules.push_back(std::move(code));
    }
    return true;
}

}  // namespace

void InstallMapContentReader(CDataManager* manager) {
    manager->SetMapContentReader([](const wxString& text, bool packed, CJDMapContent& content) {
        wxString plain, why;
        if (packed && !UnpackMapText(text, plain, why))
            return false;
        CZMMapDOM dom;
        CZMServerDiagram diagram;
        if (!dom.SetDOMDocumentFromString(packed ? plain : text, false) ||
            !dom.GetServerDiagram(diagram) || !ReadCode(dom, content))
            return false;
        content.m_sourceTypes = diagram.m_sourceTypes;
        content.m_destinationTypes = diagram.m_destinationTypes;
        content.m_submaps = diagram.m_submaps;
        return true;
    });
}
