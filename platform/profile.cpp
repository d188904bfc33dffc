/*
 * Turns the text of a device profile into a DeviceProfile, strictly. load() reads the whole file
 * and hands it to parse(), which starts from the struct's default values, overwrites those the
 * JSON gives, and then checks ranges and word lists. The checks run on the finished fields, so
 * they come after the reads of each section. Every problem leaves as a std::runtime_error, and no
 * half-filled profile is returned.
 */
#include "platform/profile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace platform {

using json = nlohmann::json;

namespace {

// Carries the file name so that each message reads "file: where: what", with `where` a path from
// "$", the document's root: "p.json: $.consent: unknown key 'dely'".
struct Reader {
    std::string file;
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(file + ": " + where + ": " + what);
    }
    // Rejects anything but an object first, so a section written as null or a list stops here
    // instead of being taken as one with no keys. A misspelt key is an error, since get() alone
    // would silently keep the default.
    void keys(const json& j, const std::string& where, std::set<std::string> allowed) const {
        if (!j.is_object()) fail(where, "expected an object");
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) fail(where, "unknown key '" + k + "'");
    }
    // An absent key leaves `out` as it was, which is how defaults survive. A key that is present
    // but null is not absent: it fails as a wrong type. The contains() test must come first,
    // because operator[] on a const json may not be used with a missing key.
    template <class T>
    void get(const json& j, const char* key, T& out, const std::string& where) const {
        if (!j.contains(key)) return;
        try {
            out = j[key].get<T>();
        } catch (const json::exception&) {
            fail(where + "." + key, "wrong type");
        }
    }
    void oneOf(const std::string& v, std::set<std::string> allowed, const std::string& where) const {
        if (!allowed.count(v)) fail(where, "unexpected value '" + v + "'");
    }
    void seconds(double v, const std::string& where) const {
        // Written as !(v >= 0) rather than v < 0 so that a NaN would be refused too. Both ends are
        // allowed.
        if (!(v >= 0) || v > 86400) fail(where, "expected seconds from 0 to 86400");
    }
};

}  // namespace

DeviceProfile DeviceProfile::parse(const std::string& text, const std::string& file) {
    Reader r{file};
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {  // also a number too large for a double
        // json's exceptions do not derive from std::runtime_error, so they are rethrown as the one
        // type callers have to catch.
        throw std::runtime_error(file + ": not valid JSON: " + e.what());
    }
    DeviceProfile p;
    // "comment" is accepted but never read, so a profile can carry a note.
    r.keys(j, "$", {"network", "packageId", "screen", "safeArea", "consent", "primaryAds", "secondAds", "feedUrl",
                    "rateAnswer", "storeWebPage", "comment"});
    r.get(j, "network", p.network, "$");
    r.get(j, "packageId", p.packageId, "$");
    r.get(j, "feedUrl", p.feedUrl, "$");
    r.get(j, "rateAnswer", p.rateAnswer, "$");
    r.get(j, "storeWebPage", p.storeWebPage, "$");
    // Runs whether or not the key was given, so the default has to pass as well. rfind with
    // position 0 matches only at the very start, and the match is case-sensitive.
    if (p.storeWebPage.rfind("https://", 0) != 0 && p.storeWebPage.rfind("http://", 0) != 0)
        r.fail("$.storeWebPage", "expected an http or https address");
    r.oneOf(p.rateAnswer, {"later", "rate", "wait"}, "$.rateAnswer");
    if (j.contains("screen")) {
        std::vector<float> s;
        r.get(j, "screen", s, "$");
        // The size test comes first and guards the indexing after it. 16 by 16 is the smallest
        // screen that passes.
        if (s.size() != 2 || s[0] < 16 || s[1] < 16) r.fail("$.screen", "expected [width, height] in pixels");
        p.screen = {s[0], s[1]};
    }
    if (j.contains("safeArea")) {
        std::vector<float> s;
        r.get(j, "safeArea", s, "$");
        if (s.size() != 4 || s[2] <= 0 || s[3] <= 0) r.fail("$.safeArea", "expected [x, y, width, height] in pixels");
        // The file gives a corner and a size, the Rect holds two corners: [40, 0, 1200, 720]
        // becomes (40, 0) to (1240, 720).
        p.safeArea = {{s[0], s[1]}, {s[0] + s[2], s[1] + s[3]}};
        p.safeAreaGiven = true;
    }
    // Has to follow the reading of "screen": a profile that sets only a 1920 by 1080 screen gets a
    // safe area of that size, not the default 1280 by 720.
    if (!p.safeAreaGiven) p.safeArea = {{0, 0}, p.screen};
    if (j.contains("consent")) {
        const json& c = j["consent"];
        r.keys(c, "$.consent", {"stored", "update", "required", "formResult", "delay", "formDelay"});
        r.get(c, "stored", p.consent.stored, "$.consent");
        r.get(c, "update", p.consent.update, "$.consent");
        r.get(c, "required", p.consent.required, "$.consent");
        r.get(c, "formResult", p.consent.formResult, "$.consent");
        r.get(c, "delay", p.consent.delay, "$.consent");
        r.get(c, "formDelay", p.consent.formDelay, "$.consent");
        r.seconds(p.consent.delay, "$.consent.delay");
        r.seconds(p.consent.formDelay, "$.consent.formDelay");
        // Empty is a legal value here, but the word list does not hold it, so it skips the check.
        if (!p.consent.stored.empty())
            r.oneOf(p.consent.stored, {"unknown", "notRequired", "required", "obtained"}, "$.consent.stored");
        r.oneOf(p.consent.update, {"ok", "error"}, "$.consent.update");
        r.oneOf(p.consent.formResult, {"obtained", "error"}, "$.consent.formResult");
    }
    if (j.contains("primaryAds")) {
        const json& a = j["primaryAds"];
        r.keys(a, "$.primaryAds", {"init", "initDelay", "fill", "noFill", "loadDelay", "canShow", "openFails",
                                   "closeAfter", "bannerRefresh", "earnReward", "click", "paidValue", "paidCurrency",
                                   "responseInfo", "raises"});
        PrimaryAdsProfile& q = p.primaryAds;
        r.get(a, "init", q.init, "$.primaryAds");
        r.get(a, "initDelay", q.initDelay, "$.primaryAds");
        r.get(a, "fill", q.fill, "$.primaryAds");
        r.get(a, "noFill", q.noFill, "$.primaryAds");
        r.get(a, "loadDelay", q.loadDelay, "$.primaryAds");
        r.get(a, "canShow", q.canShow, "$.primaryAds");
        r.get(a, "openFails", q.openFails, "$.primaryAds");
        r.get(a, "closeAfter", q.closeAfter, "$.primaryAds");
        r.get(a, "bannerRefresh", q.bannerRefresh, "$.primaryAds");
        r.get(a, "earnReward", q.earnReward, "$.primaryAds");
        r.get(a, "click", q.click, "$.primaryAds");
        r.get(a, "paidValue", q.paidValue, "$.primaryAds");
        r.get(a, "paidCurrency", q.paidCurrency, "$.primaryAds");
        r.get(a, "responseInfo", q.responseInfo, "$.primaryAds");
        r.get(a, "raises", q.raises, "$.primaryAds");
        r.oneOf(q.init, {"ok", "fail"}, "$.primaryAds.init");
        for (double* d : {&q.initDelay, &q.loadDelay, &q.closeAfter, &q.bannerRefresh})
            r.seconds(*d, "$.primaryAds");
        // Each entry must be one of these call names; an empty list passes.
        for (auto& call : q.raises)
            r.oneOf(call, {"bannerDestroy", "interstitialShow", "rewardedShow"}, "$.primaryAds.raises");
    }
    if (j.contains("secondAds")) {
        const json& a = j["secondAds"];
        r.keys(a, "$.secondAds", {"supported", "init", "initDelay", "fill", "noFill", "loadDelay", "showFails",
                                  "completion", "closeAfter", "click", "raises"});
        SecondAdsProfile& q = p.secondAds;
        r.get(a, "supported", q.supported, "$.secondAds");
        r.get(a, "init", q.init, "$.secondAds");
        r.get(a, "initDelay", q.initDelay, "$.secondAds");
        r.get(a, "fill", q.fill, "$.secondAds");
        r.get(a, "noFill", q.noFill, "$.secondAds");
        r.get(a, "loadDelay", q.loadDelay, "$.secondAds");
        r.get(a, "showFails", q.showFails, "$.secondAds");
        r.get(a, "completion", q.completion, "$.secondAds");
        r.get(a, "closeAfter", q.closeAfter, "$.secondAds");
        r.get(a, "click", q.click, "$.secondAds");
        r.get(a, "raises", q.raises, "$.secondAds");
        r.oneOf(q.init, {"ok", "fail"}, "$.secondAds.init");
        r.oneOf(q.completion, {"completed", "skipped"}, "$.secondAds.completion");
        for (double* d : {&q.initDelay, &q.loadDelay, &q.closeAfter}) r.seconds(*d, "$.secondAds");
        // The words differ from those of primaryAds: here "show" is the sole call that can be
        // listed.
        for (auto& call : q.raises) r.oneOf(call, {"show"}, "$.secondAds.raises");
    }
    return p;
}

// The path doubles as the file name in parse()'s messages.
DeviceProfile DeviceProfile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream s;
    // An empty file yields an empty string, which parse() then refuses as invalid JSON; an empty
    // profile has to be written as {}.
    s << in.rdbuf();
    return parse(s.str(), path);
}

}  // namespace platform
