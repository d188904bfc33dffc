// The device profile reader: each key read once from its row, numbers kept within their ranges,
// and every refusal naming the file and the key's path.
#include "platform/services/profile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using platform::DeviceProfile;

// Turns a refusal into text that can be compared: the exception's message, or "(read)" when the
// parse goes through. A text accepted by mistake therefore shows up as "(read)" in the failure
// output. Only std::runtime_error and what derives from it is caught; another exception escapes
// and fails the test.
std::string refusal(const std::string& text) {
    try {
        DeviceProfile::parse(text, "p.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(read)";
}

TEST(DeviceProfileReader, EveryKeyIsReadIntoItsField) {
    // The last key, "comment", has no field to go to and its content is free. It must not stop the
    // parse, although an unknown key inside "primaryAds" is refused in the next test.
    auto p = DeviceProfile::parse(R"({"network": false, "packageId": "com.a", "screen": [800, 600],
        "safeArea": [10, 20, 700, 500], "feedUrl": "http://f", "rateAnswer": "wait", "storeWebPage": "https://s/",
        "consent": {"stored": "required", "update": "error", "required": false, "formResult": "error",
                    "delay": 2, "formDelay": 3, "underAge": "asked"},
        "primaryAds": {"init": "fail", "initDelay": 1, "fill": false, "noFill": ["u"], "loadDelay": 2,
                       "canShow": false, "openFails": true, "closeAfter": 4, "bannerRefresh": 5, "earnReward": false,
                       "click": true, "paidValue": 1000000000000, "paidCurrency": "EUR", "responseInfo": false,
                       "raises": ["rewardedShow"]},
        "secondAds": {"supported": false, "init": "fail", "initDelay": 6, "fill": false, "noFill": ["v"],
                      "loadDelay": 7, "showFails": true, "completion": "skipped", "closeAfter": 8, "click": true,
                      "raises": ["show"]},
        "comment": ["anything"]})",
                                  "p.json");
    EXPECT_FALSE(p.network);
    EXPECT_EQ(p.packageId, "com.a");
    EXPECT_EQ(p.screen.x, 800);
    // The profile gives x, y, width and height while the field holds corners: 20 + 500 = 520.
    EXPECT_EQ(p.safeArea.max.y, 520);
    EXPECT_EQ(p.rateAnswer, "wait");
    EXPECT_EQ(p.storeWebPage, "https://s/");
    EXPECT_EQ(p.consent.stored, "required");
    EXPECT_FALSE(p.consent.required);
    EXPECT_EQ(p.consent.formDelay, 3);
    EXPECT_EQ(p.consent.underAge, "asked");
    EXPECT_EQ(p.primaryAds.init, "fail");
    EXPECT_EQ(p.primaryAds.noFill, std::vector<std::string>{"u"});
    EXPECT_EQ(p.primaryAds.bannerRefresh, 5);
    // The top of the accepted range, and too large for 32 bits, so the value has to stay in a
    // 64-bit type from the parser to the field.
    EXPECT_EQ(p.primaryAds.paidValue, 1000000000000);
    EXPECT_EQ(p.primaryAds.paidCurrency, "EUR");
    EXPECT_EQ(p.primaryAds.raises, std::vector<std::string>{"rewardedShow"});
    EXPECT_FALSE(p.secondAds.supported);
    EXPECT_EQ(p.secondAds.completion, "skipped");
    EXPECT_EQ(p.secondAds.closeAfter, 8);
    auto d = DeviceProfile::parse("{}", "p.json");
    EXPECT_EQ(d.safeArea.max.x, 1280) << "the whole screen without a safe area";
    // The rule looks at the value and not at how it is written: 2500.0 is a whole number, 1.5
    // below is not.
    EXPECT_EQ(DeviceProfile::parse(R"({"primaryAds": {"paidValue": 2500.0}})", "p.json").primaryAds.paidValue, 2500);
}

TEST(DeviceProfileReader, OutOfRangeNumbersAreRefusedNamingTheKey) {
    // Each pair holds a text and the start of the message it must give. The large numbers go past
    // what the types can hold: 1e30 does not fit a 64-bit integer, 18446744073709551615 is 2^64 -
    // 1 and would wrap to -1 in a signed one, and 1e39 exceeds a float. The range has to be
    // checked before the conversion, since converting a double that the target integer cannot hold
    // is undefined.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"primaryAds": {"paidValue": 1e30}})",
         "p.json: $.primaryAds.paidValue: expected a whole number from 0 to 1000000000000"},
        {R"({"primaryAds": {"paidValue": -1}})", "p.json: $.primaryAds.paidValue: expected a whole number"},
        {R"({"primaryAds": {"paidValue": 1.5}})", "p.json: $.primaryAds.paidValue: expected a whole number"},
        {R"({"primaryAds": {"paidValue": 18446744073709551615}})",
         "p.json: $.primaryAds.paidValue: expected a whole number"},
        {R"({"primaryAds": {"paidValue": "1"}})", "p.json: $.primaryAds.paidValue: wrong type"},
        {R"({"screen": [1e300, 1e300]})",
         "p.json: $.screen: expected [width, height] in pixels, each from 16 to 16384"},
        {R"({"screen": [16385, 720]})", "p.json: $.screen: expected [width, height]"},
        {R"({"screen": [1280, 15]})", "p.json: $.screen: expected [width, height]"},
        {R"({"safeArea": [0, 0, 1e39, 10]})", "p.json: $.safeArea: expected [x, y, width, height]"},
        {R"({"safeArea": [-1e300, 0, 10, 10]})", "p.json: $.safeArea: expected [x, y, width, height]"},
        {R"({"safeArea": [0, 0, 0, 10]})", "p.json: $.safeArea: expected [x, y, width, height]"},
        {R"({"primaryAds": {"loadDelay": 1e30}})", "p.json: $.primaryAds.loadDelay: expected seconds from 0 to 86400"},
        {R"({"secondAds": {"closeAfter": -1}})", "p.json: $.secondAds.closeAfter: expected seconds from 0 to 86400"},
        {R"({"consent": {"delay": 90000}})", "p.json: $.consent.delay: expected seconds from 0 to 86400"},
        {R"({"consent": {"stored": "maybe"}})", "p.json: $.consent.stored: unexpected value 'maybe'"},
        {R"({"secondAds": {"raises": ["show", "load"]}})", "p.json: $.secondAds.raises: unexpected value 'load'"},
        {R"({"primaryAds": {"colour": 1}})", "p.json: $.primaryAds: unknown key 'colour'"},
        {R"({"consent": 3})", "p.json: $.consent: expected an object"},
        {R"({"storeWebPage": "ftp://x"})", "p.json: $.storeWebPage: expected an http or https address"},
    };
    // A search from position 0 backwards can match only at the beginning, so 0 means that the
    // refusal starts with the expected message; more text may follow it.
    for (auto& [text, message] : cases) EXPECT_EQ(refusal(text).rfind(message, 0), 0u) << text << "\n" << refusal(text);
    // The edges of each range are in it.
    EXPECT_EQ(refusal(R"({"screen": [16, 16384], "safeArea": [-16384, 16384, 16384, 16384],
                          "primaryAds": {"paidValue": 0}, "consent": {"delay": 86400}})"),
              "(read)");
}

TEST(DeviceProfileReader, GateAndDensityKeysReadTheirValuesAndRefuseBadOnes) {
    auto d = DeviceProfile::parse("{}", "p.json");
    EXPECT_EQ(d.parentalGate, "none");
    EXPECT_FLOAT_EQ(d.density, 1);
    auto p = DeviceProfile::parse(R"({"parentalGate": "pass", "density": 2.75})", "p.json");
    EXPECT_EQ(p.parentalGate, "pass");
    EXPECT_FLOAT_EQ(p.density, 2.75f);
    // From here the whole message is compared, so an added tail fails too.
    EXPECT_EQ(refusal(R"({"parentalGate": "yes"})"), "p.json: $.parentalGate: unexpected value 'yes'");
    EXPECT_EQ(refusal(R"({"parentalGate": 1})"), "p.json: $.parentalGate: wrong type");
    // 0 has the right type but lies below 0.5, so the range message comes. The string "2" gets the
    // type message, although the number in it would be in range.
    EXPECT_EQ(refusal(R"({"density": 0})"), "p.json: $.density: expected pixels per dp from 0.5 to 8");
    EXPECT_EQ(refusal(R"({"density": "2"})"), "p.json: $.density: wrong type");
}

}  // namespace
