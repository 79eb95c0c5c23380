// A second process for the Hostlink tests: logs on to a server (password in VOSTREL_PASSWORD) and
// makes one change through CDataManager.
//   hostlink_peer <server> <user> save-map <name> <text> <packed 0|1>
//   hostlink_peer <server> <user> start-map|stop-map|delete-map <name>
//   hostlink_peer <server> <user> save-rel <name> <url>   (a new definition gets participant
//                                                          "Buyer"; an existing one the URL)
//   hostlink_peer <server> <user> add-role <name> <participant>   (to a stored definition)
//   hostlink_peer <server> <user> delete-rel <name>
// or, with SQLite alone, as programs before the rollback journal wrote the file through a
// write-ahead log, or as a program killed in the middle of a write:
//   hostlink_peer raw <file> <sql>   runs `sql`, writes "written", holds the file until its
//                                    standard input ends and ends without closing it, leaving
//                                    beside it what a killed program leaves (a log, a journal)
#include <cstdlib>
#include <iostream>
#include <string>

#include <sqlite3.h>

#include <wx/init.h>
#include <wx/utils.h>

#include "hostlink.h"

namespace {

int RunRaw(const char* file, const char* sql) {
    sqlite3* db = nullptr;
    char* error = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::cerr << (error ? error : sqlite3_errmsg(db)) << "\n";
        return 1;
    }
    std::cout << "written" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "raw")
        return RunRaw(argv[2], argv[3]);
    wxInitializer wx;
    if (!wx.IsOk() || argc < 5)
        return 2;
    wxString server = wxString::FromUTF8(argv[1]), user = wxString::FromUTF8(argv[2]);
    wxString cmd = argv[3], name = wxString::FromUTF8(argv[4]);
    wxString password;
    wxGetEnv("VOSTREL_PASSWORD", &password);
    CDataManager* dm = CDataManager::InitInstance();
    bool ok = dm->LogToServer(server, user, password) != 0;
    if (ok && cmd == "save-map" && argc == 7) {
        CJDMap* map = dm->GetJDMap(name, "2.0.0");
        if (!map)
            map = dm->NewJDMap(name, "2.0.0");
        ok = map && map->SaveMap(wxString::FromUTF8(argv[5]), argv[6][0] == '1');
    } else if (ok && (cmd == "start-map" || cmd == "stop-map")) {
        CJDMap* map = dm->GetJDMap(name, "2.0.0");
        ok = map && (cmd == "start-map" ? map->Start() : map->Stop()) == 1;
    } else if (ok && cmd == "delete-map") {
        ok = dm->DeleteMap(name, "2.0.0", 1) != 0;
    } else if (ok && cmd == "save-rel" && argc == 6) {
        try {
            CJDRelationDef* def = dm->GetRelationshipDef(name);
            if (!def) {
                def = dm->AddRelationshipDef(name);
                def->createRole("Buyer");
            }
            def->setDBMSProperties({wxString::FromUTF8(argv[5]), 0, "peer", ""});
            def->Save();
        } catch (const CJDException& e) {
            dm->SetError(e.getExceptionStr());
            ok = false;
        }
    } else if (ok && cmd == "add-role" && argc == 6) {
        try {
            CJDRelationDef* def = dm->GetRelationshipDef(name, 1);
            def->createRole(wxString::FromUTF8(argv[5]));
            def->Save();
        } catch (const CJDException& e) {
            dm->SetError(e.getExceptionStr());
            ok = false;
        }
    } else if (ok && cmd == "delete-rel") {
        try {
            ok = dm->DeleteRelationshipDef(name, 1) == 1;
        } catch (const CJDException& e) {
            dm->SetError(e.getExceptionStr());
            ok = false;
        }
    } else if (ok) {
        return 2;
    }
    if (!ok)
        std::cerr << dm->GetLastError().utf8_string() << "\n";
    CDataManager::ExitInstance();
    return ok ? 0 : 1;
}
