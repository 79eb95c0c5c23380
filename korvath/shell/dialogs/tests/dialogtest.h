#pragma once
// The fixture of the dialogs' window tests: the application logged on to the demo repository made
// by the repository tool, ready to open one of its maps as the user does.

#include "korvathdoc.h"
#include "shelltest.h"

class CDialogTest : public CShellTest {
protected:
    void SetUp() override;
    // Opens the server's map through File > Open > From Server and its map picker.
    void OpenMap(const wxString& name);

    CKorvathDoc* doc = nullptr;
};

// A rule's path `path` in an object of type `boType`.
COperationBase::BOAttrPath RulePath(const wxString& path, const wxString& boType);

// A Submap rule from order lines to order lines naming the demo's OrderLineCopy, which fits it.
COperationSubMap OrderLineSubmapRule();
