// input.h -- the input module: the game's view of the one input device
#pragma once

#include "core/object.h"
#include "runtime/input_device.h"

// ---- state ----

extern Ref<c_InputDevice> bb_input_device;

// Start values of this module's globals (part of bbInit).
void bb_input_InitGlobals();

// ---- the module's functions ----

int bb_input_SetInputDevice(Ref<c_InputDevice> device);
bool bb_input_KeyDown(int key);
int bb_input_KeyHit(int key);
// Next typed character of this update, 0 when none is left.
int bb_input_GetChar();
bool bb_input_MouseDown(int button);
float bb_input_MouseX();
float bb_input_MouseY();
bool bb_input_TouchDown(int finger);
float bb_input_TouchX(int finger);
float bb_input_TouchY(int finger);
bool bb_input_JoyDown(int button, int port);
float bb_input_JoyX(int index, int port);
float bb_input_JoyY(int index, int port);
