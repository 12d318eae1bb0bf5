/*
 * Appends coordinate tuples to the caller's string, so many can gather in one buffer; the space
 * that ends each tuple keeps it apart from the next.
 */
#include "tracks/tuple.h"

#include "text/number_text.h"

namespace plenvix {

void append_tuple_place(std::string& out, double east, double north) {
    append_float_text(out, east);
    out += ',';
    append_float_text(out, north);
    out += ',';
}

void append_tuple_height(std::string& out, double height) {
    append_float_text(out, height);
    out += ' ';
}

void append_tuple(std::string& out, double east, double north, double height) {
    append_tuple_place(out, east, north);
    append_tuple_height(out, height);
}

}  // namespace plenvix
