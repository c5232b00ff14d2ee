#pragma once

#include <string>

#include "render/ui/Canvas.h"
#include "render/ui/RectTransform.h"

namespace uikit {

// A root object with a Canvas (and its RectTransform).
Canvas* CreateCanvas(std::string name = "Canvas", int sortOrder = 0);
// A UI object under parent (or a root when null) with a RectTransform.
RectTransform* CreateUIObject(std::string name, RectTransform* parent);

}  // namespace uikit
