// quarn: the one-shot command line of the Quarnel suite. `quarn --help` is its manual.

#include "cli/quarn.h"

int main(int argc, char** argv) { return cli::Main(argc, argv); }
