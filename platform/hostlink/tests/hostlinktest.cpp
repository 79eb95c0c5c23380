#include "hostlinktest.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "definitionfile.h"
#include "repository.h"

extern char** environ;

namespace hostlinktest {

wxString ImportDefinitions(const wxString& server, const wxString& file) {
    std::vector<CRepoDef> defs;
    wxString error;
    if (!CBODefinitionFile::Load(file, defs, error))
        return error;
    CRepository repo;
    std::vector<CRepoChange> changes;
    if (!repo.Open(server) || !repo.ImportDefinitions(defs, changes))
        return repo.Error();
    return wxString();
}

bool StoreSealedRelationship(const wxString& server, const wxString& name,
                             const wxString& password, wxString* error) {
    CRepository repo;
    if (!repo.Open(server)) {
        ADD_FAILURE() << "cannot open the repository of " << server << ": " << repo.Error();
        if (error)
            *error = repo.Error();
        return false;
    }
    CRepoRelDef def;
    def.name = name;
    def.password = password;
    bool duplicate = false;
    std::vector<CRepoChange> changes;
    const bool saved = repo.SaveRelationship(def, "", duplicate, changes);
    if (error)
        *error = saved ? wxString() : repo.Error();
    return saved;
}

std::vector<SKeyFileSpoiler> KeyFileSpoilers(const wxString& keyPath) {
    const std::string file = keyPath.utf8_string();
    return {
        {"missing", [file] { unlink(file.c_str()); }, "No such file or directory"},
        {"another key",
         [file] {
             unlink(file.c_str());
             std::ofstream(file, std::ios::binary) << std::string(32, 'k');
             chmod(file.c_str(), 0600);
         },
         "not the key the passwords were sealed with"},
        {"a named pipe",
         [file] {
             unlink(file.c_str());
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         },
         "it is a named pipe"},
    };
}

void MakeRepository(const wxString& server, const wxString& user, const wxString& password) {
    CRepository repo;
    ASSERT_TRUE(repo.Create(server)) << repo.Error();
    ASSERT_TRUE(repo.AddUser(user, password, false)) << repo.Error();
}

namespace {
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}
}  // namespace

RunResult RunProgram(const std::string& name, const std::vector<std::string>& args,
              const std::string& input, const std::vector<std::string>& env) {
    RunResult result;
    std::string exe = std::string(VOSTREL_BINARY_DIR) + "/bin/" + name;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.push_back(*e);
    for (const std::string& e : env)
        envStore.push_back(e);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())}, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err))
        return result;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        result.err = "cannot start " + exe;
        return result;
    }
    std::thread writer([&] {
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        }
        close(in[1]);
    });
    std::thread errReader([&] { result.err = ReadAll(err[0]); });
    result.out = ReadAll(out[0]);
    errReader.join();
    writer.join();
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool RawSql(const wxString& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

std::vector<wxString> ShellHelper(const char* script, const wxString& file) {
    return {"/bin/sh", "-c", script, file};
}

}  // namespace hostlinktest
