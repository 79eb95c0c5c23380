/*
 * Both methods visit the fields in the same order, and that order alone fixes each field's offset.
 * A field added, moved or resized in one must change in the other, and in Size. Equality also
 * compares the written bytes.
 */
#include "pagesetuprecord.h"

#include "lebytes.h"

std::vector<std::uint8_t> CPageSetupRecord::ToBytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(Size);
    for (std::int32_t v : {columnHeadersEveryPage, resizeColumns, smallerFont, confirmFontSize,
                           adjustColumnWidths, maximumPageArea})
        lebytes::PutInt32(out, v);
    for (double m : {leftMargin, rightMargin, topMargin, bottomMargin})
        lebytes::PutDouble(out, m);
    // Six slots take bytes 0 to 23 and the margins 24 to 55; these six end at 80, the closing zero
    // filling 76 to 79.
    for (std::int32_t v : {headerEveryPage, footer, syncPreview, horizontalLines, verticalLines,
                           std::int32_t(0)})
        lebytes::PutInt32(out, v);
    return out;
}

bool CPageSetupRecord::FromBytes(const std::vector<std::uint8_t>& bytes) {
    // Tested before any field is assigned, so a refused record is not half overwritten.
    if (bytes.size() != Size)
        return false;
    const std::uint8_t* in = bytes.data();
    std::int32_t* front[] = {&columnHeadersEveryPage, &resizeColumns, &smallerFont,
                             &confirmFontSize, &adjustColumnWidths, &maximumPageArea};
    for (std::int32_t* field : front) {
        *field = lebytes::GetInt32(in);
        in += 4;
    }
    for (double* margin : {&leftMargin, &rightMargin, &topMargin, &bottomMargin}) {
        *margin = lebytes::GetDouble(in);
        in += 8;
    }
    for (std::int32_t* field :
         {&headerEveryPage, &footer, &syncPreview, &horizontalLines, &verticalLines}) {
        *field = lebytes::GetInt32(in);
        in += 4;
    }
    return true;
}
