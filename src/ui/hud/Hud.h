#pragma once

namespace uikit {
class RectTransform;
}
class UIRootScreens;

// Builds the head-up display under `parent` (the safe area) and wires its parts into
// `root`: score, best score, multiplier badge, level bar with its numbers, finite-mode
// gauge, notes line, next-figure hint, pause button and the cheer callout.
void BuildHud(uikit::RectTransform* parent, UIRootScreens& root);
