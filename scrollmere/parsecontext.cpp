#include "parsecontext.h"

void CParseContext::Merge(const CParseContext& other) {
    version = other.version;
    Take(other.earliest);
    Take(other.latest);
}

CParseContext& CParseContext::Current() {
    static CParseContext ctx;
    return ctx;
}
