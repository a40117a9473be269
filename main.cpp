/*
 * Program entry point: passes the command line to runPivora and returns its result.
 */
#include "ui/app/app.h"

int main(int argc, char** argv) { return pivora::runPivora(argc, argv); }
