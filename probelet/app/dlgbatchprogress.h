#pragma once
// The progress of a Batch Send: the objects are sent in slices of ChunkSize by a worker thread
// (each slice one Tcl loop through the agent link), while this dialog shows how many went and
// offers Cancel, which stops the batch after the slice under way. Made by the batch dialog for
// one run; the worker is joined before ShowModal returns. A refused slice or a lost agent stops
// the batch and is reported by the agent link; the window stays responsive throughout.

#include <atomic>
#include <thread>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

class CProbeletDoc;

class CDlgBatchProgress : public wxDialog {
public:
    static constexpr long ChunkSize = 500;

    // The batch of `count` new objects of `definition`, numbered from `first` in `attribute`.
    CDlgBatchProgress(wxWindow* parent, CProbeletDoc* doc, long first, long count,
                      const wxString& definition, const wxString& attribute);
    ~CDlgBatchProgress() override;

    // Sends the batch while the dialog shows; returns once the worker has ended: wxID_OK when
    // every slice went, wxID_CANCEL when cancelled or stopped by a failure.
    int ShowModal() override;

    // How many objects the agent took.
    long Sent() const { return m_sent.load(); }
    // Stops the batch after the slice under way (the Cancel button).
    void Cancel();
    bool IsCancelled() const { return m_cancel.load(); }
    wxGauge* GetGauge() const { return m_gauge; }
    wxButton* GetCancelButton() const { return m_cancelButton; }

private:
    void Work();
    void OnProgress(long sent);
    void OnFinished(bool completed);

    CProbeletDoc* m_doc;
    long m_first, m_count;
    wxString m_definition, m_attribute;
    std::atomic<long> m_sent{0};
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_label = nullptr;
    wxButton* m_cancelButton = nullptr;
};
