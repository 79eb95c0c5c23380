/*
 * Carries out the commands of the vostrel-repo tool. RunRepoTool picks a command by its word and
 * its number of arguments, and the command's function works on a CRepository of its own and
 * returns the exit code: 0 for success, 1 through Error, 2 through Usage. Passwords are read from
 * the terminal or from standard input, or generated for the demo, and are held in a SecretString
 * meanwhile. InitDemo joins the other steps into one run and deletes the repository again if a
 * step after its creation fails.
 */
#include "repotool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include <sodium.h>

#include <wx/filename.h>

#include "definitionfile.h"
#include "demomaps.h"
#include "demorelations.h"
#include "repository.h"

// Text in the format of a definition file, which InitDemo parses just as Import does a file.
extern const char* const kDemoDefinitions;

namespace {

const char* const kUsage =
    "Usage: vostrel-repo <command> ...\n"
    "  create <server>                  make an empty repository\n"
    "  add-user <server> <user> [--replace]\n"
    "                                   add a user; the password is read from the terminal\n"
    "                                   (twice, not shown) or as one line from standard input\n"
    "  import <server> <file>           import business-object definitions (replacing those\n"
    "                                   of the same names); format: docs/bo-definitions.md\n"
    "  list <server> [users|definitions|maps|relationships|<definition>]\n"
    "                                   show what the repository holds\n"
    "  init-demo [<server>]             make the demo repository (server 'demo' by default)\n"
    "Repositories live in $VOSTREL/repository, or in ~/.local/share/Vostrel/repository\n"
    "($XDG_DATA_HOME/Vostrel/repository) when VOSTREL is not set.\n";

void Print(const wxString& text) { std::cout << text.utf8_string() << "\n"; }
int Error(const wxString& text) {
    std::cerr << "vostrel-repo: " << text.utf8_string() << "\n";
    return 1;
}
int Usage() {
    std::cerr << kUsage;
    return 2;
}

// Reads one line from the terminal without showing it, or from standard input when that is not
// a terminal. The copy is wiped by the caller (SecretString).
bool ReadLine(std::string& line, bool hide) {
    // Echo is switched off only if the present settings could be read, because they are needed to
    // switch it on again. In any other case the line is read as it comes.
    termios saved{};
    bool tty = hide && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        // Only ECHO is cleared, so the terminal still delivers whole lines and backspace works.
        // TCSAFLUSH also drops what was typed before the prompt.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    line.clear();
    int c;
    // Tells an empty line from the end of input: a bare newline returns true with an empty line,
    // end of input at once returns false.
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the cursor is moved to the next line here.
        std::cerr << "\n";
    }
    // Input with Windows line ends would otherwise leave a carriage return as the last character
    // of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// Zeroes the text on every way out of the scope, including the early error returns. sodium_memzero
// is used because a compiler may drop a plain memset on memory that is about to be freed.
struct SecretString {
    std::string text;
    ~SecretString() { sodium_memzero(text.data(), text.size()); }
};

// The prompt and the repetition appear only at a terminal; piped input gives the password as a
// single line. An empty password is refused in both cases.
bool ReadPassword(const wxString& user, SecretString& password, wxString& why) {
    bool tty = isatty(STDIN_FILENO);
    if (tty)
        std::cerr << "Password for user '" << user.utf8_string() << "': " << std::flush;
    if (!ReadLine(password.text, true) || password.text.empty()) {
        why = "No password was given.";
        return false;
    }
    if (tty) {
        SecretString again;
        std::cerr << "Repeat the password: " << std::flush;
        // The result is not needed: at the end of input again stays empty, and since password is
        // not empty the comparison below fails.
        ReadLine(again.text, true);
        if (again.text != password.text) {
            why = "The two passwords differ.";
            return false;
        }
    }
    return true;
}

int Create(const wxString& server) {
    CRepository repo;
    if (!repo.Create(server))
        return Error(repo.Error());
    Print(wxString::Format("Created the repository of server '%s': %s", server, repo.Path()));
    return 0;
}

int AddUser(const wxString& server, const wxString& user, bool replace) {
    CRepository repo;
    // Opened before the password is asked for, so a wrong server name is reported before the user
    // types anything.
    if (!repo.Open(server))
        return Error(repo.Error());
    SecretString password;
    wxString why;
    if (!ReadPassword(user, password, why))
        return Error(why);
    if (!repo.AddUser(user, wxString::FromUTF8(password.text), replace))
        return Error(repo.Error());
    Print(wxString::Format("User '%s' %s.", user, replace ? "saved" : "added"));
    return 0;
}

int Import(const wxString& server, const wxString& file) {
    std::vector<CRepoDef> defs;
    wxString why;
    // The whole file is parsed before the repository is opened, so an error in the file leaves the
    // stored definitions untouched.
    if (!CBODefinitionFile::Load(file, defs, why))
        return Error(why);
    CRepository repo;
    if (!repo.Open(server))
        return Error(repo.Error());
    std::vector<CRepoChange> changes;
    if (!repo.ImportDefinitions(defs, changes))
        return Error(repo.Error() + " Nothing was imported.");
    Print(wxString::Format("Imported %zu business-object definitions.", defs.size()));
    return 0;
}

// Prints only what departs from the plain case: cardinality "1", maximum length "0" and empty
// texts are left out. Both numbers are kept as text, hence the comparison with strings.
void ListDefinition(const CRepoDef& d) {
    Print(wxString::Format("Business object %s %s%s", d.name, d.version,
                           d.appText.empty() ? wxString() : " appinfo=" + d.appText));
    for (const CRepoAttr& a : d.attrs) {
        wxString flags;
        if (a.isKey)
            flags += " key";
        if (a.isForeignKey)
            flags += " foreignkey";
        if (a.isRequired)
            flags += " required";
        if (a.cardinality != "1")
            flags += " cardinality=" + a.cardinality;
        if (a.maxLength != "0")
            flags += " maxlength=" + a.maxLength;
        if (!a.defaultValue.empty())
            flags += " default=" + a.defaultValue;
        Print(wxString::Format("  attribute %s %s%s", a.name, a.typeName, flags));
    }
    for (const CRepoVerb& v : d.verbs)
        Print("  verb " + v.name);
}

int List(const wxString& server, const wxString& what) {
    CRepository repo;
    if (!repo.Open(server))
        return Error(repo.Error());
    // An empty what shows every section, each of the four section words shows that section alone,
    // and any other word is taken as the name of a definition at the end.
    bool all = what.empty();
    if (all)
        Print(wxString::Format("Server '%s': %s (schema %d)", server, repo.Path(),
                               CRepository::SchemaVersion()));
    if (all || what == "users") {
        wxArrayString users;
        if (!repo.ListUsers(users))
            return Error(repo.Error());
        Print(wxString::Format("Users (%zu):", users.size()));
        for (const wxString& u : users)
            Print("  " + u);
    }
    if (all || what == "definitions") {
        std::vector<CRepoDef> defs;
        if (!repo.ReadAllDefinitions(defs))
            return Error(repo.Error());
        Print(wxString::Format("Business-object definitions (%zu):", defs.size()));
        for (const CRepoDef& d : defs)
            Print(wxString::Format("  %s %s: %zu attributes, %zu verbs", d.name, d.version,
                                   d.attrs.size(), d.verbs.size()));
    }
    if (all || what == "maps") {
        std::vector<CRepoMapInfo> maps;
        if (!repo.ListMaps(maps))
            return Error(repo.Error());
        Print(wxString::Format("Maps (%zu):", maps.size()));
        for (const CRepoMapInfo& m : maps)
            Print(wxString::Format("  %s %s: format %s, %s, state %d%s", m.name, m.version,
                                   m.format, m.packed ? "packed" : "plain", m.state,
                                   m.compiled ? ", compiled" : ""));
    }
    if (all || what == "relationships") {
        std::vector<CRepoRelDef> rels;
        if (!repo.ReadAllRelationships(rels))
            return Error(repo.Error());
        Print(wxString::Format("Relationship definitions (%zu):", rels.size()));
        for (const CRepoRelDef& r : rels) {
            wxArrayString roles;
            // A business-object participant appears as "Crm (Customer)", a data one as "Sku
            // (Data)", and one of another kind by its name alone.
            for (const CRepoRole& role : r.roles)
                roles.push_back(role.kind == RepoRoleKind::BusinessObject
                                    ? role.name + " (" + role.boPath + ")"
                                    : role.kind == RepoRoleKind::Data ? role.name + " (Data)"
                                                                      : role.name);
            Print(wxString::Format("  %s %s: %s", r.name, r.version, wxJoin(roles, ',')));
        }
    }
    // The section words are matched first, so a definition that bears one of these names cannot be
    // shown in detail. A new section has to be added to this condition too, or its word would also
    // be looked up as a definition.
    if (!all && what != "users" && what != "definitions" && what != "maps" &&
        what != "relationships") {
        CRepoDef def;
        bool found = false;
        if (!repo.ReadDefinition(what, def, found) || !found)
            return Error(repo.Error());
        ListDefinition(def);
    }
    return 0;
}

// A password of 20 letters and digits from the system's random source.
std::string GeneratePassword() {
    // 57 characters, without I, O, l, 0 and 1, which are easily confused when read off a screen.
    static const char alphabet[] =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string out;
    // sizeof counts the closing zero byte, so it is 58 here; less one, the call yields an index
    // from 0 to 56. It gives every index the same chance, which a remainder of a random number
    // would not.
    for (int i = 0; i < 20; ++i)
        out.push_back(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return out;
}

// Writes `text` to `path` readable and writable by the owner only, through a temporary file
// beside it, so that an existing file is replaced whole or not at all.
bool WritePrivateFile(const wxString& path, const std::string& text, wxString& why) {
    std::string temp = (path + ".tmp").utf8_string();
    // O_EXCL below refuses an existing file, so one left by an interrupted run has to go first.
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = wxString::Format("Cannot write '%s'.", path);
        return false;
    }
    // The mode given to open is cut by the umask, so fchmod sets it exactly. A short write counts
    // as a failure, and fsync comes before the rename so that the final name does not come to
    // stand for contents not yet on disk.
    bool ok = fchmod(fd, 0600) == 0 &&
              write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when a step before has failed; its
    // own failure counts as well.
    ok = close(fd) == 0 && ok;
    // rename replaces an existing file in one step. If anything went wrong before, it is not
    // reached and the old file stays.
    if (!ok || rename(temp.c_str(), path.utf8_string().c_str()) != 0) {
        unlink(temp.c_str());
        why = wxString::Format("Cannot write '%s'.", path);
        return false;
    }
    return true;
}

// Also removes the -wal and -shm files that SQLite may keep beside a database. The repository must
// be closed first; a file that does not exist is passed over.
void RemoveRepository(const wxString& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((path + suffix).utf8_string().c_str());
}

int InitDemo(const wxString& server) {
    // Has to come before GeneratePassword, which draws on the library's random source. A negative
    // result means failure; being started already does not.
    if (sodium_init() < 0)
        return Error("The password library could not be started.");
    std::vector<CRepoDef> defs;
    wxString why;
    // Parsed before anything is created, so an error in the text leaves nothing to remove.
    if (!CBODefinitionFile::Parse(wxString::FromUTF8(kDemoDefinitions), "demo-definitions.txt",
                                  defs, why))
        return Error(why);
    CRepository repo;
    // Nothing is deleted if this fails, as whatever lies at that path was then not made by this
    // run.
    if (!repo.Create(server))
        return Error(repo.Error());
    const wxString user = "demo";
    SecretString password;
    password.text = GeneratePassword();
    wxString passwordFile = CRepository::RepositoryDir() + "/" + server + "-" + user + ".password";
    std::vector<CRepoChange> changes;
    // The definitions come first because the maps and instances below are built on them. && stops
    // at the first failure, so repo.Error() belongs to the step that failed.
    bool ok = repo.ImportDefinitions(defs, changes) &&
              repo.AddUser(user, wxString::FromUTF8(password.text), false);
    if (!ok)
        why = repo.Error();
    else
        ok = StoreDemoMaps(repo, changes, why) && StoreDemoRelationships(repo, changes, why) &&
             StoreDemoInstances(repo, defs, why);
    // Written last, so a password file is put in place only for a repository whose contents were
    // all stored. If the writing fails, the repository is removed below.
    if (ok)
        ok = WritePrivateFile(passwordFile, password.text + "\n", why);
    // The path is noted while the repository is open, and the repository is closed before its
    // files may be deleted.
    wxString path = repo.Path();
    repo.Close();
    if (!ok) {
        RemoveRepository(path);
        return Error(why + " The demo repository was not made.");
    }
    Print(wxString::Format("Created the demo repository of server '%s': %s", server, path));
    Print(wxString::Format("%zu business-object definitions, %d maps, %d relationship "
                           "definitions with %d instances; user '%s'.",
                           defs.size(), DemoMapCount(), DemoRelationshipCount(),
                           DemoInstanceCount(), user));
    Print(wxString::Format("The password of user '%s' is in %s (readable by you only).", user,
                           passwordFile));
    return 0;
}

}  // namespace

int RunRepoTool(const std::vector<wxString>& args) {
    if (args.empty())
        return Usage();
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    const wxString& cmd = args[0];
    // Counts the command word too, so "create" with its server is 2. A known command with a wrong
    // number of arguments, or add-user with a fourth word other than --replace, matches no line
    // below and ends in the usage text with exit code 2.
    size_t n = args.size();
    if (cmd == "create" && n == 2)
        return Create(args[1]);
    if (cmd == "add-user" && (n == 3 || (n == 4 && args[3] == "--replace")))
        return AddUser(args[1], args[2], n == 4);
    if (cmd == "import" && n == 3)
        return Import(args[1], args[2]);
    if (cmd == "list" && (n == 2 || n == 3))
        return List(args[1], n == 3 ? args[2] : wxString());
    // Without a server name the demo goes to server "demo", and its password file is then named
    // demo-demo.password.
    if (cmd == "init-demo" && n <= 2)
        return InitDemo(n == 2 ? args[1] : wxString("demo"));
    return Usage();
}
