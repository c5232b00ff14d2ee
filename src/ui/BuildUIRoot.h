#pragma once

class GradientBackground;
class UIRootScreens;

// The game scene's whole interface: one canvas with its safe area holding the head-up
// display and every screen, and the UIRoot that drives them. A screen whose builder
// does not exist yet is left unwired and logged once.
UIRootScreens* BuildUIRoot(GradientBackground* gradientBackground = nullptr);
