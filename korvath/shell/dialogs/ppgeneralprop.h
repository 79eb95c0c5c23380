#pragma once
// CPPGeneralProp: the General page of the Map Properties sheet. Shows the open map's name, trace
// level, data validation level, its two flags and its file and local declaration blocks; the two
// Expression Builder buttons insert built code into a block at its selection. CheckLevels refuses
// levels outside 0 to 5 with the range prompt; OnOK writes what differs from the map into it and
// marks the map modified. The page is created in two steps (construct, Create) and is owned by its
// sheet; UI thread only.

#include "propertypageex.h"

class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;

class CPPGeneralProp : public CPropertyPageEx {
public:
    enum {
        IDD = 127,
        IDC_MAP_NAME = 1049,
        IDC_VALIDATION_LEVEL = 1050,
        IDC_TRACE_LEVEL = 1051,
        IDC_FAIL_ON_INVALID = 1052,
        IDC_FILE_DECLARATION = 1053,
        IDC_LOCAL_DECLARATION = 1054,
        IDC_FILE_EXPRESSION = 1055,
        IDC_LOCAL_EXPRESSION = 1056,
        IDC_TRACE_SPIN = 1057,
        IDC_VALIDATION_SPIN = 1058,
        IDC_IMPLICIT_TRANSACTION = 1704,
    };

    CPPGeneralProp() = default;
    // Builds the controls in `parent` and shows the open map's values.
    bool Create(wxWindow* parent);

    // Whether both levels are integers from 0 to 5; otherwise the range prompt is shown, the
    // offending edit gets the focus and the answer is false.
    bool CheckLevels();
    // Writes each value that differs from the open map's into it (the blocks by exact text);
    // marks the map modified when anything changed. The views are not told.
    void OnOK() override;
    // Opens the Expression Builder and puts its code in place of the selection of `edit` (at its
    // start when nothing is selected), the caret after it.
    void InsertExpression(wxTextCtrl* edit);

    int m_nTraceLevel = 0;
    int m_nDataValidationLevel = 0;

protected:
    bool OnQueryApply() override { return CheckLevels(); }

private:
    // Reads an edit as an integer from 0 to 5 into `value`.
    bool ReadLevel(wxTextCtrl* edit, int& value);

    wxTextCtrl* m_traceEdit = nullptr;
    wxTextCtrl* m_validationEdit = nullptr;
    wxSpinButton* m_traceSpin = nullptr;
    wxSpinButton* m_validationSpin = nullptr;
    wxCheckBox* m_implicitTransaction = nullptr;
    wxCheckBox* m_failOnInvalid = nullptr;
    wxTextCtrl* m_fileDeclaration = nullptr;
    wxTextCtrl* m_localDeclaration = nullptr;
};
