// truv.h -- the truv framework's public header: state, drawing, text, controls and text helpers
#pragma once

#include "framework/controls.h"
#include "framework/draw.h"
#include "framework/state.h"
#include "framework/strings.h"
#include "framework/text.h"
