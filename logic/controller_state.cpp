/*
 * Defines the one shared polling record, with every field starting at zero.
 */
#include "logic/controller_state.h"

TControllerState ControllerState{};
