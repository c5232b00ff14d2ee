#pragma once

// Every presenter kind, for screens and builders that pick among them.
#include "ui/presenters/IPresenter.h"
#include "ui/presenters/PresenterBehaviour.h"
#include "ui/presenters/PresenterDefault.h"
#include "ui/presenters/PresenterFadeCanvasGroup.h"
#include "ui/presenters/PresenterFadeGraphic.h"
#include "ui/presenters/PresenterMove.h"
#include "ui/presenters/PresenterMoveBounds.h"
#include "ui/presenters/PresenterParallel.h"
#include "ui/presenters/PresenterParticles.h"
#include "ui/presenters/PresenterRef.h"
#include "ui/presenters/PresenterScale.h"
#include "ui/presenters/PresenterTweened.h"
#include "ui/presenters/UIView.h"
