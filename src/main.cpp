/*
 * Hands the command line to program_main and exits with what it returns.
 */
#include "input/program_entry.hpp"

int main(int argc, char** argv) { return quorbel::program_main(argc, argv); }
