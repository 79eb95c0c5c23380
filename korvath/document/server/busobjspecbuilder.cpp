/*
 * Converts a server business-object definition into a Bodkit specification and registers it, and
 * supplies a case-blind name order. The specification is filled completely before the directory is
 * searched by name and version, and is handed over only when none is there.
 */
#include "busobjspecbuilder.h"

#include <memory>
#include <vector>

#include <bodkit.h>
#include <hostlink.h>

BusObjSpec* BuildBusObjSpec(CJDBusObjDef* def) {
    if (!def)
        return nullptr;
    const CBODefVerbArray* verbs = def->GetVerbs(0);
    const CBODefAttrArray* attrs = def->GetAttrs(0);
    if (!verbs || !attrs)
        return nullptr;

    auto spec = std::make_unique<BusObjSpec>();
    const int latest = QvVersion::getLATEST();
    const QvVersion version(latest, latest, latest);
    spec->setName(def->name());
    spec->setMyVer(version);
    for (const CBODefVerb* verb : *verbs)
        spec->addVerbsList(charStr(verb->name()));
    spec->setAppText(wxString());

    std::vector<BOAttrType> list;
    list.reserve(attrs->size());
    for (const CBODefAttr* attr : *attrs) {
        BOAttrType type;
        long maxLength = 0;
        // ToLong fails on text with trailing characters, such as "255 chars"; wxAtoi then keeps
        // the leading digits, 255, or gives 0 when there are none.
        if (!attr->m_strMaxLength.ToLong(&maxLength))
            maxLength = wxAtoi(attr->m_strMaxLength);
        type.setAttrib(attr->name(), BOAttrType::typeNumFromName(attr->GetTypeName()),
                       attr->GetTypeName(), attr->m_bIsKey != 0, attr->m_bIsForeignKey != 0,
                       attr->m_bIsRequired != 0, attr->GetRelationType(),
                       static_cast<int>(maxLength), attr->m_strAppText, attr->m_strDefaultValue,
                       attr->GetCardinality(), attr->m_strComment);
        list.push_back(type);
    }
    // Counted before the move below, which leaves the list's contents unspecified.
    const int count = static_cast<int>(list.size());
    spec->setAttrList(std::move(list));
    spec->setAttrCount(count);

    BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
    // The new specification is destroyed on this return, even if its attributes differ from the
    // registered one's.
    if (BusObjSpec* existing = directory.find(spec->getName(), version))
        return existing;
    return directory.insert(std::move(spec));
}

bool LessJDObjName(const CJDObj* a, const CJDObj* b) {
    return a->name().CmpNoCase(b->name()) < 0;
}
