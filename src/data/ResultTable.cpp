/*
 * Stores each appended cell's UTF-8 text, with its terminating NUL, in large heap blocks and keeps
 * one pointer per cell in row-major order, so a cell sits at row × columns + column. Blocks are
 * only ever added, and none is freed or moved while the table lives, so every stored pointer stays
 * valid.
 */
#include "data/ResultTable.h"

#include <cstring>

namespace qvt {

namespace {
constexpr size_t kBlockBytes = size_t(1) << 20;
// Every empty or missing cell points at this one static string and takes no block space.
const char kEmpty[] = "";
} // namespace

ResultTable::ResultTable(QStringList header, std::vector<Kind> kinds)
    : m_header(std::move(header)), m_kinds(std::move(kinds)), m_columns(int(m_header.size()))
{
    // Gives one kind per header column: missing kinds become Text, and any beyond the header are
    // cut off.
    m_kinds.resize(m_header.size(), Kind::Text);
    m_headerUtf8.reserve(m_header.size());
    for (const QString &name : m_header)
        m_headerUtf8.push_back(name.toUtf8());
}

void ResultTable::appendRow(const QStringList &cells)
{
    // A table without columns has no cells to count, so its rows are counted on their own.
    if (m_columns == 0) {
        ++m_rows;
        return;
    }
    for (int c = 0; c < m_columns; ++c)
        m_cells.push_back(c < cells.size() ? store(cells.at(c).toUtf8()) : kEmpty);
}

const char *ResultTable::store(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return kEmpty;
    const size_t need = size_t(utf8.size()) + 1;
    // A cell that does not fit in the current block opens a new block of 1 MiB, or of exactly its
    // own size when larger; the rest of the old block is left unused.
    if (m_blocks.empty() || m_blockUsed + need > m_blockSize) {
        m_blockSize = need > kBlockBytes ? need : kBlockBytes;
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char *at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, utf8.constData(), need); // the QByteArray's terminating NUL included
    m_blockUsed += need;
    return at;
}

} // namespace qvt
