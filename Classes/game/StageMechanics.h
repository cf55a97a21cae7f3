// The table of stage mechanics: each record type with the class that plays it. The factory builds
// from it, and code that needs each class itself (benchmarks, for one) walks the same table, so a
// mechanic added here is picked up everywhere.
#pragma once

#include "stages/Stage10Layer.h"
#include "stages/Stage1Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"

// Stands for a mechanic class in a call: visit(type, MechanicTag<Stage1Layer>{}, "bar pairs").
template <class Mechanic>
struct MechanicTag {
    using type = Mechanic;
};

// Calls visit(stageType, MechanicTag<Class>{}, description) once per mechanic, by type.
template <class Visitor>
void forEachStageMechanic(Visitor&& visit) {
    visit(1, MechanicTag<Stage1Layer>{}, "bar pairs");
    visit(2, MechanicTag<Stage10Layer>{}, "columns of square blocks");
    visit(3, MechanicTag<Stage8Layer>{}, "columns of balls");
    visit(4, MechanicTag<Stage4Layer>{}, "the road");
    visit(5, MechanicTag<Stage9Layer>{}, "pillars with deadly faces");
    visit(6, MechanicTag<Stage7Layer>{}, "spinning blades");
    visit(7, MechanicTag<Stage5Layer>{}, "escalator columns");
    visit(8, MechanicTag<Stage6Layer>{}, "lunging hunters");
    visit(9, MechanicTag<Stage2Layer>{}, "bobbing bars");
    visit(10, MechanicTag<Stage3Layer>{}, "diamond waves with charges");
}
