#include "platform/profile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace platform {

using json = nlohmann::json;

namespace {

struct Reader {
    std::string file;
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(file + ": " + where + ": " + what);
    }
    void keys(const json& j, const std::string& where, std::set<std::string> allowed) const {
        if (!j.is_object()) fail(where, "expected an object");
        for (auto& [k, v] : j.items())
            if (!allowed.count(k)) fail(where, "unknown key '" + k + "'");
    }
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
};

}  // namespace

DeviceProfile DeviceProfile::parse(const std::string& text, const std::string& file) {
    Reader r{file};
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(file + ": not valid JSON: " + e.what());
    }
    DeviceProfile p;
    r.keys(j, "$", {"network", "packageId", "screen", "safeArea", "consent", "primaryAds", "secondAds", "feedUrl",
                    "rateAnswer", "comment"});
    r.get(j, "network", p.network, "$");
    r.get(j, "packageId", p.packageId, "$");
    r.get(j, "feedUrl", p.feedUrl, "$");
    r.get(j, "rateAnswer", p.rateAnswer, "$");
    r.oneOf(p.rateAnswer, {"later", "rate", "wait"}, "$.rateAnswer");
    if (j.contains("screen")) {
        std::vector<float> s;
        r.get(j, "screen", s, "$");
        if (s.size() != 2 || s[0] < 16 || s[1] < 16) r.fail("$.screen", "expected [width, height] in pixels");
        p.screen = {s[0], s[1]};
    }
    if (j.contains("safeArea")) {
        std::vector<float> s;
        r.get(j, "safeArea", s, "$");
        if (s.size() != 4 || s[2] <= 0 || s[3] <= 0) r.fail("$.safeArea", "expected [x, y, width, height] in pixels");
        p.safeArea = {{s[0], s[1]}, {s[0] + s[2], s[1] + s[3]}};
        p.safeAreaGiven = true;
    }
    if (!p.safeAreaGiven) p.safeArea = {{0, 0}, p.screen};
    if (j.contains("consent")) {
        const json& c = j["consent"];
        r.keys(c, "$.consent", {"stored", "update", "required", "formResult", "delay"});
        r.get(c, "stored", p.consent.stored, "$.consent");
        r.get(c, "update", p.consent.update, "$.consent");
        r.get(c, "required", p.consent.required, "$.consent");
        r.get(c, "formResult", p.consent.formResult, "$.consent");
        r.get(c, "delay", p.consent.delay, "$.consent");
        if (!p.consent.stored.empty())
            r.oneOf(p.consent.stored, {"unknown", "notRequired", "required", "obtained"}, "$.consent.stored");
        r.oneOf(p.consent.update, {"ok", "error"}, "$.consent.update");
        r.oneOf(p.consent.formResult, {"obtained", "error"}, "$.consent.formResult");
    }
    if (j.contains("primaryAds")) {
        const json& a = j["primaryAds"];
        r.keys(a, "$.primaryAds", {"init", "fill", "loadDelay", "canShow", "openFails", "closeAfter"});
        r.get(a, "init", p.primaryAds.init, "$.primaryAds");
        r.get(a, "fill", p.primaryAds.fill, "$.primaryAds");
        r.get(a, "loadDelay", p.primaryAds.loadDelay, "$.primaryAds");
        r.get(a, "canShow", p.primaryAds.canShow, "$.primaryAds");
        r.get(a, "openFails", p.primaryAds.openFails, "$.primaryAds");
        r.get(a, "closeAfter", p.primaryAds.closeAfter, "$.primaryAds");
        r.oneOf(p.primaryAds.init, {"ok", "fail"}, "$.primaryAds.init");
    }
    if (j.contains("secondAds")) {
        const json& a = j["secondAds"];
        r.keys(a, "$.secondAds", {"supported", "init", "fill", "loadDelay", "showFails", "completion", "closeAfter"});
        r.get(a, "supported", p.secondAds.supported, "$.secondAds");
        r.get(a, "init", p.secondAds.init, "$.secondAds");
        r.get(a, "fill", p.secondAds.fill, "$.secondAds");
        r.get(a, "loadDelay", p.secondAds.loadDelay, "$.secondAds");
        r.get(a, "showFails", p.secondAds.showFails, "$.secondAds");
        r.get(a, "completion", p.secondAds.completion, "$.secondAds");
        r.get(a, "closeAfter", p.secondAds.closeAfter, "$.secondAds");
        r.oneOf(p.secondAds.init, {"ok", "fail"}, "$.secondAds.init");
        r.oneOf(p.secondAds.completion, {"completed", "skipped"}, "$.secondAds.completion");
    }
    return p;
}

DeviceProfile DeviceProfile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream s;
    s << in.rdbuf();
    return parse(s.str(), path);
}

}  // namespace platform
