#pragma once
// CUserFile: a file that a user named (a log, a dump, a .bo file, a map, a definition file, a
// profile), opened for reading. Only a regular file is opened: a folder, a named pipe, a device
// or a socket, or a link to one, is refused with a reason that says what it is, and the opening
// never blocks (a named pipe without a writer, a device). The kind is taken from the opened
// descriptor, so what is checked is what is read. Reading never goes past the size the file had
// when it was opened: a file that grows while it is read, or that never ends, costs no more.
//
// The object owns its descriptor and closes it when it goes; one thread at a time may use it.
// Failures are never thrown: Status() tells what went wrong and Reason() says it in words.

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

class CUserFile {
public:
    enum EStatus {
        OPEN,        // open for reading
        MISSING,     // nothing is there (also a link that leads nowhere)
        NOT_A_FILE,  // a folder, named pipe, device or socket, or a link to one; nothing was read
        OPEN_ERROR,  // there, but it could not be opened (no permission, ...)
        READ_ERROR,  // a read failed; the bytes before it were kept
    };

    // Whether a link in the path's last place is followed to the file it names, or refused ("it
    // is a link") as a file that must be the one at its path (a key file) is.
    enum ELinks { FOLLOW_LINKS, REFUSE_LINKS };

    // Opens `path` for reading, when it is a regular file.
    explicit CUserFile(const wxString& path, ELinks links = FOLLOW_LINKS);
    ~CUserFile();
    CUserFile(const CUserFile&) = delete;
    CUserFile& operator=(const CUserFile&) = delete;

    EStatus Status() const { return m_status; }
    bool IsOpen() const { return m_fd >= 0; }
    // Why the file could not be opened or read, as words that follow a colon: "it is a folder",
    // "it is a link to a named pipe", "Permission denied". Empty while all is well.
    const wxString& Reason() const { return m_reason; }
    // The file's length when it was opened; no read goes past it.
    std::uint64_t Size() const { return m_size; }
    // The bytes read so far.
    std::uint64_t Done() const { return m_done; }
    // True when the file ended before Size() (it was cut while it was read).
    bool Shrank() const { return m_shrank; }
    // The user who owns the opened file and its permission bits (0 while not open).
    std::uint32_t Owner() const { return m_owner; }
    unsigned Permissions() const { return m_permissions; }

    // Reads up to `count` bytes into `into`: the number read, 0 at Size() or at the end of the
    // file, -1 when the read failed (Status() READ_ERROR) or the file is not open.
    long Read(char* into, std::size_t count);
    // Reads up to `count` bytes at `offset` into `into`, leaving the position of Read() where it
    // is and never reading past Size(): the number read, 0 at Size() or at the end of the file,
    // -1 when the file is not open or the read failed (errno says why; Status() stays as it is,
    // so that the readers of other parts may go on). Any thread may call it while the file is
    // open, side by side with others.
    long ReadAt(char* into, std::size_t count, std::uint64_t offset) const;
    // Appends the rest of the file, up to Size(), to `bytes`. False when the file is not open or
    // a read failed (the bytes before the failure are appended); a file that shrank is no failure.
    bool ReadAll(std::string& bytes);
    // Closes the file now (the destructor does it otherwise).
    void Close();

private:
    void Refuse(EStatus status, const wxString& reason);

    int m_fd = -1;
    EStatus m_status = MISSING;
    wxString m_reason;
    std::uint64_t m_size = 0;
    std::uint64_t m_done = 0;
    bool m_shrank = false;
    std::uint32_t m_owner = 0;
    unsigned m_permissions = 0;
};
