#pragma once

#include "screens/complaints/ComplaintStore.h"
#include "ui/Screen.h"

#include <QColor>
#include <QDateTime>

#include <memory>

namespace Ui { class OpenComplaintBoard; }

namespace qvt {

class ResultTable;

// Form4, " OPEN COMPLAIN": the complaints that are not closed, longest pending first, with
// filters by circle, SSA, status and service and a counter of the listed rows; looks up one
// complaint by number or customer id; exports the list; computes the NOC performance
// figures for a date range and shows them in Form6. A complaint open longer than the target
// (setting Complaints/TargetHours) has its row coloured.
class OpenComplaintBoard : public ui::Screen {
    Q_OBJECT
public:
    explicit OpenComplaintBoard(AppContext &context, QWidget *parent = nullptr);
    ~OpenComplaintBoard() override;

    // The background of a row of the list at that time: the colour of a complaint past the
    // target, or none (closed, or younger than the target).
    static QColor rowColour(const ResultTable &table, int row, const QDateTime &now, int targetHours);

private:
    void circleChosen();
    void ssaChosen();
    void statusChosen();
    void serviceChosen();
    void lookUpComplaint();
    void lookUpCustomer();
    void showNocPerformance();
    void exportGrid();
    void goBack();

    // Binds the grid to the statement (the counter follows the grid's count).
    void refill(ComplaintStore &store, const ComplaintStore::GridQuery &query);

    std::unique_ptr<Ui::OpenComplaintBoard> ui;
};

} // namespace qvt
