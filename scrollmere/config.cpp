/*
 * Holds the viewer's preferences as plain integers, strings and bytes and moves them between
 * memory and the profile store. The constructor computes defaults from the display; Load then
 * reads the stored values over them, and Save writes the settings back under the same keys. Column
 * widths take a separate path: Load fills a map, SetColumnWidth updates map and store together,
 * and Save leaves them out. The frame placement passes straight between the caller and its own
 * section, with no member to hold it.
 */
#include "config.h"

#include <algorithm>
#include <cstring>

#include <wx/utils.h>

#include "kitbag.h"

namespace {

const char* const kProfile = "Scrollmere";

// Red goes in the low byte: Rgb(251, 119, 104) gives 0x6877FB. Arguments must lie in 0..255, since
// a larger one would spill into the next channel.
std::uint32_t Rgb(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// Low byte first, whatever the machine's own order. The default height -12 becomes F4 FF FF FF.
void PutInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Inverse of PutInt. It does not check the length; FromBytes has done so before calling.
std::int32_t GetInt(const std::vector<std::uint8_t>& in, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(in[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SLogFont

std::vector<std::uint8_t> SLogFont::ToBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(kSize);
    // Five integers fill bytes 0..19, eight single bytes 20..27 and the face name 28..59.
    // FromBytes reads by these offsets, so the order can't change here alone.
    for (std::int32_t v : {height, width, escapement, orientation, weight})
        PutInt(out, v);
    for (std::uint8_t v : {italic, underline, strikeOut, charSet, outPrecision, clipPrecision,
                           quality, pitchAndFamily})
        out.push_back(v);
    for (char c : faceName)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

bool SLogFont::FromBytes(const std::vector<std::uint8_t>& in) {
    if (in.size() != kSize)
        return false;
    height = GetInt(in, 0);
    width = GetInt(in, 4);
    escapement = GetInt(in, 8);
    orientation = GetInt(in, 12);
    weight = GetInt(in, 16);
    italic = in[20];
    underline = in[21];
    strikeOut = in[22];
    charSet = in[23];
    outPrecision = in[24];
    clipPrecision = in[25];
    quality = in[26];
    pitchAndFamily = in[27];
    std::memcpy(faceName, in.data() + 28, 32);
    // A stored name may fill all 32 characters; giving up the last one ends the string within the
    // array.
    faceName[31] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// CConfig

CConfig::CConfig(const SDisplayLook& look) {
    m_colNames = DefaultColumns();
    m_colCount = static_cast<int>(m_colNames.size());
    m_bk[0] = look.windowColour;
    // A screen that shows only a palette gets strong colours.
    if (look.manyColours) {
        m_bk[1] = Rgb(251, 119, 104);
        m_bk[2] = Rgb(235, 242, 145);
        m_bk[3] = Rgb(86, 158, 239);
        m_bk[4] = Rgb(140, 140, 255);
        m_bk[5] = Rgb(105, 204, 91);
    } else {
        m_bk[1] = Rgb(255, 0, 0);
        m_bk[2] = Rgb(127, 127, 0);
        m_bk[3] = Rgb(0, 255, 255);
        m_bk[4] = Rgb(0, 127, 127);
        m_bk[5] = Rgb(255, 255, 0);
    }
    m_fg.fill(0);
    wxGetEnv("VOSTREL", &m_home);
}

std::vector<wxString> CConfig::DefaultColumns() {
    std::vector<wxString> names;
    // Rows 9 and 10 of the field table have empty headers, so they can't serve as columns.
    for (int i = 0; i <= 8; ++i)
        names.emplace_back(CRecord::FieldInfo(i).header);
    return names;
}

// The suffixes are part of stored key names such as bkErr and fntWrn, so a changed text or order
// would lose or swap saved looks.
const char* CConfig::KindSuffix(int kind) {
    static const char* const kSuffix[KIND_COUNT] = {"Def", "Err", "Wrn", "Trc", "FlTr", "Inf"};
    return kSuffix[Kind(kind)];
}

void CConfig::SetColumnNames(const std::vector<wxString>& names) {
    m_colNames = names;
    m_colCount = static_cast<int>(names.size());
}

void CConfig::Load() {
    CZMUtilWinRegistry reg(kProfile, "Config");
    m_openAction = reg.GetInt("OpenAction", OPEN_ASK);
    m_wrapMsg = reg.GetInt("WrapMsg", 1);
    m_autoHide = reg.GetInt("AutoHide", 0);
    // -1 stands for a count not stored. A stored 0 is different: it gives an empty column list,
    // not the defaults.
    m_colCount = reg.GetInt("ColCount", -1);
    m_colNames.clear();
    if (m_colCount < 0) {
        m_colNames = DefaultColumns();
        m_colCount = static_cast<int>(m_colNames.size());
    } else {
        // A count beyond what any grid could show is a damaged value: keep it within reason.
        if (m_colCount > 1000)
            m_colCount = 1000;
        for (int i = 0; i < m_colCount; ++i)
            m_colNames.push_back(reg.GetString(wxString::Format("Col_%d", i), wxString()));
    }
    // The widths of the columns named, read here from the one parse of the file.
    m_widths.clear();
    // HasKey keeps absent widths out of the map, so that GetColumnWidth can tell them from a
    // stored 0. Clamping turns -5 into 0 and 20000 into 16384.
    for (const wxString& name : m_colNames)
        if (reg.HasKey(name))
            m_widths[name] = std::clamp(reg.GetInt(name, 0), 0, kMaxColumnWidth);
    for (int k = 0; k < KIND_COUNT; ++k) {
        // The fallback is the colour held now, so the display's defaults survive where nothing is
        // stored. The casts keep the bits.
        m_bk[k] = static_cast<std::uint32_t>(reg.GetInt(wxString("bk") + KindSuffix(k), static_cast<int>(m_bk[k])));
        m_fg[k] = static_cast<std::uint32_t>(reg.GetInt(wxString("fg") + KindSuffix(k), static_cast<int>(m_fg[k])));
    }
    for (int k = 0; k < KIND_COUNT; ++k) {
        std::vector<std::uint8_t> bytes;
        // A fresh font for each kind: unlike the colours, a missing or refused font goes back to
        // the default, not to the one held before.
        SLogFont font;
        if (reg.GetBinary(wxString("fnt") + KindSuffix(k), bytes))
            font.FromBytes(bytes);  // a value of another length leaves the default
        m_fonts[k] = font;
    }
    m_home = reg.GetString("home", wxString());
    if (m_home.empty())
        wxGetEnv("VOSTREL", &m_home);
}

void CConfig::Save() const {
    CZMUtilWinRegistry reg(kProfile, "Config");
    reg.SetInt("OpenAction", m_openAction);
    reg.SetInt("WrapMsg", m_wrapMsg);
    reg.SetInt("AutoHide", m_autoHide);
    reg.SetInt("ColCount", m_colCount);
    for (int i = 0; i < m_colCount && i < static_cast<int>(m_colNames.size()); ++i)
        reg.SetString(wxString::Format("Col_%d", i), m_colNames[i]);
    for (int k = 0; k < KIND_COUNT; ++k) {
        reg.SetInt(wxString("bk") + KindSuffix(k), static_cast<int>(m_bk[k]));
        reg.SetInt(wxString("fg") + KindSuffix(k), static_cast<int>(m_fg[k]));
    }
    for (int k = 0; k < KIND_COUNT; ++k)
        reg.SetBinary(wxString("fnt") + KindSuffix(k), m_fonts[k].ToBytes());
    reg.SetString("home", m_home);
}

int CConfig::GetColumnWidth(const wxString& header) const {
    const auto stored = m_widths.find(header);
    return stored != m_widths.end() ? stored->second : CRecord::FieldFromHeader(header).width;
}

void CConfig::SetColumnWidth(const wxString& header, int width) {
    width = std::clamp(width, 0, kMaxColumnWidth);
    m_widths[header] = width;
    CZMUtilWinRegistry reg(kProfile, "Config");
    reg.SetInt(header, width);
}

std::vector<SFieldInfo> CConfig::MakeColumns() const {
    std::vector<SFieldInfo> columns;
    for (const wxString& name : GetColumnNames()) {
        SFieldInfo info = CRecord::FieldFromHeader(name);
        const int width = GetColumnWidth(name);
        // A width of 0 would hide the column, so the table's stays: "Message" with a stored 0 gets
        // 250, with a stored 300 it gets 300.
        if (width != 0)
            info.width = width;
        columns.push_back(info);
    }
    return columns;
}

wxRect CConfig::LoadFramePlacement(const wxRect& work) const {
    CZMUtilWinRegistry reg(kProfile, "Settings");
    wxRect r;
    // Stored positions count from the work area's corner: with work.x at 60 and nothing stored, x
    // becomes 70.
    r.x = reg.GetInt("MF_xPos", 10) + work.x;
    r.y = reg.GetInt("MF_yPos", 25) + work.y;
    r.width = reg.GetInt("MF_wPos", work.width - 20);
    r.height = reg.GetInt("MF_hPos", work.height - 50);
    if (r.x < 0)
        r.x = 0;
    if (r.y < 0)
        r.y = 0;
    if (r.height <= 0)
        r.height = 0;
    return r;
}

void CConfig::SaveFramePlacement(const wxRect& rect, const wxRect& work) const {
    CZMUtilWinRegistry reg(kProfile, "Settings");
    reg.SetInt("MF_xPos", rect.x - work.x);
    reg.SetInt("MF_yPos", rect.y - work.y);
    reg.SetInt("MF_wPos", rect.width);
    reg.SetInt("MF_hPos", rect.height);
}
