/*
 * Holds the shared root pointer, null until a root awakes.
 */
#include "ui/UIRoot.h"

UIRoot* UIRoot::main = nullptr;
