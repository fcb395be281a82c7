#pragma once
// The calculator screens reached from the main menu: five groups of menus and calculations.

#include "shell/shell.h"

namespace qv {

// Area or volume (main-menu answer "1").
const ShellScreen& AreaOrVolumeMenu();
const ShellScreen& VolumeMenu();
const ShellScreen& CubeVolume();
const ShellScreen& RectangularSolidVolume();
const ShellScreen& CylinderVolume();
const ShellScreen& PyramidVolume();
const ShellScreen& ConeVolume();
const ShellScreen& SphereVolume();

const ShellScreen& AreaMenu();
const ShellScreen& CircleArea();
const ShellScreen& CubeSurfaceArea();
const ShellScreen& CylinderSurfaceArea();
const ShellScreen& ParallelogramArea();
const ShellScreen& RectangleArea();
const ShellScreen& RhombusArea();
const ShellScreen& SquareArea();
const ShellScreen& TrapezoidArea();
const ShellScreen& TriangleArea();
const ShellScreen& SphereSurfaceArea();

// Miscellaneous geometry (answer "2").
const ShellScreen& MiscGeometryMenu();
const ShellScreen& MissingAngle();
const ShellScreen& Hypotenuse();
const ShellScreen& PythagoreanTripleTest();
const ShellScreen& SquareDiagonal();
const ShellScreen& EquilateralTriangleAltitude();
const ShellScreen& CircleCircumference();

// Simple math and trigonometry (answer "3").
const ShellScreen& SimpleMathMenu();
const ShellScreen& AdditionCalc();
const ShellScreen& SubtractionCalc();
const ShellScreen& MultiplicationCalc();
const ShellScreen& DivisionCalc();
const ShellScreen& SquareRootCalc();
const ShellScreen& PercentageCalc();
const ShellScreen& TrigMenu();
const ShellScreen& SineCalc();
const ShellScreen& CosineCalc();
const ShellScreen& TangentCalc();

// Unit conversions (answer "4").
const ShellScreen& ConversionMenu();
const ShellScreen& FahrenheitToCelsius();
const ShellScreen& InchesToCentimeters();
const ShellScreen& InchesToFeet();
const ShellScreen& FeetToMeters();
const ShellScreen& FeetToMiles();
const ShellScreen& YardsToMiles();
const ShellScreen& MetersToMiles();
const ShellScreen& CelsiusToFahrenheit();
const ShellScreen& CentimetersToInches();
const ShellScreen& FeetToInches();
const ShellScreen& MetersToFeet();
const ShellScreen& MilesToFeet();
const ShellScreen& MilesToYards();
const ShellScreen& MilesToMeters();

// The four groups the main menu opens.
CalculatorGroups AllCalculatorGroups();

}  // namespace qv
