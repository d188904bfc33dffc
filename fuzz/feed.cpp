// The icon feed from any body: cut at closing braces into records, each read by the record
// reader; icon downloads start for what names an http(s) picture. The device is offline, so
// those end at once, as they would on a phone without network. Each input gets a fresh engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/promo/server_icon_ad.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    {
        // The record reader alone, on the whole body: one object or nothing, and reads that
        // never throw, whatever type a key holds.
        if (auto rec = platform::JsonRecord::parse(body)) {
            int i = 0;
            bool b = false;
            std::string s;
            for (const char* key : {"id", "bundle_id", "image_url", "active", "image_link", "hit_link"}) {
                rec->read(key, i);
                rec->read(key, b);
                rec->read(key, s);
            }
        }
    }
    platform::Engine engine(platform::EngineConfig{});
    engine.trace().setEchoLogs(false);
    engine.trace().setKeepLines(false);
    engine.device().setNetworkReachable(false);
    auto& scene = engine.setActiveScene(std::make_unique<platform::Scene>("Feed"));
    auto reader = scene.createRoot("Reader");
    auto* fetcher = reader->addScript<ServerIconAD>();
    fetcher->ReadResponse(body);
    std::size_t braces = 0;
    for (char c : body) braces += c == '}';
    if (!fetcher->adsFetched || fetcher->fetchedAds.size() > braces) std::abort();
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
    for (auto& ad : fetcher->fetchedAds)
        if (ad->ready) std::abort();  // nothing can arrive while offline
    return 0;
}
