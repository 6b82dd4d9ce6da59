/*
 * Reads the environment alone; a variable set to nothing still counts.
 */
#include "SandboxIO.h"

#include <QtGlobal>

namespace SandboxIO {

bool isSandboxed()
{
    return qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID");
}

} // namespace SandboxIO
