#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qvt {

// The cells of a query result as compact UTF-8 text: a header row of column names and the
// data rows in result order. Rows are only ever appended; a cell's text never moves once
// stored, so a finished table can be read from another thread (the spreadsheet export).
class ResultTable {
public:
    explicit ResultTable(QStringList header = {});

    int columnCount() const { return int(m_header.size()); }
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
    int m_columns = 0;
    int m_rows = 0; // rows of a table without columns
    std::vector<const char *> m_cells;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
};

} // namespace qvt
