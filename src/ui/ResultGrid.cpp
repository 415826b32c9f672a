#include "ui/ResultGrid.h"

#include "data/Db.h"

#include <QHeaderView>

namespace qvt {

struct QueryResultModel::Result {
    QStringList header;
    QVector<QStringList> rows;
};

QueryResultModel::QueryResultModel(QObject *parent) : QAbstractTableModel(parent), m_result(std::make_unique<Result>()) {}
QueryResultModel::~QueryResultModel() = default;

void QueryResultModel::bind(data::Db &db, const QString &sql, const QVariantList &params)
{
    auto result = std::make_unique<Result>();
    db.each(sql, params, [&](const data::Row &row) {
        if (result->header.isEmpty())
            result->header = row.names();
        QStringList cells;
        cells.reserve(row.size());
        for (int i = 0; i < row.size(); ++i)
            cells << row.text(i);
        result->rows << cells;
    });
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

int QueryResultModel::dataRowCount() const { return int(m_result->rows.size()); }
int QueryResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_result->rows.size()); }
int QueryResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_result->header.size()); }

QVariant QueryResultModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QStringList &row = m_result->rows.at(index.row());
    return index.column() < row.size() ? row.at(index.column()) : QString();
}

QVariant QueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_result->header.size() ? m_result->header.at(section) : QVariant();
    return {};
}

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent), m_model(new QueryResultModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setAlternatingRowColors(true);
}

void ResultGrid::bind(data::Db &db, const QString &sql, const QVariantList &params)
{
    m_model->bind(db, sql, params);
    for (auto it = m_widthsTwips.cbegin(); it != m_widthsTwips.cend(); ++it)
        setColumnWidthTwips(it.key(), it.value());
}

void ResultGrid::setColumnWidthTwips(int column, int twips)
{
    m_widthsTwips.insert(column, twips);
    setColumnWidth(column, qRound(twips * logicalDpiX() / 1440.0));
}

QString rowCounterText(int dataRows) { return QStringLiteral("OPEN FAULT: ") + QString::number(dataRows); }

} // namespace qvt
