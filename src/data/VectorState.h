#pragma once

namespace qvt::data {

// Clears the upper halves of the processor's wide vector registers before the database library
// runs. Qt's text routines may leave them in use (wide-vector code that ends without
// clearing them); SQLite's own code is plain SSE, and every SSE instruction then waits on
// the stale wide state: the same statement ran three times slower inside the program than
// in a plain C program on the same file. Cheap (one instruction); nothing on processors
// without AVX or other than x86.
void clearWideVectorState();

} // namespace qvt::data
