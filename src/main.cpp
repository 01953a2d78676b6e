// The program tarvix: start-up, the event loop and shut-down (see
// ui/startup/startup.h). The process's arguments go to the Qt application.
#include "ui/startup/startup.h"

int main(int argc, char** argv) { return tarvix::startup::run(argc, argv); }
