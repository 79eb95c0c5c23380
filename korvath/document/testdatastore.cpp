/*
 * Keeps the source and the result instances in two maps that own them, both served by the same two
 * helpers: Lookup lends a pointer that stays the store's, Take moves ownership out to the caller.
 */
#include "testdatastore.h"

#include <bodkit.h>

void CBusinessObjectDeleter::operator()(BusinessObject* obj) const {
    delete obj;
}

namespace {

BusinessObject* Lookup(const std::map<wxString, BusinessObjectPtr>& store, const wxString& name) {
    auto it = store.find(name);
    return it == store.end() ? nullptr : it->second.get();
}

BusinessObjectPtr Take(std::map<wxString, BusinessObjectPtr>& store, const wxString& name) {
    BusinessObjectPtr obj;
    if (auto it = store.find(name); it != store.end()) {
        // The pointer is moved out first, so that erase drops an empty entry and not the instance.
        obj = std::move(it->second);
        store.erase(it);
    }
    return obj;
}

}  // namespace

void CTestDataStore::Clear() {
    DeleteTestSourceObjs();
    DeleteTestResultObjs();
    m_currentTestObj.reset();
    m_strCallingContext.clear();
    m_strStopContext.clear();
    m_strStopPath.clear();
}

BusinessObject* CTestDataStore::FindTestSourceObj(const wxString& name) const {
    return Lookup(m_testSources, name);
}

BusinessObject* CTestDataStore::FindTestResultObj(const wxString& name) const {
    return Lookup(m_testResults, name);
}

void CTestDataStore::SetTestSourceObj(const wxString& name, BusinessObjectPtr obj) {
    // A null is ignored: it leaves the instance already held under the name in place.
    if (obj)
        m_testSources[name] = std::move(obj);
}

void CTestDataStore::SetTestResultObj(const wxString& name, BusinessObjectPtr obj) {
    if (obj)
        m_testResults[name] = std::move(obj);
}

BusinessObjectPtr CTestDataStore::RemoveTestSourceObj(const wxString& name) {
    return Take(m_testSources, name);
}

BusinessObjectPtr CTestDataStore::RemoveTestResultObj(const wxString& name) {
    return Take(m_testResults, name);
}

void CTestDataStore::DeleteTestSourceObjs() {
    m_testSources.clear();
}

void CTestDataStore::DeleteTestResultObjs() {
    m_testResults.clear();
}

bool CTestDataStore::SetCurrentTestObj(BusinessObjectPtr obj) {
    // Read before the move, which would hide it: a first object gives true, a second one false.
    bool wasEmpty = !m_currentTestObj;
    m_currentTestObj = std::move(obj);
    return wasEmpty;
}
