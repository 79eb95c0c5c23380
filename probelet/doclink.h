#pragma once
// How threads other than the user-interface thread (ORB upcalls, the agent watcher, workers)
// reach Probelet's document: they never touch it; they hand the user-interface thread a function
// that carries copies of what they bring. The link outlives the document and goes quiet when the
// document is destroyed.

#include <atomic>
#include <functional>
#include <mutex>

class CProbeletDoc;

class CDocLink {
public:
    explicit CDocLink(CProbeletDoc* doc) : m_doc(doc) {}

    // Runs `fn` on the user-interface thread with the document, when it still exists then.
    void Post(std::function<void(CProbeletDoc&)> fn);

    // Runs `fn` on this thread with the document (nullptr once it is gone) while holding it: the
    // document is not destroyed until `fn` returns. Used by upcalls that must call the agent
    // with the connection's settings before they answer.
    void Hold(const std::function<void(CProbeletDoc*)>& fn);

    // The document's destructor cuts the link.
    void Detach();

    // How often the agent reported itself (IConnectorStarted); read by the start watcher.
    std::atomic<unsigned> m_reports{0};

private:
    std::recursive_mutex m_mutex;
    CProbeletDoc* m_doc;
};
