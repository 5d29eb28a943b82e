#include "model/clsIntervalCaption.h"

// clsIntervalCaption takes every member from IntervalPanelSettings (clsInterval.cpp).
