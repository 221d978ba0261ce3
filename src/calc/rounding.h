#pragma once

// The only ways reals become integers in the planner.

// x + 0.5 rounded down: 2.5 gives 3, 2.49 gives 2, -1.0 gives -1. A real beyond the range of int
// gives the nearest end of it, one that is no number 0.
int round_to_int(double x);

// The largest integer not above x, built on round_to_int; bounded the same way.
int floor_to_int(double x);

// The relation x to the power y = z, in whichever direction is asked.
double power(double x, double y);          // z = exp(y ln x)
double power_exponent(double x, double z); // y = ln z / ln x
double power_base(double y, double z);     // x = exp(ln z / y)
