#pragma once

#include "screens/onu/OnuRules.h"
#include "ui/Screen.h"

#include <memory>

namespace Ui { class UserApStatus; }

namespace qvt {
namespace data { struct Statement; }

namespace onu {

class StatusStore;

// Form15, "USER AND AP STATUS": the active sites of a service, a circle or an SSA of a circle
// in a grid (exported to a spreadsheet on request), and their customers counted by account
// state: all, active, inactive, suspended by the operator's policy, marked for deletion,
// deleted.
class UserApStatus : public ui::Screen {
    Q_OBJECT
public:
    explicit UserApStatus(AppContext &context, QWidget *parent = nullptr);
    ~UserApStatus() override;

private:
    void circleChosen();
    void ssaChosen();
    void serviceChosen();
    void exportGrid();

    void showSites(StatusStore &store, const data::Statement &sites);
    void showCounts(const StatusCounts &counts);

    std::unique_ptr<Ui::UserApStatus> ui;
};

} // namespace onu
} // namespace qvt
