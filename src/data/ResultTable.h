#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qvt {

// The cells of a query result as compact UTF-8 text: a header row of column names, the kind of
// each column's values, and the data rows in result order. Rows are only ever appended; a
// cell's text never moves once stored, so a finished table can be read from another thread
// (the spreadsheet export).
class ResultTable {
public:
    // What a column's values are, from the type of the result column: a spreadsheet writes
    // numbers and date-times as such, everything else as text.
    enum class Kind : unsigned char { Text, Number, DateTime };

    // Columns without a kind given hold text.
    explicit ResultTable(QStringList header = {}, std::vector<Kind> kinds = {});

    int columnCount() const { return int(m_header.size()); }
    Kind kind(int column) const { return m_kinds[size_t(column)]; }
    const std::vector<Kind> &kinds() const { return m_kinds; }
    int rowCount() const { return m_columns == 0 ? m_rows : int(m_cells.size() / size_t(m_columns)); }
    const QStringList &header() const { return m_header; }
    const char *headerUtf8(int column) const { return m_headerUtf8.at(size_t(column)).constData(); }

    // A data row's cell: NUL-terminated UTF-8 (a NUL inside the text ends it).
    const char *cellUtf8(int row, int column) const { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    QString cell(int row, int column) const { return QString::fromUtf8(cellUtf8(row, column)); }

    // Appends one row; missing cells are empty, extra ones are dropped.
    void appendRow(const QStringList &cells);

private:
    const char *store(const QByteArray &utf8);

    QStringList m_header;
    std::vector<QByteArray> m_headerUtf8;
    std::vector<Kind> m_kinds;
    int m_columns = 0;
    int m_rows = 0; // rows of a table without columns
    std::vector<const char *> m_cells;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
};

} // namespace qvt
