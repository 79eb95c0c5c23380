#pragma once
// CTestDataStore: the test data of the open map's test runs: the source and result instances by
// business-object instance name, the current test object, and the run's calling context and the
// context and path where it stopped. It owns the instances (bodkit BusinessObjects). The document
// holds one for the whole run and empties it when a map closes. Only the UI thread uses it; an
// absent name gives null, nothing fails.

#include <map>
#include <memory>

#include <wx/string.h>

class BusinessObject;

// Deletes a test-data instance (the store owns them).
struct CBusinessObjectDeleter {
    void operator()(BusinessObject* obj) const;
};
using BusinessObjectPtr = std::unique_ptr<BusinessObject, CBusinessObjectDeleter>;

class CTestDataStore {
public:
    // Deletes every instance and the current test object and empties the run contexts.
    void Clear();

    BusinessObject* FindTestSourceObj(const wxString& name) const;
    BusinessObject* FindTestResultObj(const wxString& name) const;
    // Takes over `obj` (a non-null one), deleting an instance held under the name before.
    void SetTestSourceObj(const wxString& name, BusinessObjectPtr obj);
    void SetTestResultObj(const wxString& name, BusinessObjectPtr obj);
    // Takes the instance out of the store and hands it back; null when the name was not there.
    BusinessObjectPtr RemoveTestSourceObj(const wxString& name);
    BusinessObjectPtr RemoveTestResultObj(const wxString& name);
    void DeleteTestSourceObjs();
    void DeleteTestResultObjs();

    BusinessObject* GetCurrentTestObj() const { return m_currentTestObj.get(); }
    // Stores the instance (null clears); true when no object was stored before. A previous object
    // is deleted.
    bool SetCurrentTestObj(BusinessObjectPtr obj);

    // --- the test run's contexts, written by the run and read by the test views
    wxString m_strCallingContext;
    wxString m_strStopContext;
    wxString m_strStopPath;

private:
    std::map<wxString, BusinessObjectPtr> m_testSources;
    std::map<wxString, BusinessObjectPtr> m_testResults;
    BusinessObjectPtr m_currentTestObj;
};
