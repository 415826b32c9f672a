#include "app/Screens.h"

#include "app/PasswordChangeWindow.h"
#include "ports/FormNames.h"
#include "ports/ScreenRegistry.h"

#include "screens/complaints/ComplaintDesk.h"
#include "screens/complaints/NocPerformanceWindow.h"
#include "screens/complaints/OpenComplaintBoard.h"
#include "screens/customer/CustomerRecord.h"
#include "screens/customer/InnerVlanWindow.h"
#include "screens/customer/VoipIpWindow.h"
#include "screens/faults/CircleDirectory.h"
#include "screens/faults/EquipmentDirectory.h"
#include "screens/faults/FaultDesk.h"
#include "screens/faults/SlaBoard.h"
#include "screens/faults/SsaDirectory.h"
#include "screens/noc/NocDashboard.h"
#include "screens/onu/EngineerDirectory.h"
#include "screens/onu/OnuConfiguration.h"
#include "screens/onu/UserApStatus.h"

// One line per screen the program has; the main menu enables the entries of the screens
// registered here.
namespace qvt {

void registerScreens(ScreenRegistry &registry)
{
    registry.add(forms::PasswordChange, Placement::OwnWindowCentred,
                 [](AppContext &ctx) { return new PasswordChangeWindow(ctx); });
    registry.add(forms::CustomerRecord, Placement::MdiMaximized,
                 [](AppContext &c) { return new customer::CustomerRecord(c); });
    registry.add(forms::InnerVlan, Placement::OwnWindowCentred,
                 [](AppContext &c) { return new customer::InnerVlanWindow(c); });
    registry.add(forms::VoipIp, Placement::OwnWindowCentred,
                 [](AppContext &c) { return new customer::VoipIpWindow(c); });
    registry.add(forms::ComplaintDesk, Placement::MdiMaximized, [](AppContext &c) { return new ComplaintDesk(c); });
    registry.add(forms::OpenComplaintBoard, Placement::MdiMaximized, [](AppContext &c) { return new OpenComplaintBoard(c); });
    registry.add(forms::NocPerformance, Placement::OwnWindowCentred, [](AppContext &c) { return new NocPerformanceWindow(c); });
    registry.add(forms::FaultDesk, Placement::MdiMaximized, [](AppContext &c) { return new FaultDesk(c); });
    registry.add(forms::CircleDirectory, Placement::OwnWindowCentred, [](AppContext &c) { return new CircleDirectory(c); });
    registry.add(forms::SsaDirectory, Placement::OwnWindowCentred, [](AppContext &c) { return new SsaDirectory(c); });
    registry.add(forms::EquipmentDirectory, Placement::OwnWindow, [](AppContext &c) { return new EquipmentDirectory(c); });
    registry.add(forms::SlaBoard, Placement::MdiMaximized, [](AppContext &c) { return new SlaBoard(c); });
    registry.add(forms::OnuConfiguration, Placement::MdiMaximized, [](AppContext &c) { return new onu::OnuConfiguration(c); });
    registry.add(forms::UserAndApStatus, Placement::MdiMaximized, [](AppContext &c) { return new onu::UserApStatus(c); });
    registry.add(forms::EngineerDirectory, Placement::OwnWindow, [](AppContext &c) { return new onu::EngineerDirectory(c); });
    registry.add(forms::NocDashboard, Placement::MdiMaximized, [](AppContext &c) { return new NocDashboard(c); });
}

} // namespace qvt
