#pragma once
// CPrivateDisplay: a virtual display (Xvfb) of this process's own, so that window tests run side
// by side without sharing a display, its focus, pointer or clipboard. Programs the process
// starts inherit it. Made once, on the main thread, before the toolkit starts; the display ends
// with the object, or with the process when it dies (the server is told to end with its parent).

#include <string>

namespace vostrel::test {

class CPrivateDisplay {
public:
    // Starts the server and points DISPLAY and XAUTHORITY at it, with the environment that the
    // window tests run in (GDK_BACKEND=x11, NO_AT_BRIDGE=1, and GDK_GL=disable unless set).
    // When VOSTREL_TEST_DISPLAY is "inherit", the display of the environment is kept instead
    // (to watch a test run).
    CPrivateDisplay();
    ~CPrivateDisplay();
    CPrivateDisplay(const CPrivateDisplay&) = delete;
    CPrivateDisplay& operator=(const CPrivateDisplay&) = delete;

    // Whether a display is there to start the toolkit on; Error() says why not.
    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }

private:
    bool Start();

    bool m_ready = false;
    std::string m_error;
    std::string m_folder;  // holds the cookie file
    int m_server = 0;      // the server's process id, 0 when none was started
};

}  // namespace vostrel::test
