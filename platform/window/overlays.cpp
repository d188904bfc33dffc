#include "platform/window/overlays.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace platform {

void rateOverlay(Engine& e, std::vector<OverlayPanel>& out) {
    if (!e.ratePopup().visible()) return;
    OverlayPanel p;
    p.kind = OverlayPanel::Kind::Dialog;
    p.title = "Do you like this game?";
    p.lines = {"Tell other families with a rating."};
    p.stars = 5;
    Engine* engine = &e;
    p.buttons.push_back({"Later", {0.75f, 0.75f, 0.8f, 1}, [engine] { engine->ratePopup().answer(false); }});
    p.buttons.push_back({"Rate", {1.0f, 0.62f, 0.25f, 1}, [engine] { engine->ratePopup().answer(true); }});
    out.push_back(std::move(p));
}

void gateOverlay(Engine& e, std::vector<OverlayPanel>& out) {
    ParentalGate& gate = e.parentalGate();
    if (!gate.shown()) return;
    OverlayPanel p;
    p.kind = OverlayPanel::Kind::Dialog;
    p.title = "For grown-ups";
    p.color = {0.95f, 0.95f, 0.97f, 1};
    ParentalGate* g = &gate;
    // The close picture needs no reading: a child who tapped here by chance gets back at once.
    OverlayButton close{"close", {0, 0, 0, 1}, [g] { g->close(); }};
    close.closeIcon = true;
    p.buttons.push_back(std::move(close));
    if (gate.lockedOut()) {
        int left = static_cast<int>(gate.lockoutLeft() + 0.999);
        p.lines = {"Three wrong answers.", "Try again in " + std::to_string(left) + " s."};
    } else {
        p.lines = {gate.question()};
        p.columns = 3;
        // Plain grey keys: nothing here invites a child to tap.
        for (int d : gate.buttonOrder())
            p.buttons.push_back({std::to_string(d), {0.55f, 0.58f, 0.66f, 1}, [g, d] { g->tapDigit(d); }});
    }
    out.push_back(std::move(p));
}

void providedOverlays(Engine& e, std::vector<OverlayPanel>& out) {
    if (auto* providers = e.service<OverlayProviders>()) providers->gather(out);
}

void Overlays::update(Engine& e, Rect view) {
    screen_ = e.device().screenSize();
    panels_.clear();
    for (auto& s : sources_) s(e, panels_);
    // Banners first so dialogs and full-screen ads cover them.
    std::stable_sort(panels_.begin(), panels_.end(),
                     [](const OverlayPanel& a, const OverlayPanel& b) { return !a.modal() && b.modal(); });
    layout(view);
}

bool Overlays::modal() const {
    return std::any_of(panels_.begin(), panels_.end(), [](const OverlayPanel& p) { return p.modal(); });
}

namespace {
// Canvas units of the 720-unit-high reference: a fingertip (48 CSS pixels on a phone 390 pixels
// high is 89 units), and the rows of the gate's keys, 72 high, far enough apart that each key's
// press area, which meets its neighbour's halfway, is a fingertip high.
constexpr float kFingertip = 92;
constexpr float kKeyPitch = 92;

Rect grown(Rect r, float dx, float dy) { return {{r.min.x - dx, r.min.y - dy}, {r.max.x + dx, r.max.y + dy}}; }
}  // namespace

void Overlays::layout(Rect view) {
    float vw = view.max.x - view.min.x, vh = view.max.y - view.min.y;
    float k = vh / 720.0f;  // window pixels per canvas unit of the reference canvas
    for (OverlayPanel& p : panels_) {
        switch (p.kind) {
            case OverlayPanel::Kind::Banner: {
                // Screen pixels (origin bottom left) to window pixels (origin top left).
                float s = screen_.y > 0 ? vh / screen_.y : k;
                const Rect& f = p.screenFrame;
                p.rect = {{view.min.x + f.min.x * s, view.max.y - f.max.y * s},
                          {view.min.x + f.max.x * s, view.max.y - f.min.y * s}};
                break;
            }
            case OverlayPanel::Kind::Dialog: {
                float w = 640 * k, h = (300 + 40 * static_cast<float>(p.lines.size())) * k;
                if (p.columns > 0) {
                    auto keys = static_cast<float>(p.buttons.size() - 1);  // all but the close picture
                    float rows = std::ceil(keys / static_cast<float>(p.columns));
                    h = (170 + 40 * static_cast<float>(p.lines.size()) + rows * kKeyPitch) * k;
                    h = std::min(h, vh - 8 * k);
                }
                float x = view.min.x + (vw - w) / 2, y = view.min.y + (vh - h) / 2;
                p.rect = {{x, y}, {x + w, y + h}};
                break;
            }
            case OverlayPanel::Kind::FullScreen: p.rect = view; break;
        }
        // Buttons: a close icon sits in the top-right corner, the others share a row at the bottom.
        std::vector<OverlayButton*> row;
        for (OverlayButton& b : p.buttons) {
            if (b.closeIcon) {
                // A full-screen ad's X is drawn a fingertip wide (50 CSS px on a phone 390 high):
                // a child who wants it gone finds it.
                float side = p.kind == OverlayPanel::Kind::FullScreen ? kFingertip : 64;
                float s = side * k, m = 18 * k;
                b.rect = {{p.rect.max.x - s - m, p.rect.min.y + m}, {p.rect.max.x - m, p.rect.min.y + m + s}};
                float reach = std::max((kFingertip - side) / 2, 8.0f) * k;  // a little beyond the picture
                b.touch = grown(b.rect, reach, reach);
            } else {
                row.push_back(&b);
            }
        }
        if (row.empty()) continue;
        if (p.columns > 0) {
            // A key grid under the text, rows of `columns` keys, as tall as the panel lets them be.
            auto cols = static_cast<std::size_t>(p.columns);
            std::size_t rows = (row.size() + cols - 1) / cols;
            float gap = (kKeyPitch - 72) * k;
            float top = p.rect.min.y + (110 + 40 * static_cast<float>(p.lines.size())) * k;
            float bh = std::min(
                72 * k, (p.rect.max.y - 20 * k - top - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows));
            float bw = 150 * k;
            float total = bw * static_cast<float>(cols) + gap * static_cast<float>(cols - 1);
            float x0 = p.rect.center().x - total / 2;
            for (std::size_t i = 0; i < row.size(); ++i) {
                float x = x0 + static_cast<float>(i % cols) * (bw + gap);
                float y = top + static_cast<float>(i / cols) * (bh + gap);
                row[i]->rect = {{x, y}, {x + bw, y + bh}};
                // Neighbouring keys' press areas meet halfway across the gap.
                row[i]->touch = grown(row[i]->rect, gap / 2, gap / 2);
            }
            continue;
        }
        float bh = (p.kind == OverlayPanel::Kind::Banner ? 0 : 78) * k;
        if (bh <= 0) continue;
        float gap = 28 * k, pw = p.rect.max.x - p.rect.min.x;
        float bw = std::min(260 * k, (pw - gap * static_cast<float>(row.size() + 1)) / static_cast<float>(row.size()));
        float total = bw * static_cast<float>(row.size()) + gap * static_cast<float>(row.size() - 1);
        float x = p.rect.min.x + (pw - total) / 2;
        float y = p.rect.max.y - bh - (p.kind == OverlayPanel::Kind::FullScreen ? 60 : 32) * k;
        for (OverlayButton* b : row) {
            b->rect = {{x, y}, {x + bw, y + bh}};
            b->touch = grown(b->rect, 0, std::max(0.0f, (kFingertip * k - bh) / 2));
            x += bw + gap;
        }
    }
}

bool Overlays::press(Vec2 w) {
    pressedKey_.clear();
    pressTaken_ = false;
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it) {
        for (OverlayButton& b : it->buttons)
            if (b.touch.contains(w)) {
                pressedKey_ = it->title + "|" + b.label;
                pressTaken_ = true;
                return true;
            }
        if (it->modal() || it->rect.contains(w)) {
            pressTaken_ = true;  // on a panel but not on a button: nothing under it gets the press
            return true;
        }
    }
    return false;
}

bool Overlays::release(Vec2 w) {
    bool taken = pressTaken_ || modal();
    std::string key = std::move(pressedKey_);
    pressedKey_.clear();
    pressTaken_ = false;
    if (key.empty()) return taken;
    for (auto it = panels_.rbegin(); it != panels_.rend(); ++it)
        for (OverlayButton& b : it->buttons)
            if (it->title + "|" + b.label == key && b.touch.contains(w)) {
                auto press = b.press;  // the panel list may change inside
                if (press && interactive) press();
                return true;
            }
    return taken;
}

Overlays serviceOverlays(Engine& e, bool person) {
    if (person) {
        e.ratePopup().autoAnswer = "";
        e.parentalGate().autoAnswer = "none";  // the person at the window answers it
        if (auto* providers = e.service<OverlayProviders>()) providers->answeredByPerson();
    }
    Overlays o;
    o.interactive = person;
    o.addSource(&providedOverlays);
    o.addSource(&rateOverlay);
    o.addSource(&gateOverlay);  // last: it sits above the rate popup that asked for it
    return o;
}

}  // namespace platform
