/*
 * Hands the command line to run and makes its result the exit code.
 */
#include "lib/run.h"

int main(int argc, char** argv) { return plavo_lib::run(argc, argv); }
