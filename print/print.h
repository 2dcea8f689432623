#pragma once
class Form1;

namespace printing {

// Command6 Click: asks for the name, writes it on the canvas and prints the window.
void printWithName(Form1& f);

}  // namespace printing
