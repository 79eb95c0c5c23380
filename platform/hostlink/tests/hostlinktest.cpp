/*
 * Gives the host link tests their surroundings: repositories filled through CRepository, programs
 * run as child processes, and database files read or altered behind the repository's back.
 * Programs start through one spawning routine, used either for a complete run with collected
 * output or for a conversation line by line. Pipe ends are opened close-on-exec and the parent
 * drops the child's ends right after the start, since end of file arrives only when the last
 * writer has closed. The SQL helpers open their own connection for each call, so they see what is
 * stored in the file, not a repository object's state.
 */
#include "hostlinktest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "definitionfile.h"
#include "repository.h"
#include "testsupport.h"

extern char** environ;

namespace hostlinktest {

// Returns an empty string on success, otherwise the error of the step that failed, be it loading
// the file, opening the repository or importing.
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
        // A repository that doesn't open fails the test at once, while a refused save further down
        // is merely returned, so that a test can expect it.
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
    // Each entry holds a label, the action that spoils the key file and a piece of the error
    // expected afterwards. The actions capture the path by value because they run after this
    // function has returned.
    return {
        {"missing", [file] { unlink(file.c_str()); }, "No such file or directory"},
        {"another key",
         [file] {
             unlink(file.c_str());
             std::ofstream(file, std::ios::binary) << std::string(32, 'k');
             // A new file's mode depends on the umask, so it is set explicitly; the content, not
             // the permissions, should be what is wrong with this key.
             chmod(file.c_str(), 0600);
         },
         "not the key the passwords were sealed with"},
        {"a named pipe",
         [file] {
             // mkfifo fails when the path exists, so the key file has to go first.
             unlink(file.c_str());
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         },
         "it is a named pipe"},
    };
}

void MakeRepository(const wxString& server, const wxString& user, const wxString& password) {
    CRepository repo;
    // A failed ASSERT leaves this function but not the calling test, which carries on with the
    // failure recorded.
    ASSERT_TRUE(repo.Create(server)) << repo.Error();
    ASSERT_TRUE(repo.AddUser(user, password, false)) << repo.Error();
}

namespace {
// Reads until end of file or an error and then closes fd, so the caller gives up the descriptor.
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

namespace {

// Starts bin/<name> with `args` and `env` added to this environment, its standard input, output
// and error the descriptors given (-1: this process's own); the process id, 0 when it cannot start.
pid_t Spawn(const std::string& name, const std::vector<std::string>& args,
            const std::vector<std::string>& env, int in, int out, int err) {
    std::string exe = std::string(VOSTREL_BINARY_DIR) + "/bin/" + name;
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        envStore.push_back(*e);
    for (const std::string& e : env)
        envStore.push_back(e);
    std::vector<char*> argv{exe.data()}, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The pointers are taken once envStore is complete: a push_back that reallocates would move
    // the strings and leave earlier pointers dangling.
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const int mine[] = {in, out, err};
    for (int target = 0; target < 3; ++target)
        if (mine[target] >= 0)
            posix_spawn_file_actions_adddup2(&fa, mine[target], target);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

// Gives the exit status, or -1 when the process was ended by a signal or can't be waited for.
int WaitForExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RunResult RunProgram(const std::string& name, const std::vector<std::string>& args,
              const std::string& input, const std::vector<std::string>& env) {
    RunResult result;
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        return result;
    pid_t pid = Spawn(name, args, env, in[0], out[1], err[1]);
    // If the parent kept the write ends open, ReadAll would wait for an end of file that doesn't
    // come, even after the child has exited.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid == 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        result.err = "cannot start " + name;
        return result;
    }
    // Input, output and errors are served at the same time because a pipe holds a limited amount.
    // A child blocked on a full error pipe would otherwise never finish the output this thread is
    // reading.
    std::thread writer([&] {
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        }
        // Closing the pipe is what tells the child that its input has ended.
        close(in[1]);
    });
    std::thread errReader([&] { result.err = ReadAll(err[0]); });
    result.out = ReadAll(out[0]);
    errReader.join();
    writer.join();
    // Waiting comes after both outputs have been read to their end, so the child can't be stuck
    // writing while it is waited for.
    result.exitCode = WaitForExit(pid);
    return result;
}

CRunningProgram::CRunningProgram(const std::string& name, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) {
        ADD_FAILURE() << "no pipes for " << name;
        return;
    }
    // The -1 leaves the program's error output on the test's own, where its messages show up in
    // the test log.
    m_pid = Spawn(name, args, {}, in[0], out[1], -1);
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (m_pid == 0)
        ADD_FAILURE() << "cannot start " << name;
}

CRunningProgram::~CRunningProgram() { End(); }

std::string CRunningProgram::ReadLine() {
    size_t end;
    char buf[256];
    ssize_t n = 0;
    // The buffer is searched before reading, so a line that has already arrived is returned
    // without blocking. If one read brings "one\ntw", the call returns "one" and "tw" waits in
    // m_pending for the next.
    while ((end = m_pending.find('\n')) == std::string::npos && m_out >= 0 &&
           (n = read(m_out, buf, sizeof buf)) > 0)
        m_pending.append(buf, static_cast<size_t>(n));
    if (end == std::string::npos) {
        std::string rest;
        // At end of file the unfinished last line is handed out once; later calls return an empty
        // string.
        rest.swap(m_pending);
        return rest;
    }
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    return line;
}

int CRunningProgram::End() {
    // The input is closed before the wait, because a program that reads until end of file would
    // not exit otherwise.
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
    if (m_pid != 0)
        m_exitCode = WaitForExit(m_pid);
    // Resetting the pid and both descriptors makes a second call harmless: the destructor may
    // follow an explicit End(), which then just returns the stored exit code.
    m_pid = 0;
    if (m_out >= 0)
        close(m_out);
    m_out = -1;
    return m_exitCode;
}

bool RawSql(const wxString& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path makes this return false instead of leaving a new,
    // empty database there.
    bool ok = sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed after a failed open too, since SQLite normally hands out a handle even then.
    sqlite3_close(db);
    return ok;
}

std::string Single(const wxString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_exec(
        db, sql,
        [](void* o, int, char** values, char**) {
            *static_cast<std::string*>(o) = values[0] ? values[0] : "NULL";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

// Turns the whole database into one text that tests can compare before and after an action. A
// table t with the single row (7, null) becomes "t:", a line break, "7|NULL|" and another line
// break.
std::string Contents(const wxString& path) {
    auto tableName = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
    };
    auto row = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i)
            text.append(values[i] ? values[i] : "NULL").append("|");
        text.append("\n");
        return 0;
    };
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.utf8_string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    // Sorting by name keeps the order of the tables independent of the order they were created in.
    sqlite3_exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                 tableName, &tables, nullptr);
    std::string rows;
    for (const std::string& table : tables) {
        rows += table + ":\n";
        sqlite3_exec(db, ("SELECT * FROM \"" + table + "\"").c_str(), row, &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

void PutBack(const wxString& backup, const wxString& path, PutBackBy how) {
    const std::string bytes = vostrel::test::ReadFile(backup);
    ASSERT_FALSE(bytes.empty()) << backup;
    if (how == PutBackBy::Move) {
        // The copy lies beside the target because rename works within one file system. The unnamed
        // stream on the next line is closed at the end of its statement, so the bytes are written
        // out before the rename.
        const std::string moved = (path + ".moved").utf8_string();
        std::ofstream(moved, std::ios::binary | std::ios::trunc) << bytes;
        // After the rename the path names a different file, while a connection opened earlier
        // still holds the old one.
        ASSERT_EQ(rename(moved.c_str(), path.utf8_string().c_str()), 0) << strerror(errno);
        return;
    }
    struct stat before {}, after {};
    ASSERT_EQ(stat(path.utf8_string().c_str(), &before), 0);
    {
        // Truncating and rewriting keeps the file itself, so connections already open see the
        // restored bytes; the inode comparison below confirms it.
        std::ofstream file(path.utf8_string(), std::ios::binary | std::ios::trunc);
        file << bytes;
        ASSERT_TRUE(file.flush()) << path;
    }
    ASSERT_EQ(stat(path.utf8_string().c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino) << "copied into the same file";
}

std::vector<wxString> ShellHelper(const char* script, const wxString& file) {
    // With -c, sh assigns the argument after the script to $0, so a script refers to the file as
    // "$0" and needs no quoting of the path.
    return {"/bin/sh", "-c", script, file};
}

}  // namespace hostlinktest
