#pragma once
// The ad services of an engine: the overlay, the primary SDK, its consent service and the second
// SDK, all made from the device profile. The service list installs them on every new engine;
// engines made without it (small test fixtures) get them on first use, from the engine's profile
// or the defaults.
namespace platform {
class Engine;
struct DeviceProfile;
}  // namespace platform

namespace platform::ads {

void installAdServices(Engine& engine, const DeviceProfile& profile);
/// Installs the ad services unless the engine has them already.
void ensureAdServices(Engine& engine);

}  // namespace platform::ads
