#include "print/print.h"

#include "app/form1.h"

namespace printing {

// Printing arrives with its own work.
void printWithName(Form1&) {}

}  // namespace printing
