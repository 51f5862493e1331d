#include "host/second_instance.h"

namespace host {

void on_second_instance(shell::App&, std::vector<std::string>, std::string) {}

} // namespace host
