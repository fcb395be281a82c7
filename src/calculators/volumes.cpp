// The area-or-volume chooser, the volume menu and the six volumes.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// Holds the six volume calculations and, further down, the chooser that leads either to them or to
// the area menu defined in areas.cpp. The ids start at 17 because the chooser takes 16, the first
// of the block. This table and its menu come before the chooser, whose option has to name them.
constexpr auto kVolumes = Menu(
    FirstId(Group::AreaOrVolume) + 1, {{13, 10, "Choose one shape..."}},
    {
        Calculation({15, 13, "1. Cube"},
                    Labelled({"What is the length of one of the edges of the cube"},
                             "The volume of the cube is"),
                    [](const CalcInputs& v) { return Cubed(In(v, 0)); }),
        Calculation({16, 13, "2. Rectangular Solid"},
                    Labelled({"What is the length of the rectangular solid",
                              "What is the width of the rectangular solid",
                              "What is the height of the rectangular solid"},
                             "The volume of the rectangular solid is"),
                    [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) * In(v, 2); }),
        // The result line says "area", as the program always has.
        Calculation({17, 13, "3. Cylinder"},
                    Labelled({"What is the radius of the base of the cylinder",
                              "What is the height of the cylinder"},
                             "The area of the cylinder is"),
                    [](const CalcInputs& v) { return (Squared(In(v, 0)) * Pi(v)) * In(v, 1); }),
        Calculation({18, 13, "4. Pyramid"},
                    Labelled({"What is the area of the base of the pyramid",
                              "What is the height of the pyramid"},
                             "The volume of the pyramid is"),
                    [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) / Widen(3); }),
        Calculation({19, 13, "5. Cone"},
                    Labelled({"What is the radius of the base of the cone",
                              "What is the height of the cone"},
                             "The volume of the cone is"),
                    [](const CalcInputs& v) {
                      // The same product as the cylinder's, divided by 3 as the last step: radius
                      // 3 and height 4 give 9 * gPi * 4 / 3, about 37.70. Multiplying by a third
                      // instead would bring in another rounding, since binary cannot hold a third
                      // exactly.
                      return ((Squared(In(v, 0)) * Pi(v)) * In(v, 1)) / Widen(3);
                    }),
        Calculation(
            {20, 13, "6. Sphere"},
            Labelled({"What is the radius of the sphere"}, "The volume of the sphere is"),
            [](const CalcInputs& v) { return ((Cubed(In(v, 0)) * Pi(v)) * Widen(4)) / Widen(3); }),
    },
    13, "What shape");

// Absent from groups.h and local to this file, since the chooser below is what opens it.
constinit const MenuScreen kVolumeMenu{kVolumes};

// The answers are compared from the last option up.
constexpr auto kAreaOrVolume =
    Menu(FirstId(Group::AreaOrVolume), {{13, 10, "Please choose one of the choices below..."}},
         {
             Opens({15, 10, "1. Calculate the area of a figure."}, kAreaMenu),
             Opens({16, 10, "2. Calculate the volume of a figure."}, kVolumeMenu),
         },
         10, "Which one do you choose", AnswerOrder::LastToFirst);

// Both tables go into one call because they share the block 16 to 31, and ids are compared across
// all the tables passed. The chooser adds only its own id, as options that open menus are skipped;
// the area menu's ids are checked in its own file.
static_assert(IdsFitGroup(Group::AreaOrVolume, kAreaOrVolume, kVolumes),
              "screen ids collide or leave the group's block");

}  // namespace

// The first of the four groups in AllCalculatorGroups, and the way from the main menu to both the
// volumes and the areas.
constinit const MenuScreen kAreaOrVolumeMenu{kAreaOrVolume};

}  // namespace qv::calc
