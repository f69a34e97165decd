/*
 * Hands the arguments after the program name to Main unchanged.
 */
#include "tools/desctool/DescTool.h"

int main(int argc, char** argv) { return desctool::Main(std::vector<std::string>(argv + 1, argv + argc)); }
