#include "comparerows.h"

#include "bodkit.h"

std::vector<SCompareRow> CCompareRows::Build(const BusinessObject&, const BusinessObject&) {
    return {};
}
