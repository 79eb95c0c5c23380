#include "buffer.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPage = 4096;
std::size_t PageRound(std::size_t size) { return (size + kPage - 1) & ~(kPage - 1); }

// Large blocks given back are kept for the next large block instead of going back to the system:
// the kernel zeroes every fresh page, which costs a third of reading a big log, while a kept page
// costs nothing. Kept blocks are marked lazily free (MADV_FREE), so the kernel takes them back when
// memory runs short; what is kept is at most a quarter of the physical memory.
class CPagePool {
public:
    static CPagePool& Get() {
        static CPagePool* pool = new CPagePool;  // never destroyed: buffers may outlive statics
        return *pool;
    }

    // A block of at least `size` bytes (a multiple of the page size) made from kept blocks, or
    // nullptr when none is kept. A larger block is cut down; a smaller one grows.
    char* Take(std::size_t size) {
        std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        // The smallest block that is large enough, else the largest one.
        std::size_t best = m_blocks.size();
        std::size_t largest = 0;
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].size >= size && (best == m_blocks.size() || m_blocks[i].size < m_blocks[best].size))
                best = i;
            if (m_blocks[i].size > m_blocks[largest].size)
                largest = i;
        }
        const SBlock block = m_blocks[best == m_blocks.size() ? largest : best];
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(best == m_blocks.size() ? largest : best));
        m_bytes -= block.size;
        if (block.size == size)
            return block.data;
        void* p = ::mremap(block.data, block.size, size, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) {
            ::munmap(block.data, block.size);
            return nullptr;
        }
        return static_cast<char*>(p);
    }

    // Keeps a block for later; false when it is not kept (the caller unmaps it).
    bool Give(char* data, std::size_t size) {
#ifdef MADV_FREE
        std::lock_guard lock(m_mutex);
        if (m_bytes + size > Capacity() || ::madvise(data, size, MADV_FREE) != 0)
            return false;
        m_blocks.push_back({data, size});
        m_bytes += size;
        return true;
#else
        (void)data;
        (void)size;
        return false;
#endif
    }

    void ReleaseAll() {
        std::lock_guard lock(m_mutex);
        for (const SBlock& b : m_blocks)
            ::munmap(b.data, b.size);
        m_blocks.clear();
        m_bytes = 0;
    }

private:
    struct SBlock {
        char* data;
        std::size_t size;
    };
    static std::size_t Capacity() {
        static const std::size_t cap = [] {
            const long pages = ::sysconf(_SC_PHYS_PAGES);
            return pages > 0 ? static_cast<std::size_t>(pages) * kPage / 4 : std::size_t(1) << 30;
        }();
        return cap;
    }
    std::mutex m_mutex;
    std::vector<SBlock> m_blocks;
    std::size_t m_bytes = 0;
};

}  // namespace

CBuffer::CBuffer(std::size_t size) : m_size(size) {
    if (size >= (1u << 20)) {
        m_size = PageRound(size);
        if (char* kept = CPagePool::Get().Take(m_size)) {
            m_data = kept;
            m_mapped = true;
            return;
        }
        void* p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, m_size, MADV_HUGEPAGE);
#endif
        m_data = static_cast<char*>(p);
        m_mapped = true;
    } else {
        m_data = new char[size ? size : 1];
    }
}

void CBuffer::ReleaseKept() { CPagePool::Get().ReleaseAll(); }

CBuffer::~CBuffer() {
    if (!m_data)
        return;
    if (m_mapped) {
        if (!CPagePool::Get().Give(m_data, m_size))
            ::munmap(m_data, m_size);
    } else {
        delete[] m_data;
    }
}

CBuffer& CBuffer::operator=(CBuffer&& o) noexcept {
    if (this != &o) {
        CBuffer gone(std::move(*this));
        m_data = o.m_data;
        m_size = o.m_size;
        m_mapped = o.m_mapped;
        o.m_data = nullptr;
        o.m_size = 0;
    }
    return *this;
}
