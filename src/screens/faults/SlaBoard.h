#pragma once

#include "screens/faults/SlaStore.h"
#include "ui/Screen.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <utility>

namespace Ui { class SlaBoard; }

namespace qvt {

// Form5, "SLA": the outages of access points and OLTs (olt_status). The grid lists those not
// closed, or those of a status, circle and SSA; SUBMIT lists the previous day's; an outage is
// closed with its reason and responsible party; REPEATED DOWN AP lists in Form6 the equipment
// down more than once in a period; EXPORT hands the grid to a spreadsheet.
class SlaBoard : public ui::Screen {
    Q_OBJECT
public:
    explicit SlaBoard(AppContext &context, QWidget *parent = nullptr);
    ~SlaBoard() override;

private:
    void statusChosen();
    void circleChosen();
    void ssaChosen();
    void showDayBefore();
    void loadOutage();
    void closeOutage();
    std::optional<std::pair<QDateTime, QDateTime>> boxPeriod();
    void showRepeatedDown();
    // NOC DASHBOARD: the dashboard over the period of the boxes, or its default period.
    void showDashboard();
    void exportGrid();

    void refill(SlaStore &store, const data::Statement &statement);

    std::unique_ptr<Ui::SlaBoard> ui;
};

} // namespace qvt
