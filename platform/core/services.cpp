/*
 * Collects installers by name as registrars are constructed, then runs them on a given engine.
 */
#include "platform/core/services.h"

#include <map>

namespace platform {

static std::map<std::string, ServiceInstaller>& installers() {
    // Created on first call, so registrars that are static objects can use it in whatever order
    // they initialise.
    static std::map<std::string, ServiceInstaller> list;
    return list;
}

ServiceRegistrar::ServiceRegistrar(const char* name, ServiceInstaller install) { installers()[name] = install; }

void installServices(Engine& engine, const DeviceProfile& profile) {
    for (auto& [name, install] : installers()) install(engine, profile);
}

}  // namespace platform
