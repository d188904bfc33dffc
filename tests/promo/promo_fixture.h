#pragma once
// A headless session with a scene built in code, the local feed server, and helpers to place a
// fetcher and icon slots the way the prefabs do.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/promo/mivo_icon_ads.h"
#include "game/promo/server_icon_ad.h"
#include "platform/core/engine.h"
#include "support/feed_server.h"

namespace promo_testing {

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override { open(true); }

    void open(bool network) {
        canvas.reset();
        session.reset();
        app::SessionOptions o;
        o.echoLogs = false;
        o.profile.network = network;
        o.profile.allowLocalFeed = true;  // the feed server is on this machine
        session = std::make_unique<app::Session>(o);
        e().http().settings().connectTimeout = 1;
        e().http().settings().totalTimeout = 1;
        scene = &e().setActiveScene(std::make_unique<platform::Scene>("Test"));
        canvas = scene->createRoot("Canvas");
        canvas->addUiRect();
    }
    platform::Engine& e() { return session->engine(); }
    void step() { session->step(); }
    void run(double seconds) { session->run(seconds); }
    double now() { return e().time().realTime(); }
    /// Steps until `done` holds, for at most `seconds` of game time.
    template <class Pred>
    bool runUntil(Pred done, double seconds) {
        long n = std::lround(seconds * 60);
        for (long i = 0; i < n && !done(); ++i) step();
        return done();
    }

    /// A fetcher object like the IconFeed prefab, with its address set before it wakes.
    ServerIconAD* makeFetcher(const std::string& url, const std::string& name = "IconFeed") {
        auto o = scene->createRoot(name);
        o->setActive(false);
        auto* f = o->addScript<ServerIconAD>();
        f->fetchURL = url;
        o->setActive(true);
        return f;
    }
    /// A slot like the IconAdSlot prefab: image, button, an inactive first child.
    MivoIconAds* makeSlot(const std::string& name, int id, bool active = true, platform::Vec3 at = {}) {
        auto slot = canvas->addChild(name);
        slot->setActive(false);
        slot->setLocalPosition(at);
        slot->addUiRect().sizeDelta = {140, 140};
        slot->addImage();
        slot->addButton();
        auto frame = slot->addChild("Frame");
        frame->setActive(false);
        frame->addUiRect();
        auto* s = slot->addScript<MivoIconAds>();
        s->indexOfAd = id;
        if (active) slot->setActive(true);
        return s;
    }
    testing_support::FeedRecord record(int id, const std::string& picture = "") {
        testing_support::FeedRecord r;
        r.id = id;
        r.bundle_id = "com.studio.app" + std::to_string(id);
        r.image_link = picture.empty() ? "" : server.url(picture);
        r.hit_link = server.url("/hit/" + std::to_string(id));
        return r;
    }
    std::vector<std::string> lines(const std::string& containing) {
        std::vector<std::string> out;
        for (auto& l : e().trace().lines())
            if (l.find(containing) != std::string::npos) out.push_back(l);
        return out;
    }
    static double timeOf(const std::string& line) { return std::stod(line); }
    static bool shows(const MivoIconAds* s) {
        auto& o = s->gameObject();
        return s->showingAd && o.image()->enabled && o.button()->enabled && o.children().front()->activeSelf();
    }

    testing_support::FeedServer server;
    std::unique_ptr<app::Session> session;
    platform::Scene* scene = nullptr;
    std::shared_ptr<platform::GameObject> canvas;
};

}  // namespace promo_testing
