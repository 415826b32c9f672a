#pragma once

#include "screens/noc/NocStore.h"
#include "ui/Screen.h"

#include <QDateTime>

#include <memory>

namespace Ui { class NocDashboard; }
class QChartView;

namespace qvt {

// Form19, "NOC DASHBOARD": for a period (two date boxes, the last 30 days at first) and an
// optional circle and SSA, the availability of every access point from the outages of
// olt_status (worst first), the open complaints by age per SSA and per engineer against the
// target (setting Complaints/TargetHours), and three charts: outages per day, complaints logged
// and closed per day, the ten access points of lowest availability. Each grid exports, each
// chart saves as PNG, and a hovered bar or point shows its figure.
//
// Opened from the main menu ("NOC DASHBOARD") or by any window with
// m_ctx.screens.open(forms::NocDashboard); an opener that has a period of its own passes it
// with showPeriod().
class NocDashboard : public ui::Screen {
    Q_OBJECT
public:
    explicit NocDashboard(AppContext &context, QWidget *parent = nullptr);
    ~NocDashboard() override;

    // Puts the period into the date boxes and shows the figures for it.
    void showPeriod(const QDateTime &start, const QDateTime &end);
    // Shows the figures for the period of the date boxes and the chosen circle and SSA.
    void showFigures();

private:
    void circleChosen();
    void exportGrid();
    void saveChart(QChartView *view, const QString &what);

    // The period of the boxes, its end cut to now; nothing (after a message) when a box is no
    // date and time or the period is empty.
    std::optional<NocStore::Period> readPeriod();
    NocStore::Filter filter() const;

    void drawOutages(const NocStore::Period &period, const std::vector<NocStore::DayCount> &outages);
    void drawComplaints(const NocStore::Period &period, const std::vector<NocStore::DayCount> &logged,
                        const std::vector<NocStore::DayCount> &closed);
    void drawWorst(const std::vector<NocStore::Availability> &worst);
    void showHovered(const QString &text);

    std::unique_ptr<Ui::NocDashboard> ui;
};

} // namespace qvt
