#pragma once
// COperationFrame: the code window of one rule, keyed by the rule's destination attribute path.
// It edits the rule's code and comment; saving code that the translator generated asks first
// (string 750) and then marks the code as the user's. Created by the shell for the document;
// UI thread only. A key that names no rule leaves the panes empty and saves nothing.

#include "frmcode.h"

class COperationBase;

class COperationFrame : public CFrmCode {
public:
    COperationFrame(wxWindow* parent, const wxString& destPath);

    Kind GetKind() const override { return OperationFrame; }

protected:
    bool LoadFromModel() override;
    bool SaveCode() override;
    bool SaveComment() override;

private:
    // The rule of the key in the open map, or null.
    COperationBase* FindOperation() const;
};
