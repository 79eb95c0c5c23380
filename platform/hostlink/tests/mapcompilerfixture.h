#pragma once
// The fixture of the tests that compile and run maps on a repository of their own: the
// definitions of tests/data, a logged-on data manager and a map content reader that takes a map's
// text as the name of a content the test stored with Store. Unit-test thread only.

#include <map>

#include <gtest/gtest.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

inline const char* const kPassword = "pw";

inline CJDMapBusObj Src() { return {"Src", "Party", JDMAPBO_SOURCE}; }
inline CJDMapBusObj Dst() { return {"Dst", "Party", JDMAPBO_DESTINATION}; }
inline CJDMapBusObj Tmp() { return {"Work", "Temporary", JDMAPBO_TEMPORARY}; }

// A map whose rules and verb code compile: a move through a temporary object, a declared member.
inline CJDMapContent GoodMap() {
    CJDMapContent c;
    c.m_strFileDeclaration = "import java.util.Locale;\n";
    c.m_strLocalDeclaration = "String prefix = \"P-\";\n";
    c.m_busObjs = {Src(), Dst(), Tmp()};
    c.m_rules = {{7, "Work.Name", "Work.setWithCreate(\"Name\", Src.get(\"Name\"));\n", {}},
                 {12, "Dst.Name",
                  "String n = Work.getString(\"Name\");\n"
                  "Dst.setWithCreate(\"Name\", prefix + n.toUpperCase(Locale.ROOT));\n",
                  {}}};
    c.m_verbCodes = {{20, "Dst", "Dst.setVerb(\"Create\");\n", {}}};
    return c;
}

class MapCompiler : public ::testing::Test {
protected:
    void SetUp() override {
        hostlinktest::MakeRepository("comp", "ann", kPassword);
        ASSERT_EQ(hostlinktest::ImportDefinitions(
                      "comp", wxString(VOSTREL_TEST_DATA) + "/definitions.txt"),
                  "");
        ASSERT_EQ(dm->LogToServer("comp", "ann", kPassword), 1) << dm->GetLastError();
        // The map texts of these tests are the names of contents in m_contents.
        dm->SetMapContentReader([this](const wxString& text, bool, CJDMapContent& content) {
            auto it = m_contents.find(text);
            if (it == m_contents.end())
                return false;
            content = it->second;
            return true;
        });
    }
    void TearDown() override { CDataManager::ExitInstance(); }

    // Stores the map `name` whose text names `content`.
    CJDMap* Store(const wxString& name, const CJDMapContent& content) {
        m_contents[name] = content;
        CJDMap* map = dm->NewJDMap(name, "2.0.0");
        EXPECT_TRUE(map && map->SaveMap(name, false)) << dm->GetLastError();
        return map;
    }
    wxString StoredClass(const wxString& name) {
        CRepository repo;
        EXPECT_TRUE(repo.Open("comp"));
        wxString classText;
        bool found = false;
        EXPECT_TRUE(repo.ReadCompiledClass(name, "2.0.0", classText, found));
        return classText;
    }

    vostrel::test::IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
    std::map<wxString, CJDMapContent> m_contents;
};

