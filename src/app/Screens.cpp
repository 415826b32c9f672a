#include "app/ScreenRegistry.h"

// One line per screen the program has; the main menu enables the entries of the screens
// registered here.
namespace qvt {

void registerScreens(ScreenRegistry &registry)
{
    (void)registry;
}

} // namespace qvt
