#pragma once
// The builder of one log record, used by CRecordStore only: it reads a record text in the format
// of the parse context, cuts out a business-object dump, flattens the message and writes the
// record into the slot it is given, with the texts it makes up in an arena. It works on the
// calling thread, on a slot, an arena and a parse context that no other thread uses meanwhile.
// Every text makes a record; only a block the system cannot give fails, with std::bad_alloc.

#include <cstddef>
#include <string>
#include <string_view>

#include "logtime.h"
#include "parsecontext.h"
#include "record.h"
#include "textarena.h"

// Builds one record: reads the fields in the given format, cuts out the dump, flattens the
// message. Fields are views into the record text or into this builder's scratch texts until
// Build copies the made-up ones into the store's arena.
class CRecordBuilder {
public:
    CRecordBuilder(CTextArena& arena, char* text, std::size_t len, CParseContext& ctx)
        : m_arena(arena), m_text(text), m_len(len), m_ctx(ctx) {}

    // Writes the record into `r` (a record as newly made).
    void Build(CRecord& r);

private:
    void ReadV1();
    void ReadV2();
    void ReadTagged();
    void ExtractBODump();
    void FlattenMessage();
    void TakeTime(std::string_view value, bool onlyValid);

    // Makes a field's bytes writable: they lie in the record text or in a scratch text.
    char* Writable(std::string_view v) { return const_cast<char*>(v.data()); }
    bool InText(std::string_view v) const {
        return v.data() >= m_text && v.data() + v.size() <= m_text + m_len;
    }

    CTextArena& m_arena;
    char* m_text;
    std::size_t m_len;
    CParseContext& m_ctx;
    std::string_view m_f[FIELD_COUNT];
    CLogTime m_time;
    int m_ms = 0;
    int m_msgNo = 0;
    std::string m_joined;  // format 2: type, blank, message
    std::string m_cut;     // message around a cut-out dump
};
