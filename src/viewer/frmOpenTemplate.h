#pragma once
// The open dialog lives with the stores' windows, where the screen saver finds it too.
#include "stores/qt/frmOpenTemplate.h"
