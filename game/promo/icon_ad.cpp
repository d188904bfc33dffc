#include "game/promo/icon_ad.h"

#include "platform/core/engine.h"
#include "platform/services/json_record.h"
#include "platform/services/profile.h"

using namespace platform;

std::shared_ptr<IconAd> IconAd::CreateIconFromJSON(const std::string& text) {
    auto rec = JsonRecord::parse(text);
    if (!rec) return nullptr;
    auto ad = std::make_shared<IconAd>();
    rec->read("id", ad->id);
    rec->read("bundle_id", ad->bundle_id);
    rec->read("image_url", ad->image_url);
    rec->read("active", ad->active);
    rec->read("image_link", ad->image_link);
    rec->read("hit_link", ad->hit_link);
    return ad;
}

// The identifier comes from the feed: encoded, it cannot add query keys or leave the page.
std::string IconAd::storePage() const { return kStoreDetailsPage + urlEncode(bundle_id); }

void IconAd::CallIcon() {
    Engine& e = Engine::current();
    // Only http(s) reports are sent; anything else in the feed is skipped.
    std::function<void()> report;
    if (isHttpUrl(hit_link)) report = [&e, link = hit_link] { e.http().send(link); };
    // A tap by a child reports nothing: the click counts once a grown-up let the page open.
    const auto* profile = e.service<DeviceProfile>();
    if (report && profile && profile->promoReport == "atTap") {
        e.device().openURL(storePage());
        report();
        return;
    }
    e.device().openURL(storePage(), std::move(report));
}
