#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/globdata.h"
#include "ui/geometry.h"

class FactDatabase;

// A form of "zarnik.scr" is the set of screen(form, entry) facts of its name. Loading it copies
// its layout entries, in their stored order, into plain field, txtfield and windowsize facts:
// the working definition, the one form the editor works on.
//
//   entry                                     meaning (rows and columns from 0 within the form)
//   field(name, int|str|real, row, col, len)  an input field of at most len characters
//   txtfield(row, col, len, text)             a fixed text
//   windowsize(rows, columns)                 the visible part is rows + 1 by columns + 1
//   value(name, text)                         the field's current text (FactDatabase::get_field)
//   noinput(name)  (a fact of its own)        the field of that name is shown, never edited

struct FormField {
    std::string name;
    FieldType type = FieldType::str_field;
    int row = 0;
    int column = 0;
    int length = 0;
};

struct FormText {
    int row = 0;
    int column = 0;
    int length = 0;
    std::string text;
};

enum class Editable { yes, no };
enum class Validity { valid, invalid };

struct FormDefinition {
    std::string form; // the form's name, kept in the setting scr_name
    Size size;        // windowsize: the last row and column the window shows at once
    std::vector<FormField> fields;
    std::vector<FormText> texts;
};

// Replaces the working definition by the form's layout and sets scr_name to its name. A form
// without a windowsize entry gets an empty size.
void load_working_definition(FactDatabase& db, std::string_view form);

// The working definition as last loaded.
FormDefinition working_definition(const FactDatabase& db);

// "integer", "string" or "real".
std::string_view field_type_name(FieldType type);

// Editable::no for a field named by a noinput fact.
Editable field_editable(const FactDatabase& db, std::string_view field);

// Whether the text fits the type: an int field takes the empty text or an integer with blanks
// around it, a real field a number (not the empty text), a str field anything.
Validity text_validity(FieldType type, std::string_view text);

// A field that has never been given a value is valid; otherwise its stored text must fit.
Validity field_validity(const FactDatabase& db, std::string_view form, const FormField& field);
