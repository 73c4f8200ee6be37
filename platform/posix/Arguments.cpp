/*
 * Passes argv on as strings unchanged; joining a parent console does nothing here.
 */
#include "platform/Arguments.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    return {argv, argv + argc};
}

void UseParentConsole() {}

} // namespace platform
