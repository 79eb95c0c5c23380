#pragma once
// CBusObjFrame: the verb-code window of one verb-code entry of a destination business object,
// keyed by the business object's instance name or the dotted path of one of its child business
// objects. The code pane edits the entry's code, the comment pane the entry's setting text (the
// text the verb view shows). Saving a key without an entry appends one. Created by the shell for
// the document; UI thread only. A key whose business object is not in the map saves nothing.

#include "frmcode.h"

class CBusObjOut;
struct CVerbCode;

class CBusObjFrame : public CFrmCode {
public:
    CBusObjFrame(wxWindow* parent, const wxString& key);

    Kind GetKind() const override { return BusObjFrame; }

protected:
    bool LoadFromModel() override;
    bool SaveCode() override;
    bool SaveComment() override;

private:
    // Writes `text` into `field` of the key's entry (appended when there is none) when
    // `modified`; true when written.
    bool SaveInto(bool modified, wxString CVerbCode::*field, const wxString& text);
    // The entry of the key, appended (with the key) when `create` is set and there is none; null
    // when the map holds no destination business object for the key, or no entry and not
    // `create`. `found` tells whether the business object is in the map.
    CVerbCode* FindEntry(bool create, bool* found = nullptr) const;
};
