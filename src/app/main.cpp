// dutyplanner-demo: the self-running demonstration of DUTYPLANNER.
#include "app/program.h"

int main(int argc, char** argv) { return app::run_main(argc, argv); }
