#pragma once
// The fixture of the document's command tests: a document on the fake shell, connected to the demo
// repository that the repository tool makes in an isolated home, with helpers that send commands,
// read their enabled states and take the Output lines and hints that came since the last look.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <hostlink.h>
#include <testsupport.h>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "maptestmodel.h"

using Lines = std::vector<wxString>;

inline wxArrayString Names(std::initializer_list<const char*> names) {
    wxArrayString out;
    for (const char* name : names)
        out.push_back(name);
    return out;
}

// What validation writes: after an open (OpenMapValidation on) of a map without and with rules,
// and before every save.
inline const Lines kOpenValidationNoRules = {"Validating map with server...",
                                             "Map validation with server OK.",
                                             "Validating transformation rule...",
                                             "Transformation rules validation OK", ""};
inline const Lines kRuleCheck = {"Validating transformation rule...",
                                 "Checking for cyclic transformation rules...",
                                 "No cyclic transformation rule found. Map is OK.",
                                 "Transformation rules validation OK", ""};
inline const Lines kSaveValidation = {"",
                                      "Validating map...",
                                      "Validating business object index...",
                                      "Business object index OK.",
                                      kRuleCheck[0],
                                      kRuleCheck[1],
                                      kRuleCheck[2],
                                      kRuleCheck[3],
                                      kRuleCheck[4],
                                      "Map validation OK."};

class CDemoDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell.m_server = &m_session;
        m_shell.m_connect = [this] { m_session.Connect("demo", "demo", m_password); };
        ASSERT_TRUE(ConnectToDemoRepository(m_session, m_password));
        m_view = m_doc.AddView();
    }
    void TearDown() override {
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    void Command(int id) { m_doc.Command(id); }
    bool Enabled(int id) { return m_doc.Enabled(id); }
    // The Output lines since the last call.
    Lines Output() { return m_shell.TakeOutput(); }
    Lines Hints() {
        Lines hints = m_view->m_updates;
        m_view->m_updates.clear();
        return hints;
    }
    wxArrayString ServerMaps() {
        wxArrayString names;
        m_session.GetMapNames(names);
        return names;
    }

    // A rule built from attribute paths as the diagram builds one by drag and drop.
    template <class Rule>
    Rule* AddRule(const std::vector<wxString>& sources, const wxString& dest,
                  std::function<void(Rule&)> settings = {}) {
        auto rule = std::make_unique<Rule>();
        m_doc->InitNewOperation(rule.get());
        for (const wxString& source : sources) {
            COperationBase::BOAttrPath info;
            EXPECT_TRUE(m_doc->ResolveAttrPath(source, info)) << source;
            rule->m_sources.push_back(info);
        }
        EXPECT_TRUE(m_doc->ResolveAttrPath(dest, rule->m_dest)) << dest;
        if (settings)
            settings(*rule);
        EXPECT_TRUE(m_doc->GenerateOperationCode(rule.get(), false)) << m_session.GetLastError();
        Rule* raw = rule.get();
        m_doc->AddOperation(std::move(rule));
        return raw;
    }

    // The map as the server stores it.
    CTestModel StoredMap(const wxString& name) {
        CZMMapDocument store(&m_session);
        CTestModel m;
        EXPECT_TRUE(store.OpenFromServer(name, true, false, false)) << name;
        EXPECT_TRUE(store.GetModel(m.props, m.objs, m.rules, m.message)) << name;
        return m;
    }
    // Stores the map under its name, as a new map or over the server's copy.
    bool StoreMap(CTestModel& m) {
        CZMMapDocument store(&m_session);
        store.CreateNew(m.props.m_strMapName);
        return store.SetModel(m.props, m.objs, m.rules, m.message, true) &&
               store.SaveToServer(!m_session.IsMapOnServer(m.props.m_strMapName));
    }

    vostrel::test::IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    wxString m_password;
    CDocFixture<> m_doc;
    CRecordingView* m_view = nullptr;
};
