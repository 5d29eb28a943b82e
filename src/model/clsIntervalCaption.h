#pragma once
// Settings of the unit caption labels: the same members, initial values, setter rules and events
// as clsInterval. Only the style members are used; the unit flags and captions keep their
// initial values.
#include "model/clsInterval.h"

namespace orv {

class clsIntervalCaption : public IntervalPanelSettings {
public:
    clsIntervalCaption() = default;
};

}  // namespace orv
