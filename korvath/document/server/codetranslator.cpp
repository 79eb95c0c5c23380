// The code of the standard rules: the session hands a rule's ends to the server's code
// translator and takes back its Java.
#include <typeinfo>

#include <hostlink.h>

#include "hbxserver.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

const char* const kIncompatibleText =
    "Cannot perform conversion between incompatible source and destination data types.";
const char* const kLossText =
    "Whenever data is converted from one type to another, there is a risk of data loss. For "
    "example, a string value might or might not convert properly to an integer. Do you want to "
    "continue?";

// The attribute's path inside its business object: the path without its instance name
// ("Inst.Items[0].Price" gives "Items[0].Price"; a bare instance name gives "").
wxString PathInsideObject(const wxString& path) {
    return path.Contains(".") ? path.AfterFirst('.') : wxString();
}

}  // namespace

// Builds a fresh translator object for each request, so ends and reasons gathered for an earlier
// rule cannot mix with this one. The matching Translate method appends the rule's ends, asks the
// server's translator for the code and leaves its reason in translator.m_strError, which reaches
// the session only on failure.
bool CZMHBXServer::GenerateRuleCode(const COperationBase& rule, wxString& code, bool quiet,
                                    const wxString& sourceType, const wxString& destType) {
    code.clear();
    CCodeTranslator translator(m_pServer);
    if (!translator.FetchTranslator(true))
        return Fail(NotReadyText);
    bool ok = false;
    // The exact class decides: a class derived from one of these five falls to the last branch.
    // The exact match is also what makes the static casts below valid.
    const std::type_info& kind = typeid(rule);
    if (kind == typeid(COperationCopy))
        ok = translator.TranslateCopy(rule, quiet, code);
    else if (kind == typeid(COperationJoin))
        ok = translator.TranslateJoin(static_cast<const COperationJoin&>(rule), quiet, code);
    else if (kind == typeid(COperationSplit))
        ok = translator.TranslateSplit(static_cast<const COperationSplit&>(rule), quiet, code);
    else if (kind == typeid(COperationSubMap))
        ok = translator.TranslateSubMap(static_cast<const COperationSubMap&>(rule), sourceType,
                                        destType, code);
    else if (kind == typeid(COperationSetValue))
        ok = translator.TranslateSetValue(static_cast<const COperationSetValue&>(rule), code);
    else
        translator.m_strError = "Only Move, Join, Split, Submap and Set Value rules have "
                                "generated code.";
    // Whatever a failed call left in code is dropped, so callers do not get partial text.
    if (!ok) {
        code.clear();
        return Fail(translator.m_strError);
    }
    m_strError.clear();
    return true;
}

// Keeps the first reason and ignores later ones, unlike the session's own Fail, which overwrites.
// A second request on the same object would therefore still report the old reason.
bool CZMHBXServer::CCodeTranslator::Fail(const wxString& why) {
    if (m_strError.empty())
        m_strError = why;
    return false;
}

bool CZMHBXServer::CCodeTranslator::Ready() {
    return m_pTranslator != nullptr || Fail(NotReadyText);
}

bool CZMHBXServer::CCodeTranslator::FetchTranslator(bool force) {
    if (!m_pServer) {
        if (force)
            AppMessageBoxText(MainWindow(), NotReadyText, wxOK);
        return Fail(NotReadyText);
    }
    m_pTranslator = m_pServer->IGetTranslator();
    return m_pTranslator != nullptr || Fail("The server has no code translator.");
}

bool CZMHBXServer::CCodeTranslator::AddAttribute(bool isSource, const wxString& varName,
                                                 const wxString& typeName,
                                                 const wxString& attrName,
                                                 const wxString& attrType, const wxString& first,
                                                 const wxString& second, int level) {
    // TranslateSetValue passes a constant, and AddPathAttribute a temporary object, with an empty
    // type name, so only an end that has a type name is checked here.
    if (!typeName.empty() && (attrName.empty() || attrType.empty()))
        return Fail("An end of the rule has no attribute or no attribute type.");
    // With level -1, first ", " and second ")" give three delimiters: "," and " " at level 1, then
    // ")" at level 2. With level 3 all three would carry 3.
    CJDDelimiterList delimiters;
    for (wxUniChar ch : first)
        delimiters.emplace_back(wxString(ch), level == -1 ? 1 : level);
    for (wxUniChar ch : second)
        delimiters.emplace_back(wxString(ch), level == -1 ? 2 : level);
    // An end without delimiter characters still gets one entry, because the level itself can carry
    // information: TranslateSplit passes the substring index this way, so index 2 gives one empty
    // delimiter at level 2.
    if (first.empty() && second.empty())
        delimiters.emplace_back(wxString(), level == -1 ? 1 : level);
    CJDBusObjAttr attr;
    attr.SetBOName(varName);
    attr.SetBODefName(typeName);
    attr.SetBODefVer(MapVersion);
    attr.SetAttrName(attrName);
    attr.SetType(attrType);
    attr.SetDelimiters(std::move(delimiters));
    (isSource ? m_sources : m_dests).push_back(std::move(attr));
    return true;
}

bool CZMHBXServer::CCodeTranslator::AddPathAttribute(bool isSource,
                                                     const COperationBase::BOAttrPath& path,
                                                     const wxString& first,
                                                     const wxString& second, int level) {
    // Checked here as well because AddAttribute skips its own check when a temporary object leaves
    // the type name empty.
    if (path.m_strPath.empty() || path.m_strAttrType.empty())
        return Fail("An end of the rule has no attribute path or no attribute type.");
    // A temporary object is told by its empty type name; its instance name keeps the temporary
    // objects of a map apart.
    return AddAttribute(isSource, path.GetBOVarName(),
                        path.m_bTmpAttr ? wxString() : path.GetBOTypeName(),
                        PathInsideObject(path.m_strPath), path.m_strAttrType, first, second,
                        level);
}

bool CZMHBXServer::CCodeTranslator::AddSubmapAttribute(bool isSource,
                                                       const COperationBase::BOAttrPath& path,
                                                       const wxString& boType) {
    // A whole business object (a bare instance name) is of its own type.
    wxString attrType = path.m_strAttrType;
    if (attrType.empty() && !path.m_strPath.Contains("."))
        attrType = boType;
    if (path.m_strPath.empty() || attrType.empty())
        return Fail("An end of the rule has no attribute path or no attribute type.");
    // The caller's type becomes the attribute type here; attrType only served the completeness
    // check above. A temporary path "Tmp" with boType "Order" gives an empty attribute name and
    // the type "Order".
    if (path.m_bTmpAttr)
        return AddAttribute(isSource, path.GetBOVarName(), wxString(),
                            PathInsideObject(path.m_strPath), boType, wxString(), wxString(), -1);
    // The object type comes from the caller, not from path.GetBOTypeName() as in AddPathAttribute.
    return AddAttribute(isSource, path.GetBOVarName(), boType, PathInsideObject(path.m_strPath),
                        attrType, wxString(), wxString(), -1);
}

// Needs the translator fetched and both lists filled first. It compares pairs, so two sources and
// one destination give two checks, and the worst answer decides.
bool CZMHBXServer::CCodeTranslator::CheckConversion(bool quiet) {
    if (!m_pTranslator)
        return Fail(NotReadyText);
    bool incompatible = false, loss = false;
    for (const CJDBusObjAttr& source : m_sources) {
        for (const CJDBusObjAttr& dest : m_dests) {
            int level = m_pTranslator->ConversionLevel(source.GetType(), dest.GetType());
            if (level == JDCONV_INCOMPATIBLE) {
                incompatible = true;
                // Leaves only the destination loop. The next sources are still compared, but that
                // cannot change the outcome, since incompatible is tested before loss.
                break;
            }
            if (level == JDCONV_POSSIBLE_LOSS)
                loss = true;
        }
    }
    // Quiet requests are not asked about a possible loss, but an incompatible conversion fails
    // them too: its code could not work.
    if (incompatible) {
        if (!quiet)
            AppMessageBoxText(MainWindow(), kIncompatibleText, wxOK | wxICON_EXCLAMATION);
        return Fail(kIncompatibleText);
    }
    if (quiet)
        return true;
    // The question is asked once, however many pairs may lose data, and any answer but wxYES
    // counts as a refusal.
    if (loss && AppMessageBoxText(MainWindow(), kLossText, wxYES_NO | wxICON_QUESTION) != wxYES)
        return Fail("The conversion between the attribute types was refused.");
    return true;
}

bool CZMHBXServer::CCodeTranslator::TranslateCopy(const COperationBase& rule, bool quiet,
                                                  wxString& code) {
    if (rule.m_sources.size() != 1)
        return Fail("A Move rule needs exactly one source.");
    // Both ends must be appended before CheckConversion, which reads the two lists. The chain
    // stops at the first failure, whose reason is already recorded.
    if (!AddPathAttribute(true, rule.m_sources[0], wxString(), wxString(), -1) ||
        !AddPathAttribute(false, rule.m_dest, wxString(), wxString(), -1) ||
        !CheckConversion(quiet))
        return false;
    return Ready() && (m_pTranslator->Icopy(m_sources, m_dests, code) ||
                       Fail(m_pTranslator->GetLastError()));
}

bool CZMHBXServer::CCodeTranslator::TranslateJoin(const COperationJoin& rule, bool quiet,
                                                  wxString& code) {
    const size_t count = rule.m_sources.size();
    if (count < 2 || rule.m_delimiters.size() != count + 1)
        return Fail("A Join rule needs two sources or more and one delimiter more than sources.");
    for (size_t i = 0; i < count; ++i) {
        // With two sources and the delimiters "(", "-" and ")", source 0 takes "(" and source 1,
        // being the last, takes "-" at level 1 and ")" at level 2.
        const wxString after = i + 1 == count ? rule.m_delimiters[count] : wxString();
        if (!AddPathAttribute(true, rule.m_sources[i], rule.m_delimiters[i], after, -1))
            return false;
    }
    if (!AddPathAttribute(false, rule.m_dest, wxString(), wxString(), -1) ||
        !CheckConversion(quiet))
        return false;
    return Ready() && (m_pTranslator->Ijoin(m_sources, m_dests, code) ||
                       Fail(m_pTranslator->GetLastError()));
}

bool CZMHBXServer::CCodeTranslator::TranslateSplit(const COperationSplit& rule, bool quiet,
                                                   wxString& code) {
    if (rule.m_sources.size() != 1)
        return Fail("A Split rule needs exactly one source.");
    // For delimiter "," and index 2, the source carries "," at level 1 and the destination one
    // empty delimiter at level 2, so the index travels as a level. An index of -1 would turn into
    // the default level 1.
    if (!AddPathAttribute(true, rule.m_sources[0], rule.m_strDelimiter, wxString(), -1) ||
        !AddPathAttribute(false, rule.m_dest, wxString(), wxString(), rule.m_nSubStrIndex) ||
        !CheckConversion(quiet))
        return false;
    return Ready() && (m_pTranslator->Isplit(m_sources, m_dests, code) ||
                       Fail(m_pTranslator->GetLastError()));
}

bool CZMHBXServer::CCodeTranslator::TranslateSubMap(const COperationSubMap& rule,
                                                    const wxString& sourceType,
                                                    const wxString& destType, wxString& code) {
    if (rule.m_sources.empty())
        return Fail("A Submap rule needs a source.");
    if (!AddSubmapAttribute(true, rule.m_sources[0], sourceType) ||
        !AddSubmapAttribute(false, rule.m_dest, destType))
        return false;
    // CheckConversion is not called for a Submap, so Ready is this method's only guard against a
    // translator that was not fetched.
    return Ready() && (m_pTranslator->CallSubMap(m_sources, m_dests, rule.m_strSubMapName,
                                                 rule.m_strSubMapType, rule.m_strCondition,
                                                 code) ||
                       Fail(m_pTranslator->GetLastError()));
}

bool CZMHBXServer::CCodeTranslator::TranslateSetValue(const COperationSetValue& rule,
                                                      wxString& code) {
    const wxString value = rule.m_bIsString ? "\"" + rule.m_strValue + "\"" : rule.m_strValue;
    // The constant travels in the attribute-name field without a type, so CheckConversion, which
    // compares types, is not called. The rule then goes out as a copy: the number 5 reaches Icopy
    // as a source whose attribute name is 5.
    if (!AddAttribute(true, wxString(), wxString(), value, wxString(), wxString(), wxString(), -1) ||
        !AddPathAttribute(false, rule.m_dest, wxString(), wxString(), -1))
        return false;
    return Ready() && (m_pTranslator->Icopy(m_sources, m_dests, code) ||
                       Fail(m_pTranslator->GetLastError()));
}
