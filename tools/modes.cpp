#include "app/form1.h"
#include "tools/tools.h"

namespace tools {

// The tool modes arrive with the annotation tools.
void memoToggle(Form1&) {}
void lineToggle(Form1&) {}
int freeSlotSearch(const Form1&) { return 0; }

}  // namespace tools
