#pragma once
// What opening a map may cost at most: the size of its text (as stored, or once unpacked), the
// number of its elements, how deep they nest and the memory of the document parsed from it. A
// map of 5,000 rules is 2.5 MB of text in 30,000 elements nested five deep, and 34 MB as a
// document; the bounds lie some fifteen times beyond that, far past any real map, and stop a
// hostile text early, with a message that names the bound.
// Constants: any thread may read them.

#include <cstddef>

namespace mapbounds {

// The text of a map, in bytes of UTF-8.
inline constexpr std::size_t kMaxTextBytes = std::size_t{32} << 20;
// Elements in the whole document.
inline constexpr std::size_t kMaxElements = 500000;
// Elements inside one another, the root element counted.
inline constexpr int kMaxDepth = 64;
// What the parser and the document it builds hold in memory at once.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t{512} << 20;

// A bound in bytes as whole megabytes, for messages.
inline constexpr std::size_t Megabytes(std::size_t bytes) { return bytes >> 20; }

}  // namespace mapbounds
