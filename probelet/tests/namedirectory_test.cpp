// The name directory's run folder and entries when another local user tries to take them over:
// folders that are links, not folders, someone else's or writable by others are refused with a
// message; entries are never written or read through a planted link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "namedirectory.h"
#include "orb.h"
#include "testsupport.h"

using vostrel::test::ReadFile;
using vostrel::test::TempDir;

namespace {

class OrbEnvironment : public testing::Environment {
public:
    void TearDown() override { probelet::ShutdownOrb(); }
};
const auto* g_env = testing::AddGlobalTestEnvironment(new OrbEnvironment);

// A reference to publish: nothing answers at its address.
CORBA::Object_ptr Reference() {
    return probelet::GetOrb()->string_to_object("corbaloc::127.0.0.1:9/Nowhere");
}

std::string Path(const TempDir& dir, const char* name) { return dir.File(name).utf8_string(); }

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(NameDirectory, FoldersOthersCouldTakeOverAreRefused) {
    struct Case {
        const char* what;
        std::function<void(const std::string& run, const TempDir& dir)> make;
        const char* refusal;  // null: the folder is used
    };
    std::vector<Case> cases = {
        {"a link to a private folder",
         [](const std::string& run, const TempDir& dir) {
             mkdir(Path(dir, "elsewhere").c_str(), 0700);
             symlink(Path(dir, "elsewhere").c_str(), run.c_str());
         },
         "is a link; it must be a folder of its own."},
        {"a file", [](const std::string& run, const TempDir&) { close(creat(run.c_str(), 0600)); },
         "is not a folder."},
        {"writable by everyone",
         [](const std::string& run, const TempDir&) {
             mkdir(run.c_str(), 0700);
             chmod(run.c_str(), 0777);
         },
         "can be written by other users (mode 0777); make it writable by its owner only."},
        {"writable by its group",
         [](const std::string& run, const TempDir&) {
             mkdir(run.c_str(), 0700);
             chmod(run.c_str(), 0770);
         },
         "can be written by other users (mode 0770); make it writable by its owner only."},
        {"private", [](const std::string& run, const TempDir&) { mkdir(run.c_str(), 0700); },
         nullptr},
        {"readable by everyone",
         [](const std::string& run, const TempDir&) {
             mkdir(run.c_str(), 0700);
             chmod(run.c_str(), 0755);
         },
         nullptr},
        {"missing", [](const std::string&, const TempDir&) {}, nullptr},
    };
    // A folder of another user can be made only where the test may give one away.
    if (geteuid() == 0)
        cases.push_back({"another user's",
                         [](const std::string& run, const TempDir&) {
                             mkdir(run.c_str(), 0700);
                             EXPECT_EQ(chown(run.c_str(), 54321, 54321), 0);
                         },
                         "belongs to another user (user id 54321)."});
    CORBA::Object_var ref = Reference();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string run = Path(dir, "run");
        c.make(run, dir);
        const probelet::CNameDirectory directory(run, "");
        std::string checked, published;
        const bool ok = directory.CheckFolder(&checked);
        EXPECT_EQ(directory.Publish("Obj", ref, probelet::GetOrb(), &published), ok);
        if (!c.refusal) {
            EXPECT_TRUE(ok) << checked;
            EXPECT_TRUE(IsRegularFile(run + "/Obj.ior"));
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(checked, "The folder " + run +
                               ", where Probelet and the agent publish their objects, " +
                               c.refusal)
            << checked;
        EXPECT_EQ(published, checked);
        EXPECT_FALSE(IsRegularFile(Path(dir, "elsewhere/Obj.ior")));
        EXPECT_THROW(CORBA::Object_var(directory.Resolve("Obj", probelet::GetOrb(), 1000)),
                     CORBA::NO_PERMISSION);
    }
}

TEST(NameDirectory, EntriesAreNeverWrittenOrReadThroughAPlantedLink) {
    TempDir dir;
    const std::string run = Path(dir, "run");
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    const probelet::CNameDirectory directory(run, "");
    CORBA::Object_var ref = Reference();
    const wxString victim = dir.Write("victim", "keep me");

    // Publishing over a link replaces the link; the file it pointed at stays.
    ASSERT_EQ(symlink(victim.utf8_string().c_str(), (run + "/Obj.ior").c_str()), 0);
    std::string error;
    ASSERT_TRUE(directory.Publish("Obj", ref, probelet::GetOrb(), &error)) << error;
    EXPECT_EQ(ReadFile(victim), "keep me");
    ASSERT_TRUE(IsRegularFile(run + "/Obj.ior"));
    const std::string ior = ReadFile(wxString::FromUTF8(run + "/Obj.ior"));
    EXPECT_EQ(ior.rfind("IOR:", 0), 0u) << ior;

    // An entry that is a link, a pipe or too large is not read (and a pipe does not hang).
    const wxString elsewhere = dir.Write("elsewhere.ior", ior);
    struct Case { const char* what; std::function<void(const std::string& entry)> make; };
    const Case cases[] = {
        {"a link to a reference",
         [&](const std::string& entry) { symlink(elsewhere.utf8_string().c_str(), entry.c_str()); }},
        {"a pipe", [](const std::string& entry) { mkfifo(entry.c_str(), 0600); }},
        {"too large",
         [&](const std::string& entry) {
             std::string big = ior;
             big.resize(1 << 20, ' ');
             FILE* f = std::fopen(entry.c_str(), "wb");
             std::fwrite(big.data(), 1, big.size(), f);
             std::fclose(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string entry = run + "/Other.ior";
        unlink(entry.c_str());
        c.make(entry);
        EXPECT_THROW(CORBA::Object_var(directory.Resolve("Other", probelet::GetOrb(), 1000)),
                     CORBA::INV_OBJREF);
    }
    EXPECT_THROW(CORBA::Object_var(directory.Resolve("Missing", probelet::GetOrb(), 1000)),
                 CORBA::OBJECT_NOT_EXIST);

    // Remove takes the entry only while it is the one this process wrote.
    ASSERT_EQ(rename(elsewhere.utf8_string().c_str(), (run + "/Obj.ior").c_str()), 0);
    directory.Remove("Obj");
    EXPECT_TRUE(IsRegularFile(run + "/Obj.ior"));
    ASSERT_TRUE(directory.Publish("Obj", ref, probelet::GetOrb(), &error)) << error;
    directory.Remove("Obj");
    EXPECT_FALSE(IsRegularFile(run + "/Obj.ior"));
}
