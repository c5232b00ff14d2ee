/*
 * Offers the segment's transform as a reference frame while enabled; disabling and destroying both
 * withdraw it.
 */
#include "gameplay/Stack.h"

#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"

void Stack::OnEnable() { engine::ReferenceFrame::Announce(*transform()); }

void Stack::OnDisable() { engine::ReferenceFrame::Withdraw(*transform()); }

void Stack::OnDestroy() { engine::ReferenceFrame::Withdraw(*transform()); }
