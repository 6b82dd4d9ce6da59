#pragma once

// Whether the process runs inside an application sandbox, which limits the folders it may use.
namespace SandboxIO {
// True when the environment names a sandbox container ("APP_SANDBOX_CONTAINER_ID").
bool isSandboxed();
} // namespace SandboxIO
