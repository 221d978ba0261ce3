#pragma once

#include <string>

#include "store/fact_schema.h"
#include "store/value.h"

// Appends the text form of a compound of the given type (for a section: a fact), without a line
// end. A carriage return inside the data is written as a blank so that the line reads back.
void write_fact(std::string& out, const Compound& compound, const CompoundType& type);

// The text form of a fact, without a line end.
std::string fact_text(const Compound& compound, const CompoundType& type);

// A real as written in fact files: 11 significant digits rounded, trailing zeros dropped,
// positional for decimal exponents -10..8 (727000, 0.25), otherwise 1.E+10 or 1.5E-11.
// Infinity is written as 1.E+309, which reads back as infinity; NaN, which no text can stand
// for, is written as 0.
std::string real_text(double value);
