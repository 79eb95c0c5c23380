#include "doclink.h"

#include <memory>

#include "probeletdoc.h"

void CDocLink::Post(std::function<void(CProbeletDoc&)> fn) {
    std::lock_guard lock(m_mutex);
    if (!m_doc)
        return;
    CProbeletDoc* doc = m_doc;
    // Queued on the document itself: when the document is destroyed first, its pending calls go
    // with it. The queue copies what it is given: it gets a handle, so that what `fn` carries
    // (a response of hundreds of MB) is never copied.
    auto call = std::make_shared<std::function<void(CProbeletDoc&)>>(std::move(fn));
    doc->CallAfter([doc, call] { (*call)(*doc); });
}

void CDocLink::Hold(const std::function<void(CProbeletDoc*)>& fn) {
    std::lock_guard lock(m_mutex);
    fn(m_doc);
}

void CDocLink::Detach() {
    std::lock_guard lock(m_mutex);
    m_doc = nullptr;
}
