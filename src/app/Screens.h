#pragma once

namespace qvt {

class ScreenRegistry;

// Registers every screen the program has, with its placement and how it is built.
void registerScreens(ScreenRegistry &registry);

} // namespace qvt
