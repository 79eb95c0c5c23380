#pragma once
// CTestResultReader: reads the result texts of a finished test run into business objects on a
// worker thread, so that the window thread stays free however large they are. A read goes in
// three steps: the worker collects the types that the texts name; the window thread registers
// their specifications (from the server, which only that thread may reach); the worker parses the
// texts and the window thread gets the objects. Both hand-overs reach the window thread through
// its event loop and carry the values; the worker touches no window and no document.
//
// One read at a time: a new read, or Cancel, drops the one under way, whose steps then do nothing
// more on the window thread; its worker ends by itself after the text it is parsing. The
// destructor drops the read under way and waits for the workers to end. Made, used and destroyed
// on the UI thread; the callbacks run there, from its event loop, never inside Read.

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>

class BusinessObject;

class CTestResultReader : public wxEvtHandler {
public:
    // Registers the specifications of the types that the texts name, before they are parsed.
    using RegisterFn = std::function<void(const std::vector<wxString>& types)>;
    // The objects read, one per text in its order; null for a text that gives none.
    using DoneFn = std::function<void(std::vector<std::unique_ptr<BusinessObject>> objects)>;

    CTestResultReader(RegisterFn registerTypes, DoneFn done);
    ~CTestResultReader() override;
    CTestResultReader(const CTestResultReader&) = delete;
    CTestResultReader& operator=(const CTestResultReader&) = delete;

    // Starts reading `texts`, taken over (swapped out of `texts`, never copied); a read under
    // way is dropped.
    void Read(wxArrayString&& texts);
    // Drops the read under way: neither callback is called for it any more.
    void Cancel();
    // Whether a read has started whose objects have not been handed over yet.
    bool IsReading() const { return m_current != nullptr; }
    // Whether a worker, of the read under way or of a dropped one, has not ended yet. A worker's
    // end reaches the event loop as an event of its own.
    bool IsWorking() const;

private:
    struct SJob;
    // The worker's part of a read.
    void Work(const std::shared_ptr<SJob>& job);
    // Joins the workers that have ended, or all of them.
    void JoinWorkers(bool all);

    RegisterFn m_register;
    DoneFn m_done;
    std::shared_ptr<SJob> m_current;
    std::vector<std::pair<std::shared_ptr<SJob>, std::thread>> m_workers;
};
