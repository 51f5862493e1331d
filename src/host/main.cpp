#include "host/run_application.h"
#include "platform/engine_memory.h"

int main(int, char** argv) {
    platform::start_with_engine_memory(argv);
    return host::run_application();
}
