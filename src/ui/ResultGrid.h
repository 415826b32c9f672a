#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <QVariantList>

#include <memory>

namespace qvt {
namespace data { class Db; }

// The rows of one query result, every cell as text, read-only. The header row holds the
// column names as the database returns them.
class QueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryResultModel(QObject *parent = nullptr);
    ~QueryResultModel() override;

    // Replaces the content with the result of the query.
    void bind(data::Db &db, const QString &sql, const QVariantList &params);
    // Every data row of the result, including rows not yet fetched for display.
    int dataRowCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Result;
    std::unique_ptr<Result> m_result;
};

// MSHFlexGrid1: a read-only result grid. It keeps its own rows after the action's connection
// is closed; column widths are given in twips (1/1440 inch) and kept across bindings.
class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    void bind(data::Db &db, const QString &sql, const QVariantList &params = {});
    int dataRowCount() const { return m_model->dataRowCount(); }
    QueryResultModel &resultModel() { return *m_model; }
    void setColumnWidthTwips(int column, int twips);

private:
    QueryResultModel *m_model;
    QHash<int, int> m_widthsTwips;
};

// The row counter beside a grid: "OPEN FAULT: " and the number of data rows.
QString rowCounterText(int dataRows);

} // namespace qvt
