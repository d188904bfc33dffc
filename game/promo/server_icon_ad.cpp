#include "game/promo/server_icon_ad.h"

#include <algorithm>

#include "game/promo/feed_backoff.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"
#include "platform/services/profile.h"

using namespace platform;

Ref<ServerIconAD> ServerIconAD::serverAdInstance;

namespace platform {
/// A feed record in scene data: the JSON object a feed would list, read by the feed's own reader.
template <>
struct FieldTraits<std::shared_ptr<IconAd>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string assign(std::shared_ptr<IconAd>& m, const FieldValue& v) {
        auto* text = std::get_if<std::string>(&v.v);
        if (!text) return fieldTypeError("a record");
        m = IconAd::CreateIconFromJSON(*text);
        return m ? "" : "not a feed record";
    }
};
}  // namespace platform

PLATFORM_SCRIPT(ServerIconAD, t) {
    t.field("fetchedAds", &ServerIconAD::fetchedAds);
    t.field("adsFetched", &ServerIconAD::adsFetched);
    t.field("waitTime", &ServerIconAD::waitTime);
    t.field("fetchURL", &ServerIconAD::fetchURL);
    t.field("iconsPlacements", &ServerIconAD::iconsPlacements);
    t.op("EnableMenuIconAd", &ServerIconAD::EnableMenuIconAd);
    t.op("DisableMenuIconAd", &ServerIconAD::DisableMenuIconAd);
    t.op("EnablePopupIconAd", &ServerIconAD::EnablePopupIconAd);
    t.op("DisablePopupIconAd", &ServerIconAD::DisablePopupIconAd);
}

namespace {

/// Icons made so far in this run, with the address each came from. Every visit to the menu
/// fetches the feed again; the same picture then reuses its sprite, so memory does not grow with
/// the visits. Sprites live as long as the run, so a feed with new pictures on every visit is held
/// to a number of them.
struct MadeIcon {
    const Sprite* sprite;
    std::string address;
};
EngineLocal<std::vector<MadeIcon>> madeIcons;
constexpr std::size_t kMaxMadeIcons = 4 * ServerIconAD::kMaxRecords;
EngineLocal<bool> saidIconCap;  ///< the cap is logged once a run

bool iconCapReached() { return madeIcons->size() >= kMaxMadeIcons; }

void sayIconCap() {
    if (!*saidIconCap)
        platform::log("Promo icons reached their " + std::to_string(kMaxMadeIcons) +
                      " pictures of this run; new ones are not shown");
    *saidIconCap = true;
}

/// The sprite for an icon, or null once the run has made all it may.
const Sprite* iconSprite(const std::string& name, const std::string& address, const Image& img) {
    for (const MadeIcon& m : *madeIcons)
        if (m.sprite->name == name && m.sprite->width == img.width && m.sprite->height == img.height &&
            m.sprite->rgba == img.rgba)
            return m.sprite;
    if (iconCapReached()) return nullptr;
    const Sprite* s = Engine::current().assets().addSprite(name, img.width, img.height, img.rgba);
    madeIcons->push_back({s, address});
    return s;
}

/// Past the cap nothing new is downloaded: the latest sprite this record had from this address.
const Sprite* madeBefore(const std::string& name, const std::string& address) {
    for (auto it = madeIcons->rbegin(); it != madeIcons->rend(); ++it)
        if (it->sprite->name == name && it->address == address) return it->sprite;
    return nullptr;
}

}  // namespace

void ServerIconAD::awake() {
    if (serverAdInstance && serverAdInstance.get() != this) {
        gameObject().destroy();
        return;
    }
    serverAdInstance = Ref<ServerIconAD>(std::static_pointer_cast<ServerIconAD>(shared_from_this()));
    // A development or test feed named by the device profile stands in for the scene's.
    if (auto* profile = engine().service<DeviceProfile>(); profile && !profile->feedUrl.empty())
        fetchURL = profile->feedUrl;
    // No http(s) feed configured: there is nothing to fetch, and retrying would only spin.
    if (!isHttpUrl(fetchURL)) return;
    startRoutine(GetRequest(fetchURL));
}

Routine ServerIconAD::GetRequest(std::string uri) {
    if (!engine().device().networkReachable()) {
        co_await waitSeconds(waitTime);
        if (waitTime <= 9) waitTime += 1;
        startRoutine(GetRequest(uri));
        co_return;
    }
    FeedBackoff& backoff = FeedBackoff::of(uri);
    if (backoff.givenUp()) co_return;
    // A failing address waits out its pause, also when an earlier fetcher made it fail.
    if (double left = backoff.notBefore() - engine().time().scaledTime(); left > kTimeEpsilon) {
        co_await waitSeconds(left);
        startRoutine(GetRequest(uri));
        co_return;
    }
    HttpResponse response = co_await engine().http().get(uri);
    // A refused address would be refused again: no retries (and no more log lines) for it.
    if (response.reason == "local") co_return;
    if (response.networkError || response.status != 200) {
        backoff.failed(response.reason == "too-large", engine().time().scaledTime());
        startRoutine(GetRequest(uri));
        co_return;
    }
    backoff.succeeded();
    ReadResponse(response.body);
}

void ServerIconAD::ReadResponse(const std::string& body) {
    // Each piece up to a closing brace is one record, after the "[" or "," before it; what
    // follows the last closing brace is dropped. A piece that is no JSON object is skipped.
    // Only the first records are used, so that a feed of any length costs what a short one does.
    std::size_t from = 0, read = 0;
    for (std::size_t close = body.find('}'); close != std::string::npos; close = body.find('}', from)) {
        std::string piece = body.substr(from, close - from);
        from = close + 1;
        if (piece.empty()) continue;
        auto ad = IconAd::CreateIconFromJSON(piece.substr(1) + "}");
        if (!ad) continue;
        if (++read > kMaxRecords) {
            log("Icon feed lists more than " + std::to_string(kMaxRecords) + " records; the first " +
                std::to_string(kMaxRecords) + " are used");
            break;
        }
        fetchedAds.push_back(std::move(ad));
    }
    for (auto& ad : fetchedAds) startRoutine(GetTextureForAds(ad));
    adsFetched = true;
}

Routine ServerIconAD::GetTextureForAds(std::shared_ptr<IconAd> ad) {
    // Only http(s) icons are downloaded; any other address leaves the record unready.
    if (!isHttpUrl(ad->image_link)) co_return;
    std::string name = "promo_icon_" + std::to_string(ad->id);
    // A few at a time, in feed order, each waiting for a free place and for budget to spend.
    std::size_t cap = 0;
    for (;;) {
        if (iconCapReached()) {
            // The run has all the icon pictures it may make: none is downloaded any more.
            sayIconCap();
            if (const Sprite* made = madeBefore(name, ad->image_link)) showIcon(*ad, made);
            co_return;
        }
        if (budgetSpent_) co_return;
        if (downloading_ < kDownloadsInFlight) {
            // What this download may take: the budget less what has come and what the downloads
            // under way may still bring (each its own cap), so a visit never downloads more.
            std::size_t committed = pictureBytes_ + reserved_;
            std::size_t left = committed < pictureBudget ? pictureBudget - committed : 0;
            cap = std::min(kImageBodyCap, left);
            if (cap >= kIconBudgetFloor || (downloading_ == 0 && cap > 0)) break;
            if (downloading_ == 0) {
                log("Promo pictures reached their budget of " + std::to_string(pictureBudget >> 20) +
                    " MiB; the records left get no icon");
                budgetSpent_ = true;
                co_return;
            }
        }
        co_await nextFrame();
    }
    struct Place {
        int& taken;
        std::size_t& reserved;
        std::size_t cap;
        Place(int& n, std::size_t& r, std::size_t c) : taken(n), reserved(r), cap(c) {
            ++taken;
            reserved += cap;
        }
        ~Place() {  // also when the routine stops while it waits
            --taken;
            reserved -= cap;
        }
    } place(downloading_, reserved_, cap);
    HttpResponse response = co_await engine().http().getImage(ad->image_link, kIconSide, cap);
    // An answer longer than its cap spends the whole cap: what was left could not hold it, and
    // the next download would meet the same.
    std::size_t came = response.reason == "too-large" ? std::max(response.received, cap) : response.received;
    pictureBytes_ += came + response.image.rgba.size();
    if (!response.ok()) co_return;
    const Sprite* sprite = iconSprite(name, ad->image_link, response.image);
    if (!sprite) {
        sayIconCap();
        co_return;
    }
    showIcon(*ad, sprite);
}

void ServerIconAD::showIcon(IconAd& ad, const Sprite* sprite) {
    ad.myTexture.width = sprite->width;
    ad.myTexture.height = sprite->height;
    ad.myTexture.rgba = sprite->rgba;
    ad.spriteRunTime = sprite;
    ad.ready = true;
}

void ServerIconAD::setPlacement(std::size_t index, bool on) {
    if (index < iconsPlacements.size())
        if (GameObject* o = iconsPlacements[index].get()) o->setActive(on);
}

void ServerIconAD::EnableMenuIconAd() {
    setPlacement(0, true);
    setPlacement(1, true);
}

void ServerIconAD::DisableMenuIconAd() {
    setPlacement(0, false);
    setPlacement(1, false);
}

void ServerIconAD::EnablePopupIconAd() { setPlacement(2, true); }

void ServerIconAD::DisablePopupIconAd() { setPlacement(2, false); }
