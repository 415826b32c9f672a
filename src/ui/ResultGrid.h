#pragma once

#include "ui/QueryResultModel.h"

#include <QHash>
#include <QLabel>
#include <QTableView>

#include <memory>

namespace qvt {

// MSHFlexGrid1: a read-only result grid. It keeps its own rows after the action's connection
// is closed; column widths are given in twips (1/1440 inch) and kept across bindings.
class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    using Reading = QueryResultModel::Reading;
    // What a binding does to the counter of showCountIn(): the counter follows the new result,
    // or keeps what it shows (through the new result's count and rows read on) until a later
    // binding or show() that it follows.
    enum class Counter { Follows, Kept };
    void bind(data::Db &db, const data::Statement &statement, Reading reading = Reading::AsShown, Counter counter = Counter::Follows);
    // A statement without an order of its rows: read whole.
    void bind(data::Db &db, const QString &sql, const QVariantList &params = {}, Reading reading = Reading::AsShown)
    {
        bind(db, data::Statement{sql, params, {}}, reading);
    }
    // A result read whole elsewhere (data::readWhole), shown on the window's thread.
    void show(std::shared_ptr<ResultTable> table, const data::ConnectionFactory &factory, const data::Statement &statement);
    int dataRowCount() const { return m_model->dataRowCount(); }
    QueryResultModel &resultModel() { return *m_model; }
    // Shows the grid's number of data rows in the label whenever it is known, as
    // rowCounterText() writes it (unless the binding keeps the counter).
    void showCountIn(QLabel *label);
    void setColumnWidthTwips(int column, int twips);

private:
    void applyWidths();

    QueryResultModel *m_model;
    QHash<int, int> m_widthsTwips;
    bool m_counterFollows = true; // the counter shows the count of the last binding
};

// The row counter beside a grid: "OPEN FAULT: " and the number of data rows.
QString rowCounterText(int dataRows);

} // namespace qvt
