#pragma once

// Paces are minutes per kilometre; distances whole kilometres.

// The factor that turns a pace run over D km into its 10 km equivalent: 1.0 when p is 0.
double distance_factor(int distance, double pace);

// The pace over 10 km that is worth the race pace over the distance.
double equivalent_pace(int distance, double race_pace);

// Which way the race-pace search assumes it moved before its first step: Up keeps the first
// step at 0.5, None halves it.
enum class SearchStart { None = 0, Up = 1 };

// The race pace over the distance whose equivalent pace is the given one, found by a search of
// signed, halving steps from 2.5. For inputs where the search cannot converge (absurd distances or
// paces) it stops after solver_step_limit steps and returns the pace whose equivalent came
// closest to the one asked for.
double solve_race_pace(double equivalent, int distance, SearchStart start);

constexpr int solver_step_limit = 200;
