#pragma once
// Scrollmere's main frame: menus, toolbar, status bar with the reading progress, the waiting for a
// read on a worker thread and the window with which a long sort can be stopped, the window's
// placement kept in the preferences, files dropped on it, and the keyboard focus kept on the view
// while the frame is active.

#include <functional>

#include <wx/docview.h>

#include "logdoc.h"

class CConfig;
class wxGauge;

class CLogFrame : public wxDocParentFrame, public ILogProgress {
public:
    // Placed where the preferences say.
    CLogFrame(wxDocManager* manager, CConfig& config);
    ~CLogFrame() override;

    // Called with each file dropped on the window (after the drop has finished).
    std::function<void(const wxString& path)> onFileDropped;

    // ILogProgress: the status bar's progress display; the work on a worker thread waited for
    // with a busy cursor; a window with a Cancel button once a stoppable job has run a moment.
    void StartProgress(std::uint64_t total, const wxString& text) override;
    void SetProgress(std::uint64_t done) override;
    void EndProgress() override;
    void RunWorker(const std::function<void(const BytesDoneFn&)>& work) override;
    bool RunStoppable(const wxString& text, const std::function<bool(const KeepGoingFn&)>& job) override;
    // A stoppable job shows its window once it has run longer than `ms` (400 unless set; below 0,
    // at its first step).
    void SetStopWindowDelay(long ms) { m_stopWindowDelay = ms; }
    // Adds n to the progress position.
    void StepProgress(std::uint64_t n) { SetProgress(m_progressPos + n); }
    bool IsProgressShown() const;
    int GetProgressValue() const;

    wxMenu* GetFileMenu() const { return m_fileMenu; }
    // The desktop's work area the placement is relative to.
    static wxRect WorkArea();

private:
    void CreateMenus();
    void CreateToolbar();
    void OnClose(wxCloseEvent& e);
    void OnIdle(wxIdleEvent& e);
    void PlaceGauge();
    void UpdateIndicators();

    CConfig& m_config;
    wxMenu* m_fileMenu = nullptr;
    wxGauge* m_gauge = nullptr;
    std::uint64_t m_progressTotal = 0, m_progressPos = 0;
    long m_stopWindowDelay = 400;
    wxTimer* m_indicatorTimer = nullptr;
};
