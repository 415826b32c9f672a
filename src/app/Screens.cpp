#include "app/PasswordChangeWindow.h"
#include "app/ScreenRegistry.h"

// One line per screen the program has; the main menu enables the entries of the screens
// registered here.
namespace qvt {

void registerScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("Form14"), Placement::OwnWindowCentred,
                 [](AppContext &ctx) { return new PasswordChangeWindow(ctx); });
}

} // namespace qvt
