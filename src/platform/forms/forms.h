// The forms toolkit: forms, controls, control arrays and menus.
//
// A form is a set of controls with event handlers. A program module builds
// its form once (the design state), sets the handlers, and then works only
// through the properties and methods the headers below declare; it never
// draws and never sees the backend. The Toolkit (toolkit.h) owns the event
// loop, the focus, the menus in use, timers and devices.
//
// This header brings the whole toolkit of controls: control.h holds what
// every control shares and the conventions they all follow, each kind has a
// header of its own (label.h, text_box.h, command_button.h, frame.h,
// option_button.h, check_box.h, picture_box.h, list_box.h, combo_box.h,
// scroll_bar.h, timer.h), and beside them canvas.h (what forms and picture
// boxes print into), menu_bar.h, form.h, control_array.h and caption_text.h
// (a text's size, a caption's access key).
#pragma once

#include "platform/forms/canvas.h"
#include "platform/forms/caption_text.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/command_button.h"
#include "platform/forms/control.h"
#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/menu_bar.h"
#include "platform/forms/option_button.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
