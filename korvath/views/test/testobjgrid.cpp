/*
 * Shows business objects as a tree of grid rows and draws and edits their values. InsertChildRows
 * makes blank rows under a parent, and RefreshChildRow then gives a row its label, type, texts and
 * data pointer from the parent's object or container. That pointer is the link between levels:
 * GetRowObject and GetRowContainer read it back when the next level is built, and GetValueUtf8
 * uses the parent's object to reach a value. A cell may hold just the start of a long value, so
 * the Value column's renderer and editor ask the object instead. Rows and columns count from 1
 * here but from 0 in wxGrid.
 */
#include "testobjgrid.h"

#include <algorithm>
#include <cstring>

#include <wx/dc.h>
#include <wx/textctrl.h>

#include <bodkit.h>

#include "gridtexteditor.h"
#include "korvathmsgs.h"

namespace {

const wxColour ReadOnlyGrey(231, 231, 231);

// How far a line cut at its cell's edge is searched for its end, so that the next line can be
// shown (a longer line ends what a cell shows), and the most characters of a line measured.
constexpr size_t kLineEndSearch = 1 << 16;

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// The byte position of `text` after at most `chars` characters from `from`, stopping before a
// line break.
size_t AdvanceInLine(const std::string& text, size_t from, size_t chars) {
    // Counts the first bytes of UTF-8 characters; continuation bytes have 10 as their top two bits
    // and are passed over. With "héllo" and `chars` 2 the result is 3: one byte for h, two for é,
    // and the stop comes at the first byte of l.
    size_t at = from;
    for (size_t taken = 0; at < text.size() && !IsLineBreak(text[at]); ++at) {
        // A character's first byte: the next one begins once `chars` have been taken.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && taken++ == chars)
            break;
    }
    return at;
}

// The byte position after at most `chars` characters of `text`, line breaks included.
size_t Advance(const std::string& text, size_t chars) {
    // The same count as AdvanceInLine, but a line break is a character like the others. A shorter
    // text gives its full size.
    size_t at = 0;
    for (size_t taken = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && taken++ == chars)
            break;
    return at;
}

// The characters of `text` from byte `from` to byte `to`.
wxString Decoded(const std::string& text, size_t from, size_t to) {
    // Both ends must lie on character boundaries, as the two functions above return them: FromUTF8
    // gives an empty string for a sequence cut in the middle.
    return wxString::FromUTF8(text.data() + from, to - from);
}

// The lines of `text` that a cell of `size` shows on `dc`: as many as fit its height (at least
// one), each decoded and measured only until it reaches the cell's right edge.
wxArrayString ShownLines(const wxDC& dc, const std::string& text, const wxSize& size) {
    wxArrayString lines;
    const int lineHeight = std::max(1, dc.GetCharHeight());
    // A height of 40 with lines of 15 gives 2 lines; a height of 10 still gives 1.
    const size_t most = static_cast<size_t>(std::max(1, size.y / lineHeight));
    // Enough characters to reach the edge at the average width; twice as many while short of it.
    const size_t first =
        8 + static_cast<size_t>(std::max(0, size.x) / std::max(1, dc.GetCharWidth()));
    size_t pos = 0;
    for (;;) {
        size_t chars = first;
        size_t end = AdvanceInLine(text, pos, chars);
        wxString part = Decoded(text, pos, end);
        while (end < text.size() && !IsLineBreak(text[end]) && chars < kLineEndSearch &&
               dc.GetTextExtent(part).x < size.x) {
            // Each round decodes again from the start of the line. Doubling, say 22, 44, 88, keeps
            // the work in proportion to the part shown, however long the line is.
            chars *= 2;
            end = AdvanceInLine(text, pos, chars);
            part = Decoded(text, pos, end);
        }
        lines.push_back(part);
        if (lines.size() == most)
            break;
        // The next line begins after the break that ends this one.
        const size_t rest = std::min(text.size() - end, kLineEndSearch);
        const char* found = static_cast<const char*>(std::memchr(text.data() + end, '\n', rest));
        const char* cr = static_cast<const char*>(std::memchr(text.data() + end, '\r', rest));
        // The nearer of the two breaks ends the line, and a CR followed by LF counts as one. In
        // "a\r\nb" the CR is at 1 and the LF at 2, so `found` moves to the LF and the next line
        // starts at 3.
        if (cr && (!found || cr < found))
            found = cr + 1 < text.data() + text.size() && cr[1] == '\n' ? cr + 1 : cr;
        if (!found)
            break;
        // May equal the size of the text: a text that ends in a break gets one more, empty line,
        // and the search then finds nothing and ends the loop.
        pos = static_cast<size_t>(found - text.data()) + 1;
    }
    return lines;
}

// The Value column's cells: the value read where its object holds it, the lines that fit the
// cell drawn within it (a long value never runs over the cells beside it).
class CValueRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& cell, int row, int col,
              bool selected) override {
        // Calls the base class past wxGridCellStringRenderer, because the base paints the
        // background alone; the string renderer would also draw the cell's own text.
        wxGridCellRenderer::Draw(grid, attr, dc, cell, row, col, selected);
        SetTextColoursAndFont(grid, attr, dc, selected);
        wxRect rect = cell;
        rect.Inflate(-1);
        if (rect.IsEmpty())
            return;
        int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_CENTRE;
        attr.GetAlignment(&hAlign, &vAlign);
        const auto* owner = dynamic_cast<const CTestObjGrid*>(&grid);
        const std::string* value = owner ? owner->GetValueUtf8(row + 1) : nullptr;
        // Filled only when there is no value in an object, so that a long value is not copied at
        // each paint.
        const std::string text = value ? std::string() : grid.GetCellValue(row, col).utf8_string();
        // ShownLines decodes a line until it reaches the edge or beyond, so the excess has to be
        // clipped.
        wxDCClipper clip(dc, rect);
        grid.DrawTextRectangle(dc, ShownLines(dc, value ? *value : text, rect.GetSize()), rect,
                               hAlign, vAlign);
    }
    wxGridCellRenderer* Clone() const override { return new CValueRenderer; }
};

// The editor of a Value cell: it edits the whole value (the cell's text may hold only its start)
// and answers a change only when the text differs from it.
class CValueEditor : public CGridTextEditor {
public:
    // wxGrid calls BeginEdit, then EndEdit, then ApplyEdit if EndEdit returned true. m_whole
    // carries the text through: first the value at the start, then the changed one.
    void BeginEdit(int row, int col, wxGrid* grid) override {
        const auto* owner = dynamic_cast<const CTestObjGrid*>(grid);
        m_whole = owner ? owner->GetValueText(row + 1) : grid->GetCellValue(row, col);
        DoBeginEdit(m_whole);
    }
    // Returning false tells the grid that nothing changed, so ApplyEdit is not called and the
    // value is left alone.
    bool EndEdit(int, int, const wxGrid*, const wxString&, wxString* newval) override {
        const wxString text = Text()->GetValue();
        if (text == m_whole)
            return false;
        m_whole = text;
        if (newval)
            *newval = text;
        return true;
    }
    void ApplyEdit(int row, int col, wxGrid* grid) override {
        grid->GetTable()->SetValue(row, col, m_whole);
        m_whole.clear();
    }
    // Returns to the whole value BeginEdit stored, not to the text of the cell, which may be cut.
    void Reset() override { DoReset(m_whole); }
    wxGridCellEditor* Clone() const override { return new CValueEditor; }

private:
    wxString m_whole;
};

}  // namespace

// The attribute takes over the renderer and the editor, and the grid takes over the attribute, so
// nothing is deleted here. The column is COL_VALUE - 1 because wxGrid counts from 0.
void CTestObjGrid::SetUpValueColumn() {
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new CValueRenderer);
    attr->SetEditor(new CValueEditor);
    attr->SetOverflow(false);
    SetColAttr(COL_VALUE - 1, attr);
}

// Null means that the row has no simple value in an object: object rows, level-0 rows, and rows
// whose parent has no object, such as those of a type definition. The class data must already hold
// the attribute's index, which RefreshChildRow sets.
const std::string* CTestObjGrid::GetValueUtf8(int row) const {
    if (!Rows().IsRow(row) || GetTypeNum(row) == BOTYPE_OBJECT || GetRowLevel(row) == 0)
        return nullptr;
    const BusinessObject* owner = GetRowObject(GetParentRow(row));
    const BOAttrType* attr = owner ? owner->getAttrDesc(GetClassData(row)) : nullptr;
    if (!attr || attr->isObjectType())
        return nullptr;
    return owner->getAttrValue(GetClassData(row)).getUtf8();
}

// Falls back on the cell's text, which for rows without an object is the sole source.
wxString CTestObjGrid::GetValueText(int row) const {
    if (const std::string* value = GetValueUtf8(row))
        return wxString::FromUTF8(value->data(), value->size());
    return GetCellText(row, COL_VALUE);
}

// Cuts by characters, not bytes, so the cell's text does not end inside a character. A null value
// shows as an empty cell.
void CTestObjGrid::SetValueCell(int row, const std::string* value) {
    SetCell(row, COL_VALUE, value ? Decoded(*value, 0, Advance(*value, kShownChars)) : wxString(),
            !m_bEditable);
}

void CTestObjGrid::BindColumnWidthReset() {
    Bind(WM_RESET_COLUMN_WIDTHS, [this](wxCommandEvent&) { ResetColumnWidths(); });
    // The event is skipped first so that the grid still handles its own double click. XToCol and
    // YToRow expect unscrolled positions; without the conversion a scrolled grid would take a cell
    // for empty space.
    GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        e.Skip();
        const wxPoint at = CalcUnscrolledPosition(e.GetPosition());
        if (XToCol(at.x) == wxNOT_FOUND || YToRow(at.y) == wxNOT_FOUND)
            ResetColumnWidths();
    });
}

// Fractions are cut to whole pixels and the last column loses one more, so fractions adding up to
// 1 stay within the client width. At 400 pixels 0.5 gives 200, and 0.25 as the last gives 99. A
// window without a width yet is left alone.
void CTestObjGrid::ResetColumnWidths(std::initializer_list<double> fractions) {
    const int width = GetGridWindow()->GetClientSize().x;
    if (width <= 0)
        return;
    int col = 0;
    for (double fraction : fractions) {
        const bool last = col + 1 == static_cast<int>(fractions.size());
        SetColSize(col++, static_cast<int>(width * fraction) - (last ? 1 : 0));
    }
}

void CTestObjGrid::SetRowData(int row, void* data) {
    if (SRowState* state = Table().Rows().Edit(row))
        state->data = data;
}

void* CTestObjGrid::GetRowData(int row) const {
    return Rows().Get(row).data;
}

// The row data is an untyped pointer, and IsMultipleCard decides what it points to: a container if
// set, an object otherwise. Casting without this test would read one as the other. An object row
// may also return null, when its attribute holds no object.
BusinessObject* CTestObjGrid::GetRowObject(int row) const {
    if (!Rows().IsRow(row) || GetTypeNum(row) != BOTYPE_OBJECT || IsMultipleCard(row))
        return nullptr;
    return static_cast<BusinessObject*>(GetRowData(row));
}

BusObjContainer* CTestObjGrid::GetRowContainer(int row) const {
    if (!Rows().IsRow(row) || !IsMultipleCard(row))
        return nullptr;
    return static_cast<BusObjContainer*>(GetRowData(row));
}

bool CTestObjGrid::RemoveRootRow(const wxString& name) {
    const int row = FindRowByPath(name);
    if (row < 1 || GetRowLevel(row) != 0)
        return false;
    BeginBatch();
    // The subtree goes first, since the next call removes a single row and would leave the
    // children without a parent.
    CollapseRow(row);
    RemoveNodeRows(row, row);
    // Rows below have moved up, so the parent row numbers they keep must be renewed.
    UpdateParentRows();
    EndBatch();
    return true;
}

void CTestObjGrid::SetCell(int row, int col, const wxString& text, bool readOnly) {
    if (col == COL_VALUE)
        SetCellControl(row, col, 0);
    SetCellText(row, col, text);
    SetCellReadOnlyStyle(row, col, readOnly);
    SetCellInterior(row, col, readOnly ? ReadOnlyGrey : *wxWHITE);
}

void CTestObjGrid::SetVerbCell(int row, const BusinessObject* obj) {
    SetCell(row, COL_VALUE, obj->getVerb().empty() ? wxString("NULL") : obj->getVerb(),
            !m_bEditable);
}

void CTestObjGrid::SetTreeCell(int row, bool expandable) {
    if (IsExpanded(row))
        SetOpenControl(row);
    else if (expandable)
        SetCloseControl(row);
    else
        SetIndentControl(row);
}

// Needs a parent that has already been refreshed, since label, level and object come from it. For
// the path Order.Lines[2].Name the parts are added level by level. True can also mean that the row
// was removed, and its number then belongs to whatever follows; false means that the parent has no
// such attribute.
bool CTestObjGrid::RefreshChildRow(int row) {
    const int parent = GetParentRow(row);
    if (BusObjContainer* container = GetRowContainer(parent)) {
        // Taken from the class data, not from the row's position, because InsertChildRows leaves
        // out empty elements. With elements 0 and 2 present, the second row keeps index 2 and the
        // label ending in [2].
        const int index = GetClassData(row);
        BusinessObject* element = container->getObject(index);
        if (!element) {
            RemoveNodeRows(row, row);
            UpdateParentRows();
            return true;
        }
        SetRowInfo(row, GetRowLabel(parent) + wxString::Format("[%d]", index), element->getName(),
                   parent, GetRowLevel(parent) + 1, false, 0);
        SetRowData(row, element);
        SetClassData(row, index);
        SetTypeNum(row, BOTYPE_OBJECT);
        SetCell(row, COL_NAME, GetCellText(parent, COL_NAME) + wxString::Format(" [%d]", index),
                true);
        SetTreeCell(row, true);
        SetCell(row, COL_TYPE, element->getName(), true);
        SetVerbCell(row, element);
        return true;
    }

    BusinessObject* owner = GetRowObject(parent);
    // Here the position is the index, since InsertChildRows makes one row per attribute in order.
    const int index = GetSiblingIndex(row, parent);
    const BOAttrType* attr = owner ? owner->getAttrDesc(index) : nullptr;
    if (!attr)
        return false;
    const BOAttrValue value = owner->getAttrValue(index);
    const bool multiple = attr->isObjectType() && attr->isMultipleCard();
    void* data = nullptr;
    if (attr->isObjectType())
        data = multiple ? static_cast<void*>(value.getContainer())
                        : static_cast<void*>(value.getObject());
    SetRowInfo(row, GetRowLabel(parent) + "." + attr->getName(), attr->getTypeName(), parent,
               GetRowLevel(parent) + 1, multiple, 0);
    SetRowData(row, data);
    SetClassData(row, index);
    SetTypeNum(row, attr->getTypeNum());
    SetCell(row, COL_NAME, attr->getName(), true);
    // An empty container or a missing object counts as nothing to open, so such a row gets no
    // closed box.
    const bool holds = multiple ? value.getContainer() && value.getContainer()->getObjectCount() > 0
                                : value.getObject() != nullptr;
    SetTreeCell(row, attr->isObjectType() && holds);
    SetCell(row, COL_TYPE,
            multiple ? attr->getTypeName() + " [" + attr->getCardinality() + "]"
                     : attr->getTypeName(),
            true);
    // A simple attribute shows its value, a single child object its verb. Containers and missing
    // objects get an empty cell that stays read-only even in an editable grid.
    if (!attr->isObjectType())
        SetValueCell(row, value.getUtf8());
    else if (!multiple && value.getObject())
        SetVerbCell(row, value.getObject());
    else
        SetCell(row, COL_VALUE, wxString(), true);
    return true;
}

// Makes the rows with parent and level but without label, data or texts, so the caller must run
// RefreshChildRow on them. The count returned is the number of rows added, 0 for a row without
// object or container.
int CTestObjGrid::InsertChildRows(int row) {
    int added = 0;
    if (BusObjContainer* container = GetRowContainer(row)) {
        for (int i = 0; i < container->getObjectCount(); ++i) {
            if (!container->getObject(i))
                continue;
            // `added` grows after use, so under row 5 the first two children become rows 6 and 7,
            // with no gap for an element left out.
            const int child = row + 1 + added++;
            InsertNodeRows(child, 1);
            SetRowInfo(child, wxString(), wxString(), row, GetRowLevel(row) + 1, false, 0);
            SetClassData(child, i);
        }
    } else if (BusinessObject* obj = GetRowObject(row)) {
        added = obj->getAttrCount();
        if (added > 0) {
            InsertNodeRows(row + 1, added);
            for (int i = 0; i < added; ++i)
                SetRowInfo(row + 1 + i, wxString(), wxString(), row, GetRowLevel(row) + 1, false,
                           0);
        }
    }
    return added;
}
