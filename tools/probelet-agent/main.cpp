// probelet-agent: the stand-in connector agent that Probelet starts through its start file.
//
//   probelet-agent <server> <connector> <product folder> <password> <definitions file>
//
// The password argument is empty: the password comes in VOSTREL_PASSWORD (the stand-in has no
// server to log on to, so it only takes it out of the environment). The agent publishes its two
// objects as "Tcl<server><connector>Agent" and "Sub<server><connector>Agent" in the name
// directory <product folder>/run, reports itself to Probelet's callback "<server><connector>",
// and ends on the command "exit", or when Probelet is gone.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "IdlProbeletStubs.hh"
#include "agent.h"
#include "namedirectory.h"
#include "orb.h"

namespace {

class TclServant : public POA_IdlProbeletStubs::TclImpl {
public:
    explicit TclServant(CAgent& agent) : m_agent(agent) {}
    void IExecute(const char* command) override {
        const std::string text = command ? command : "";
        m_agent.RunJob([&] { m_agent.Execute(text); });
    }

private:
    CAgent& m_agent;
};

class ListServant : public POA_IdlProbeletStubs::TclListImpl {
public:
    explicit ListServant(CAgent& agent) : m_agent(agent) {}
    char* I_getItem(CORBA::Long index) override {
        const auto& defs = m_agent.Definitions();
        if (index < 0 || static_cast<std::size_t>(index / 2) >= defs.size())
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        const auto& d = defs[static_cast<std::size_t>(index / 2)];
        return CORBA::string_dup(index % 2 == 0 ? d.name.c_str() : d.specText.c_str());
    }
    CORBA::Long I_getCount() override {
        return static_cast<CORBA::Long>(2 * m_agent.Definitions().size());
    }
    void I_setString(const char* text) override {
        const std::string t = text ? text : "";
        m_agent.RunJob([&] { m_agent.SetString(t); });
    }
    char* I_getCollabNames() override { return CORBA::string_dup(m_agent.CollabNames().c_str()); }
    char* I_getBOFromFile(const char* fileText) override {
        const std::string in = fileText ? fileText : "";
        std::string out;
        m_agent.RunJob([&] { out = m_agent.BOFromFile(in); });
        return CORBA::string_dup(out.c_str());
    }
    char* I_getFileFromBO(const char* objectText) override {
        const std::string in = objectText ? objectText : "";
        std::string out;
        m_agent.RunJob([&] { out = m_agent.FileFromBO(in); });
        return CORBA::string_dup(out.c_str());
    }

private:
    CAgent& m_agent;
};

// Finds Probelet's callback and reports the agent; then watches that Probelet is still there.
void Connect(CAgent& agent, const probelet::CNameDirectory& directory, const std::string& name) {
    using Clock = std::chrono::steady_clock;
    CORBA::ORB_ptr orb = probelet::GetOrb();
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    IdlProbeletStubs::IResponseCallback_var callback;
    bool reported = false;
    while (!reported && Clock::now() < deadline) {
        try {
            CORBA::Object_var obj = directory.Resolve(name, orb, 5000);
            callback = IdlProbeletStubs::IResponseCallback::_narrow(obj);
            if (CORBA::is_nil(callback))
                throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
            // The short wait above is for finding Probelet; reports (an answer can be an object of
            // hundreds of MB) get the call timeout of every other call.
            omniORB::setClientCallTimeout(callback, probelet::GetOrbSettings().callTimeoutMs);
        } catch (const CORBA::SystemException&) {
            // Probelet has not published its callback yet, or an earlier one is left over.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        agent.SetCallback(callback);
        reported = true;
        try {
            callback->IConnectorStarted();
        } catch (const CORBA::SystemException& e) {
            // Probelet took the report but could not finish loading what the agent supports.
            std::fprintf(stderr, "probelet-agent: Probelet did not take the report: %s\n",
                         e._name());
        }
    }
    if (!reported) {
        std::fprintf(stderr, "probelet-agent: no Probelet to report to (%s)\n", name.c_str());
        agent.Stop();
        return;
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        try {
            if (callback->_non_existent())
                break;
        } catch (const CORBA::SystemException&) {
            break;
        }
    }
    agent.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: probelet-agent server connector product-folder \"\" "
                             "definitions-file\n");
        return 2;
    }
    const std::string server = argv[1], connector = argv[2], product = argv[3];
    const std::string definitions = argv[5];
    unsetenv("VOSTREL_PASSWORD");
    const std::string tclName = "Tcl" + server + connector + "Agent";
    const std::string subName = "Sub" + server + connector + "Agent";
    const std::string callbackName = server + connector;
    if (product.empty() || !probelet::IsPlainName(tclName)) {
        std::fprintf(stderr, "probelet-agent: the server and connector names cannot name objects\n");
        return 2;
    }
    Tcl_FindExecutable(argv[0]);

    CAgent agent;
    std::string error;
    if (!definitions.empty() && !agent.LoadDefinitions(definitions, error)) {
        std::fprintf(stderr, "probelet-agent: %s\n", error.c_str());
        return 1;
    }

    const probelet::CNameDirectory directory(product + "/run");
    try {
        CORBA::ORB_ptr orb = probelet::GetOrb();
        CORBA::Object_var obj = orb->resolve_initial_references("RootPOA");
        PortableServer::POA_var poa = PortableServer::POA::_narrow(obj);
        auto* tcl = new TclServant(agent);    // live until the process ends
        auto* list = new ListServant(agent);
        PortableServer::ObjectId_var tclId = poa->activate_object(tcl);
        PortableServer::ObjectId_var listId = poa->activate_object(list);
        PortableServer::POAManager_var manager = poa->the_POAManager();
        manager->activate();
        CORBA::Object_var tclRef = poa->id_to_reference(tclId);
        CORBA::Object_var listRef = poa->id_to_reference(listId);
        if (!directory.Publish(tclName, tclRef, orb, &error) ||
            !directory.Publish(subName, listRef, orb, &error)) {
            std::fprintf(stderr, "probelet-agent: %s\n", error.c_str());
            probelet::RemoveOrbFolder();
            return 1;
        }
    } catch (const CORBA::Exception& e) {
        std::fprintf(stderr, "probelet-agent: the ORB could not start: %s\n", e._name());
        probelet::RemoveOrbFolder();
        return 1;
    }
    agent.m_onExit = [&] {
        directory.Remove(tclName);
        directory.Remove(subName);
        probelet::RemoveOrbFolder();
    };

    std::thread([&] { Connect(agent, directory, callbackName); }).detach();
    agent.RunJobs();  // this thread is the Tcl interpreter's
    agent.m_onExit();
    std::fflush(nullptr);
    std::_Exit(0);
}
