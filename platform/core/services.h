#pragma once
// Services of other engine modules (ad simulators, HTTP) install themselves on every new engine
// through this list, so the runner needs to know none of them.
#include <string>

namespace platform {

class Engine;
struct DeviceProfile;

using ServiceInstaller = void (*)(Engine&, const DeviceProfile&);

struct ServiceRegistrar {
    ServiceRegistrar(const char* name, ServiceInstaller install);
};

/// Installs every registered service on `engine`, in registration-name order.
void installServices(Engine& engine, const DeviceProfile& profile);

}  // namespace platform
