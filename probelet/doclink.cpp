#include "doclink.h"

#include "probeletdoc.h"

void CDocLink::Post(std::function<void(CProbeletDoc&)> fn) {
    std::lock_guard lock(m_mutex);
    if (!m_doc)
        return;
    CProbeletDoc* doc = m_doc;
    // Queued on the document itself: when the document is destroyed first, its pending calls go
    // with it.
    doc->CallAfter([doc, fn = std::move(fn)] { fn(*doc); });
}

void CDocLink::Hold(const std::function<void(CProbeletDoc*)>& fn) {
    std::lock_guard lock(m_mutex);
    fn(m_doc);
}

void CDocLink::Detach() {
    std::lock_guard lock(m_mutex);
    m_doc = nullptr;
}
