/*
 * Draws one map flow between two attribute rows. Draw has Layout look up both anchors in the view
 * by path and choose the shape afresh, so a flow follows its rows without being told that they
 * moved. The shape then goes to DrawFlowArrow or DrawFlowLoop, and the loop in turn uses
 * DrawFlowArrow for its head. Each puts the device context's pen and brush back when done.
 */
#include "mapflow.h"

#include <wx/dc.h>

#include "diagview.h"

namespace {

// The flows' pen and brush of a state: pure blue, width 1, or 3 when selected.
const wxPen& FlowPen(bool selected) {
    static const wxPen thin(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    static const wxPen thick(wxColour(0, 0, 255), 3, wxPENSTYLE_SOLID);
    return selected ? thick : thin;
}
const wxBrush& FlowBrush() {
    static const wxBrush blue(wxColour(0, 0, 255), wxBRUSHSTYLE_SOLID);
    return blue;
}

// Selects the state's pen and brush for its life and puts the previous ones back.
class CFlowPens {
public:
    CFlowPens(wxDC& dc, bool selected) : m_dc(dc), m_pen(dc.GetPen()), m_brush(dc.GetBrush()) {
        dc.SetPen(FlowPen(selected));
        dc.SetBrush(FlowBrush());
    }
    ~CFlowPens() {
        m_dc.SetPen(m_pen);
        m_dc.SetBrush(m_brush);
    }

private:
    wxDC& m_dc;
    // Held by value, because GetPen and GetBrush return references to what the context holds at
    // the moment, which SetPen and SetBrush replace.
    wxPen m_pen;
    wxBrush m_brush;
};

}  // namespace

// The instance name is the path up to its first dot, so "A.B.C" gives "A"; a path without a dot is
// taken whole.
CMapFlow::CMapFlow(const wxString& sourcePath, const wxString& destPath, CDiagView* view)
    : m_strSourcePath(sourcePath),
      m_strDestPath(destPath),
      m_pView(view),
      m_strSourceBusObj(sourcePath.BeforeFirst('.')),
      m_strDestBusObj(destPath.BeforeFirst('.')) {}

bool CMapFlow::Layout() {
    const SFlowAnchor* source = m_pView->FindAnchor(m_strSourcePath);
    const SFlowAnchor* dest = m_pView->FindAnchor(m_strDestPath);
    // Without both anchors m_shape keeps its previous value, so callers must heed the result.
    if (!source || !dest)
        return false;
    m_shape = CFlowShape::Choose(*source, *dest);
    return true;
}

// The result tells whether both anchors exist, not whether anything was painted: a hidden flow
// also returns true.
bool CMapFlow::Draw(wxDC& dc) {
    if (!Layout())
        return false;
    if (m_shape.m_kind == CFlowShape::Straight)
        DrawFlowArrow(dc, m_bSelected, m_shape.m_start.x, m_shape.m_start.y, m_shape.m_end.x,
                      m_shape.m_end.y, true);
    else if (m_shape.m_kind == CFlowShape::Loop)
        DrawFlowLoop(dc, m_bSelected, m_shape);
    return true;
}

void DrawFlowArrow(wxDC& dc, bool selected, int x1, int y1, int x2, int y2, bool line) {
    CFlowPens pens(dc, selected);
    if (line)
        dc.DrawLine(x1, y1, x2, y2);
    // Without the line, (x1, y1) serves just to give the head its direction.
    const auto head = CFlowShape::ArrowHead(x1, y1, x2, y2);
    const wxPoint points[3] = {{head[0].x, head[0].y}, {head[1].x, head[1].y},
                               {head[2].x, head[2].y}};
    dc.DrawPolygon(3, points);
}

void DrawFlowLoop(wxDC& dc, bool selected, const CFlowShape& loop) {
    {
        CFlowPens pens(dc, selected);
        const SFlowArc arc = loop.LoopArc();
        // DrawEllipticArc fills its sector with the current brush, so the blue one set by
        // CFlowPens would paint over the area inside the loop. The head still comes out filled, as
        // DrawFlowArrow selects the blue brush again.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipticArc(arc.rect.left, arc.rect.top, arc.rect.right - arc.rect.left,
                           arc.rect.bottom - arc.rect.top, arc.startDegrees, arc.endDegrees);
    }
    const SFlowPoint tail = loop.LoopHeadTail();
    DrawFlowArrow(dc, selected, tail.x, tail.y, loop.m_end.x, loop.m_end.y, false);
}
