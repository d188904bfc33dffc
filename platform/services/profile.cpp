/*
 * Turns the JSON text of a device profile into a DeviceProfile, or throws one error that names the
 * file and the path of the offending key. Tables of rows drive the work: each row pairs a key with
 * a function that checks its value and stores it in a member. readObject walks such a table, and a
 * section row calls it again with the table of the nested object. Keys that are absent keep the
 * defaults of the structure, while unknown ones are errors.
 */
#include "platform/services/profile.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "platform/services/file_text.h"

namespace platform {

using json = nlohmann::json;

namespace {

// The ranges a profile's numbers must keep (docs/profile.md).
constexpr double kMinScreenSide = 16, kMaxScreenSide = 16384;
constexpr std::int64_t kMaxPaidValue = 1'000'000'000'000;  // micros: a million of the currency per ad

// Because this never returns, `value` needs no return after its handler, and the checks below can
// carry on as if the value were good.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw std::runtime_error(file + ": " + where + ": " + what);
}

/// One key of an object: its name and how its value is read into `S`. `where` is the key's path.
template <class S>
struct Key {
    const char* name;
    // The function gets the file and the key's path only for its error message.
    std::function<void(const json& value, S& out, const std::string& file, const std::string& where)> read;
};

// The library's own type error is caught here and replaced by one that says where in the profile
// the value stands.
template <class T>
T value(const json& v, const std::string& file, const std::string& where) {
    try {
        return v.get<T>();
    } catch (const json::exception&) {
        fail(file, where, "wrong type");
    }
}

void oneOf(const std::string& v, const std::set<std::string>& allowed, const std::string& file,
           const std::string& where) {
    // A wrong choice ends the whole parse; there is no fallback to a default.
    if (!allowed.count(v)) fail(file, where, "unexpected value '" + v + "'");
}

// The rows below name each key once; these make the row for each kind of value.

template <class S, class T>
Key<S> plain(const char* name, T S::*member) {
    // The row remembers which member to fill, not an object, so one table serves every profile
    // that is read.
    return {name, [member](const json& v, S& out, const std::string& file, const std::string& where) {
                out.*member = value<T>(v, file, where);
            }};
}

template <class S>
Key<S> choice(const char* name, std::string S::*member, std::set<std::string> allowed) {
    return {name, [member, allowed](const json& v, S& out, const std::string& file, const std::string& where) {
                // The member is set before it is checked. That does no harm, as a refusal throws
                // and parse drops the unfinished profile.
                out.*member = value<std::string>(v, file, where);
                oneOf(out.*member, allowed, file, where);
            }};
}

template <class S>
Key<S> choices(const char* name, std::vector<std::string> S::*member, std::set<std::string> allowed) {
    return {name, [member, allowed](const json& v, S& out, const std::string& file, const std::string& where) {
                out.*member = value<std::vector<std::string>>(v, file, where);
                // Each item is checked by itself, so an empty list passes and so does a repeated
                // item.
                for (auto& item : out.*member) oneOf(item, allowed, file, where);
            }};
}

template <class S>
Key<S> seconds(const char* name, double S::*member) {
    return {name, [member](const json& v, S& out, const std::string& file, const std::string& where) {
                double d = value<double>(v, file, where);
                // Written as a negation so that a value which compares false with everything, a
                // NaN, would be refused too.
                if (!(d >= 0) || d > 86400) fail(file, where, "expected seconds from 0 to 86400");
                out.*member = d;
            }};
}

/// A whole number from `lo` to `hi`: written as an integer (or as a float with nothing after the
/// point), never converted from a float it cannot hold.
template <class S>
Key<S> whole(const char* name, std::int64_t S::*member, std::int64_t lo, std::int64_t hi) {
    return {name, [member, lo, hi](const json& v, S& out, const std::string& file, const std::string& where) {
                // The code after each call counts on this throwing: the casts below are reached
                // only by values that passed.
                auto refuse = [&] {
                    fail(file, where,
                         "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
                };
                // This test comes first because is_number_integer is true for unsigned numbers as
                // well.
                if (v.is_number_unsigned()) {
                    auto u = v.get<std::uint64_t>();
                    // Compared while still unsigned, since a number above the signed range would
                    // turn negative in the cast and no longer look too large. It needs a `hi` that
                    // is not negative.
                    if (u > static_cast<std::uint64_t>(hi)) refuse();
                    out.*member = static_cast<std::int64_t>(u);
                } else if (v.is_number_integer()) {
                    out.*member = v.get<std::int64_t>();
                } else if (v.is_number_float()) {
                    double d = v.get<double>();
                    // The range is tested before the cast, because casting a double that does not
                    // fit is undefined. With limits 0 and 1000, 2.0 is stored as 2, 2.5 differs
                    // from its floor and is refused, and 1e30 never reaches the cast.
                    if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d)) refuse();
                    out.*member = static_cast<std::int64_t>(d);
                } else {
                    fail(file, where, "wrong type");
                }
                // Completes the check for the integer branches: the unsigned one has tested only
                // the upper limit, the signed one neither.
                if (out.*member < lo || out.*member > hi) refuse();
            }};
}

/// Numbers of a list, each finite; read as doubles so that none is cast out of a float's range.
std::vector<double> numbers(const json& v, const std::string& file, const std::string& where) {
    // How many numbers there must be is left to the caller, which has to check the size before it
    // indexes the list.
    auto list = value<std::vector<double>>(v, file, where);
    for (double d : list)
        if (!std::isfinite(d)) fail(file, where, "expected finite numbers");
    return list;
}

template <class S>
void readObject(const json& j, S& out, const std::vector<Key<S>>& keys, const std::string& file,
                const std::string& where) {
    // A list or a bare number in place of a section, or of the whole profile, stops here before
    // its keys are looked at.
    if (!j.is_object()) fail(file, where, "expected an object");
    auto find = [&](const std::string& k) -> const Key<S>* {
        for (auto& key : keys)
            if (k == key.name) return &key;
        return nullptr;
    };
    // Unknown keys are looked for before any value is read, so a misspelt name is reported ahead
    // of a wrong value in the same object.
    for (auto& [k, v] : j.items())
        if (!find(k)) fail(file, where, "unknown key '" + k + "'");
    // Values are read in the order of the table, not of the file, so the first bad row of the
    // table is the one reported. The path grows at each level: "$", then "$.consent", then
    // "$.consent.delay".
    for (auto& key : keys)
        if (j.contains(key.name)) key.read(j[key.name], out, file, where + "." + key.name);
}

template <class S, class Section>
Key<S> section(const char* name, Section S::*member, std::vector<Key<Section>> keys) {
    // The row keeps its own copy of the nested table, and `out.*member` hands the nested structure
    // on, so a section that gives only some keys leaves the others at their defaults.
    return {name, [member, keys](const json& v, S& out, const std::string& file, const std::string& where) {
                readObject(v, out.*member, keys, file, where);
            }};
}

using P = DeviceProfile;
using C = ConsentProfile;
using A = PrimaryAdsProfile;
using B = SecondAdsProfile;

const std::vector<Key<C>>& consentKeys() {
    // Built on the first call and reused afterwards, like the other tables here.
    static const std::vector<Key<C>> keys{
        {"stored",
         [](const json& v, C& out, const std::string& file, const std::string& where) {
             // Written out instead of using `choice` because an empty text is also accepted, and
             // only other texts must be in the list.
             out.stored = value<std::string>(v, file, where);
             if (!out.stored.empty())
                 oneOf(out.stored, {"unknown", "notRequired", "required", "obtained"}, file, where);
         }},
        choice("update", &C::update, {"ok", "error"}),
        plain("required", &C::required),
        choice("formResult", &C::formResult, {"obtained", "error"}),
        seconds("delay", &C::delay),
        seconds("formDelay", &C::formDelay),
        choice("underAge", &C::underAge, {"noForm", "asked"}),
    };
    return keys;
}

const std::vector<Key<A>>& primaryAdsKeys() {
    // The `paidValue` row takes 1500000 or 1e6, but refuses 0.5 because it is no whole number.
    static const std::vector<Key<A>> keys{
        choice("init", &A::init, {"ok", "fail"}),
        seconds("initDelay", &A::initDelay),
        plain("fill", &A::fill),
        plain("noFill", &A::noFill),
        seconds("loadDelay", &A::loadDelay),
        plain("canShow", &A::canShow),
        plain("openFails", &A::openFails),
        seconds("closeAfter", &A::closeAfter),
        seconds("bannerRefresh", &A::bannerRefresh),
        plain("earnReward", &A::earnReward),
        plain("click", &A::click),
        whole("paidValue", &A::paidValue, 0, kMaxPaidValue),
        plain("paidCurrency", &A::paidCurrency),
        plain("responseInfo", &A::responseInfo),
        choices("raises", &A::raises, {"bannerDestroy", "interstitialShow", "rewardedShow"}),
    };
    return keys;
}

const std::vector<Key<B>>& secondAdsKeys() {
    // A key allowed in one ads section is not thereby allowed in the other: each table is checked
    // alone, so "canShow" is unknown here and "supported" is unknown above.
    static const std::vector<Key<B>> keys{
        plain("supported", &B::supported),
        choice("init", &B::init, {"ok", "fail"}),
        seconds("initDelay", &B::initDelay),
        plain("fill", &B::fill),
        plain("noFill", &B::noFill),
        seconds("loadDelay", &B::loadDelay),
        plain("showFails", &B::showFails),
        choice("completion", &B::completion, {"completed", "skipped"}),
        seconds("closeAfter", &B::closeAfter),
        plain("click", &B::click),
        choices("raises", &B::raises, {"show"}),
    };
    return keys;
}

const std::vector<Key<P>>& profileKeys() {
    // The "comment" row accepts a value of whatever type and drops it; without the row the key
    // would be refused as unknown. Building this table also builds the three section tables it
    // copies.
    static const std::vector<Key<P>> keys{
        {"comment", [](const json&, P&, const std::string&, const std::string&) {}},
        plain("network", &P::network),
        plain("packageId", &P::packageId),
        {"screen",
         [](const json& v, P& out, const std::string& file, const std::string& where) {
             auto s = numbers(v, file, where);
             auto side = [](double d) { return d >= kMinScreenSide && d <= kMaxScreenSide; };
             // The size is tested first, so the two indexes are reached only when both numbers
             // exist.
             if (s.size() != 2 || !side(s[0]) || !side(s[1]))
                 fail(file, where, "expected [width, height] in pixels, each from 16 to 16384");
             out.screen = {static_cast<float>(s[0]), static_cast<float>(s[1])};
         }},
        {"safeArea",
         [](const json& v, P& out, const std::string& file, const std::string& where) {
             auto s = numbers(v, file, where);
             auto within = [](double d) { return d >= -kMaxScreenSide && d <= kMaxScreenSide; };
             // x and y may be negative, but width and height must be above 0. As above, the count
             // comes first and guards the indexes.
             if (s.size() != 4 || s[2] <= 0 || s[3] <= 0 || !within(s[0]) || !within(s[1]) || s[2] > kMaxScreenSide ||
                 s[3] > kMaxScreenSide)
                 fail(file, where,
                      "expected [x, y, width, height] in pixels, each within 16384, width and height above 0");
             auto f = [](double d) { return static_cast<float>(d); };
             // The file gives a corner and a size, the rectangle holds two corners: [10, 20, 100,
             // 50] becomes (10, 20) and (110, 70). The sums are made as doubles and narrowed once.
             out.safeArea = {{f(s[0]), f(s[1])}, {f(s[0] + s[2]), f(s[1] + s[3])}};
             // Tells parse not to put the whole screen in place of this area.
             out.safeAreaGiven = true;
         }},
        section("consent", &P::consent, consentKeys()),
        section("primaryAds", &P::primaryAds, primaryAdsKeys()),
        section("secondAds", &P::secondAds, secondAdsKeys()),
        plain("feedUrl", &P::feedUrl),
        plain("allowLocalFeed", &P::allowLocalFeed),
        choice("rateAnswer", &P::rateAnswer, {"later", "rate", "wait"}),
        choice("rateShows", &P::rateShows, {"inCorner", "atSceneStart"}),
        choice("parentalGate", &P::parentalGate, {"pass", "fail", "none"}),
        choice("promoReport", &P::promoReport, {"afterGate", "atTap"}),
        choice("adRules", &P::adRules, {"scene", "plain"}),
        {"density",
         [](const json& v, P& out, const std::string& file, const std::string& where) {
             auto d = value<double>(v, file, where);
             // Both ends are allowed, and the check runs on the double before it is narrowed to
             // float.
             if (!(d >= 0.5 && d <= 8)) fail(file, where, "expected pixels per dp from 0.5 to 8");
             out.density = static_cast<float>(d);
         }},
        {"storeWebPage",
         [](const json& v, P& out, const std::string& file, const std::string& where) {
             out.storeWebPage = value<std::string>(v, file, where);
             // The same two prefixes, in lower case, that Device::openableAddress demands of a
             // store page, so a wrong one shows up when the profile is read and not when a link is
             // tapped.
             if (out.storeWebPage.rfind("https://", 0) != 0 && out.storeWebPage.rfind("http://", 0) != 0)
                 fail(file, where, "expected an http or https address");
         }},
    };
    return keys;
}

}  // namespace

DeviceProfile DeviceProfile::parse(const std::string& text, const std::string& file) {
    json j;
    try {
        j = json::parse(std::string_view(text));  // as a view: one copy of the parser serves every caller
    } catch (const json::exception& e) {          // also a number too large for a double
        throw std::runtime_error(file + ": not valid JSON: " + e.what());
    }
    DeviceProfile p;
    // "$" stands for the top of the profile in error paths.
    readObject(j, p, profileKeys(), file, "$");
    // Done after all keys are read, since the default depends on the final screen: a profile that
    // gives only a screen of 800 by 600 gets a safe area from (0, 0) to (800, 600).
    if (!p.safeAreaGiven) p.safeArea = {{0, 0}, p.screen};
    return p;
}

DeviceProfile DeviceProfile::load(const std::string& path) {
    // The path also serves as the file name in error messages. A file that cannot be read or is
    // too large throws from readInputFile before any parsing, as the same std::runtime_error type
    // that parse uses.
    return parse(readInputFile(path, "device profile", kMaxProfileBytes), path);
}

}  // namespace platform
