/*
 * Builds the simulated ad services from a device profile and registers them with the engine. The
 * registrar offers the installer to the service list under "ads", while ensureAdServices runs the
 * same installer on demand.
 */
#include "platform/ads/install.h"

#include "platform/ads/consent.h"
#include "platform/ads/overlay.h"
#include "platform/ads/primary_sdk.h"
#include "platform/ads/second_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/services/profile.h"

namespace platform::ads {

void installAdServices(Engine& engine, const DeviceProfile& profile) {
    // Made first because the three services below share it, which puts their items on one stack.
    auto overlay = std::make_shared<AdsOverlay>(engine);
    engine.setService(overlay);
    OverlayProviders::of(engine).add(overlay);
    engine.setService(std::make_shared<PrimarySdk>(engine, profile.primaryAds, overlay));
    engine.setService(std::make_shared<ConsentService>(engine, profile.consent, overlay));
    engine.setService(std::make_shared<SecondSdk>(engine, profile.secondAds, overlay));
}

void ensureAdServices(Engine& engine) {
    // One missing service is enough to run the whole installation again.
    if (engine.service<PrimarySdk>() && engine.service<ConsentService>() && engine.service<SecondSdk>()) return;
    const DeviceProfile* given = engine.service<DeviceProfile>();
    installAdServices(engine, given ? *given : DeviceProfile{});
}

static const ServiceRegistrar registrar("ads", &installAdServices);

}  // namespace platform::ads
