/*
 * Process entry point: the status the host returns becomes the exit code.
 */
#include "host/run_application.h"

int main() { return host::run_application(); }
