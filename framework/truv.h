// truv.h -- the truv framework's public header: state, drawing, text, controls, text helpers, menus, settings
// and sounds
#pragma once

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "framework/strings.h"
#include "framework/text.h"

#include "framework/menu.h"
#include "framework/settings.h"
#include "framework/sound.h"

#include "framework/credits.h"
#include "framework/name_entry.h"
#include "framework/online.h"
