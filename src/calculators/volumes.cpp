// The area-or-volume chooser, the volume menu and the six volumes.

#include "calculators/formulas.h"
#include "calculators/groups.h"
#include "calculators/layouts.h"

namespace qv::calc {

namespace {

// The volume calculations kept together as one constant, whose members the volume menu points to.
// Initialisers must follow the order of declaration.
struct Volumes {
  CalcScreen cube, rectangularSolid, cylinder, pyramid, cone, sphere;
};

// Prompts and formulas are tied only by position: slot 0 is the first prompt's value, slot 1 the
// second's. A cylinder of radius 2 and height 5 gives 4, then 4 times gPi, then about 62.83. The
// grouping of each product is part of the result, since every Extended operation may round.
constinit const Volumes kVolumes = {
    .cube = {0x12,
             Labelled({"What is the length of one of the edges of the cube"},
                      "The volume of the cube is"),
             [](const CalcInputs& v) { return Cubed(In(v, 0)); }},
    .rectangularSolid = {0x13,
                         Labelled({"What is the length of the rectangular solid",
                                   "What is the width of the rectangular solid",
                                   "What is the height of the rectangular solid"},
                                  "The volume of the rectangular solid is"),
                         [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) * In(v, 2); }},
    // The result line says "area", as the program always has.
    .cylinder = {0x14,
                 Labelled({"What is the radius of the base of the cylinder",
                           "What is the height of the cylinder"},
                          "The area of the cylinder is"),
                 [](const CalcInputs& v) { return (Squared(In(v, 0)) * Pi(v)) * In(v, 1); }},
    .pyramid = {0x15,
                Labelled({"What is the area of the base of the pyramid",
                          "What is the height of the pyramid"},
                         "The volume of the pyramid is"),
                [](const CalcInputs& v) { return (In(v, 0) * In(v, 1)) / Widen(3); }},
    .cone = {0x16,
             Labelled(
                 {"What is the radius of the base of the cone", "What is the height of the cone"},
                 "The volume of the cone is"),
             [](const CalcInputs& v) {
               // Dividing by 3 comes last, so only the finished product is divided. Radius 3 and
               // height 4 give 9, about 28.274 after gPi, 113.097 after the height, and 37.699 at
               // the end.
               return ((Squared(In(v, 0)) * Pi(v)) * In(v, 1)) / Widen(3);
             }},
    .sphere = {0x17, Labelled({"What is the radius of the sphere"}, "The volume of the sphere is"),
               [](const CalcInputs& v) {
                 // Radius 3 gives 27, then about 84.823, 339.292 and 113.097. Multiplying by 4 and
                 // dividing by 3 stay separate steps, because 4/3 has no exact binary form and
                 // would bring in a rounding of its own.
                 return ((Cubed(In(v, 0)) * Pi(v)) * Widen(4)) / Widen(3);
               }},
};

// Local to this file, as only the chooser below opens it; it must therefore be defined before that
// one.
constinit const MenuScreen kVolumeMenu{0x11,
                                       {{13, 10, "Choose one shape..."}},
                                       {{15, 13, "1. Cube"},
                                        {16, 13, "2. Rectangular Solid"},
                                        {17, 13, "3. Cylinder"},
                                        {18, 13, "4. Pyramid"},
                                        {19, 13, "5. Cone"},
                                        {20, 13, "6. Sphere"}},
                                       13,
                                       "What shape",
                                       {{"1", &kVolumes.cube},
                                        {"2", &kVolumes.rectangularSolid},
                                        {"3", &kVolumes.cylinder},
                                        {"4", &kVolumes.pyramid},
                                        {"5", &kVolumes.cone},
                                        {"6", &kVolumes.sphere}}};

}  // namespace

// An answer may lead to another menu as well as to a calculation. The area menu is defined
// elsewhere, and its address alone is enough for constant initialisation here. Each answer text
// carries its own target, so listing "2" before "1" does not change what either opens.
constinit const MenuScreen kAreaOrVolumeMenu{
    0x10,
    {{13, 10, "Please choose one of the choices below..."}},
    {{15, 10, "1. Calculate the area of a figure."},
     {16, 10, "2. Calculate the volume of a figure."}},
    10,
    "Which one do you choose",
    {{"2", &kVolumeMenu}, {"1", &kAreaMenu}}};

}  // namespace qv::calc
