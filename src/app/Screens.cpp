#include "app/PasswordChangeWindow.h"
#include "app/ScreenRegistry.h"

#include "screens/customer/CustomerRecord.h"
#include "screens/customer/InnerVlanWindow.h"
#include "screens/customer/VoipIpWindow.h"
#include "screens/complaints/ComplaintDesk.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "screens/complaints/OpenComplaintBoard.h"

// One line per screen the program has; the main menu enables the entries of the screens
// registered here.
namespace qvt {

void registerScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("Form14"), Placement::OwnWindowCentred,
                 [](AppContext &ctx) { return new PasswordChangeWindow(ctx); });
    registry.add(QStringLiteral("Form1"), Placement::MdiMaximized,
                 [](AppContext &c) { return new customer::CustomerRecord(c); });
    registry.add(QStringLiteral("Form17"), Placement::OwnWindowCentred,
                 [](AppContext &c) { return new customer::InnerVlanWindow(c); });
    registry.add(QStringLiteral("Form18"), Placement::OwnWindowCentred,
                 [](AppContext &c) { return new customer::VoipIpWindow(c); });
    registry.add(QStringLiteral("Form3"), Placement::MdiMaximized, [](AppContext &c) { return new ComplaintDesk(c); });
    registry.add(QStringLiteral("Form4"), Placement::MdiMaximized, [](AppContext &c) { return new OpenComplaintBoard(c); });
    registry.add(QStringLiteral("Form6"), Placement::OwnWindowCentred, [](AppContext &c) { return new NocPerformanceWindow(c); });
}

} // namespace qvt
