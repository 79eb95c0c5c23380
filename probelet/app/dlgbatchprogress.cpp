/*
 * Sends a batch from a worker thread while the modal loop keeps running. ShowModal starts Work,
 * which reports back through CallAfter, so OnProgress and OnFinished touch the controls on the
 * interface thread. Cancel reaches the worker through an atomic flag; the other fields that Work
 * reads are set before the thread starts.
 */
#include "dlgbatchprogress.h"

#include <algorithm>

#include <wx/sizer.h>

#include "probeletdoc.h"
#include "tclcommand.h"

namespace {

// The range stays between 1 and 2^30, so a count of 0 still gives a valid gauge and a large one
// fits an int.
int GaugeRange(long count) { return static_cast<int>(std::clamp(count, 1L, 1L << 30)); }

}  // namespace

CDlgBatchProgress::CDlgBatchProgress(wxWindow* parent, CProbeletDoc* doc, long first, long count,
                                     const wxString& definition, const wxString& attribute)
    : wxDialog(parent, wxID_ANY, "Batch Send"),
      m_doc(doc),
      m_first(first),
      m_count(count),
      m_definition(definition),
      m_attribute(attribute) {
    m_label = new wxStaticText(this, wxID_ANY, wxString::Format("Sent 0 of %ld", std::max(count, 0L)));
    m_gauge = new wxGauge(this, wxID_ANY, GaugeRange(count), wxDefaultPosition, wxSize(300, -1));
    m_cancelButton = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_label, 0, wxALL, 8);
    top->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(m_cancelButton, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
    // Closing the window only asks for a stop; the modal loop runs on until OnFinished ends it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

CDlgBatchProgress::~CDlgBatchProgress() {
    // Destroying a std::thread that is still joinable would terminate the program.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

int CDlgBatchProgress::ShowModal() {
    m_worker = std::thread([this] { Work(); });
    const int result = wxDialog::ShowModal();
    m_worker.join();
    return result;
}

void CDlgBatchProgress::Cancel() {
    m_cancel = true;
    m_cancelButton->Disable();
}

// One slice after another; a count of no more than one slice (0 or less too) is one command.
void CDlgBatchProgress::Work() {
    bool completed = true;
    long done = 0;
    do {
        // A count of 1200 gives slices ending at 500, 1000 and 1200.
        const long end = m_count <= ChunkSize ? m_count : std::min(done + ChunkSize, m_count);
        const wxString command =
            ProbeletTcl::BatchSend(m_first + done, m_first + end, m_definition, m_attribute);
        if (!m_doc->Connection().Execute(command)) {
            completed = false;
            break;
        }
        done = std::max(end, 0L);
        m_sent = done;
        CallAfter([this, done] { OnProgress(done); });
        // A cancel during the last slice changes nothing: all objects went, so the batch counts as
        // completed.
        if (done < m_count && m_cancel) {
            completed = false;
            break;
        }
    } while (done < m_count);
    CallAfter([this, completed] { OnFinished(completed); });
}

void CDlgBatchProgress::OnProgress(long sent) {
    m_gauge->SetValue(static_cast<int>(std::min<long>(sent, m_gauge->GetRange())));
    m_label->SetLabel(wxString::Format("Sent %ld of %ld", sent, std::max(m_count, 0L)));
}

void CDlgBatchProgress::OnFinished(bool completed) {
    EndModal(completed ? wxID_OK : wxID_CANCEL);
}
