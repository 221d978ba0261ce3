#pragma once

#include "store/fact_schema.h"

// The fact kinds of the section globdata, numbered in their declared order. The numbers are the
// alternative indices of the section's compound type.
enum class FactKind : int {
    globdata = 0, // the section's own name; never stored
    int_value,    // (key symbol, 16-bit integer)
    str_value,    // (key symbol, string)
    real_value,   // (key symbol, real)
    rundays,      // (list of week days 1..7)
    program,      // (list of week records)
    value,        // (field name symbol, text) - only inside screen
    field,        // (field name symbol, field type, row, column, length)
    txtfield,     // (row, column, length, text)
    windowsize,   // (rows, columns)
    weekdisplay,  // flag
    screen,       // (form name symbol, entry: a value, field, txtfield or windowsize fact)
    noinput,      // (field name symbol)
    helptext,     // (context symbol, attr, frame attr, title, row, column, height, width, offset)
    helpcontext,  // (context symbol) - the first fact is the top of the stack
    helpfile,     // (file name string)
    diaryindex,   // (integer)
};
constexpr int fact_kind_count = 17;

constexpr int kind_index(FactKind kind) {
    return static_cast<int>(kind);
}

// The section globdata as the fact-file reader and writer see it.
//
//   int_value("age",30)            rundays([7,1,2])        helpfile("zarnik.hlp")
//   screen("input",value("Sex","m"))
//   screen("input",field("Sex",str,4,10,1))
//   screen("input",txtfield(4,2,5,"Sex :"))      screen("input",windowsize(20,76))
//   program([week(StartDate,WeekNo,TotalDist,[day(Type,Dist,Pace,Time,Comment), ...7]), ...])
//   helptext("main_menu",7,7,"Help",3,10,15,60,1234)
const CompoundType& globdata_section();

// The field types of a field entry: the alternatives int, str and real of one compound type.
enum class FieldType : int { int_field = 0, str_field, real_field };

// The section of the help file: one term h(text) per line.
const CompoundType& help_section();
