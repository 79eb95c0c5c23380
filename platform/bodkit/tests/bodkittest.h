#pragma once
// Specifications shared by Bodkit's tests: a customer with simple attributes, a single child
// address and a container of order lines, each line holding a container of notes.

#include "bodkit.h"

namespace bodkittest {

inline BOAttrType Attr(const wxString& name, const wxString& type, const wxString& cardinality = "1",
                       const wxString& def = wxString(), bool key = false) {
    BOAttrType a;
    a.setAttrib(name, BOAttrType::typeNumFromName(type), type, key, false, false, wxString(), 0,
                wxString(), def, cardinality, wxString());
    return a;
}

inline void Register(const wxString& name, std::vector<BOAttrType> attrs,
                     std::vector<wxString> verbs = {"Create", "Update", "Delete"}) {
    auto spec = std::make_unique<BusObjSpec>();
    spec->setName(name);
    spec->setMyVer(QvVersion(1, 0, 0));
    for (const wxString& v : verbs)
        spec->addVerbsList(charStr(v));
    spec->setAttrList(std::move(attrs));
    BusObjSpecDirectory::getTheBusObjSpecDirectory().insert(std::move(spec));
}

// Registers TCustomer, TAddress, TLine and TNote once.
inline void RegisterCustomer() {
    Register("TNote", {Attr("Text", "String")});
    Register("TLine", {Attr("Item", "String"), Attr("Qty", "Integer", "1", "1"), Attr("Notes", "TNote", "n")});
    Register("TAddress", {Attr("Street", "String"), Attr("City", "String", "1", "Paris")});
    Register("TCustomer", {Attr("CustomerId", "String", "1", wxString(), true), Attr("Name", "String"),
                           Attr("Address", "TAddress"), Attr("Lines", "TLine", "n"),
                           Attr("Comment", "LongText")});
}

}  // namespace bodkittest
