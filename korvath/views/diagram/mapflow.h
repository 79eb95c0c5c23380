#pragma once
// CMapFlow: the blue arrow the diagram view draws for one source of a transformation rule, from the
// source attribute's row to the rule's destination row. The diagram view (CDiagView) creates, owns
// and deletes the flows and holds the anchors they read; a flow keeps the shape of its last
// drawing for the view's hit test. UI thread only. A flow whose anchors are gone draws nothing and
// says so; the view then deletes it.

#include <wx/string.h>

#include "flowshape.h"

class wxDC;
class CDiagView;

class CMapFlow {
public:
    // Stores the paths and derives the two business-object names (the part before the first ".").
    CMapFlow(const wxString& sourcePath, const wxString& destPath, CDiagView* view);
    virtual ~CMapFlow() = default;

    // Chooses the shape from the two rows' anchors and draws it. False, with nothing drawn and the
    // last shape kept, when either path has no anchor.
    bool Draw(wxDC& dc);
    // The shape from the anchors without drawing; false when either path has no anchor.
    bool Layout();

    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    // The shape of the last drawing; Hidden before the first.
    const CFlowShape& GetShape() const { return m_shape; }

    const wxString& GetSourcePath() const { return m_strSourcePath; }
    const wxString& GetDestPath() const { return m_strDestPath; }
    const wxString& GetSourceBusObj() const { return m_strSourceBusObj; }
    const wxString& GetDestBusObj() const { return m_strDestBusObj; }

private:
    wxString m_strSourcePath;
    wxString m_strDestPath;
    CDiagView* m_pView;
    wxString m_strSourceBusObj;
    wxString m_strDestBusObj;
    bool m_bSelected = false;
    CFlowShape m_shape;
};

// Draws the line from (x1, y1) to (x2, y2) when `line` is true and the arrow head at (x2, y2)
// pointing away from (x1, y1), with the flows' blue pen and brush (thick when selected); the DC's
// pen and brush are put back.
void DrawFlowArrow(wxDC& dc, bool selected, int x1, int y1, int x2, int y2, bool line);
// Draws a loop's arc and its head at the destination point.
void DrawFlowLoop(wxDC& dc, bool selected, const CFlowShape& loop);
