// The build's version alone, with nothing else in this file (see config/CMakeLists.txt).

namespace config {

extern const char* const kVersion = TAVRELIN_VERSION;

} // namespace config
