/*
 * Paints the laid-out overlay panels through the canvas primitives, from the first panel to the
 * last, so later ones cover earlier ones. Each panel draws its body by kind and then its own
 * buttons, before the next panel begins. Panel and button rects are taken as Overlays::layout()
 * left them, in window pixels; the other measures here are reference units multiplied by k, which
 * is 1.5 for a view 1080 pixels high.
 */
#include "platform/window/overlay_look.h"

#include <algorithm>

namespace platform {

void paintOverlays(const std::vector<OverlayPanel>& panels, Rect view, OverlayCanvas& canvas) {
    // Sizes are canvas units of the 1280x720 reference, scaled with the game view's height.
    float k = (view.max.y - view.min.y) / 720.0f;
    // The view is darkened once, just before the first dialog, so banners painted earlier are
    // dimmed and a second dialog does not darken it again. A full-screen panel covers the view
    // itself and needs no dimming.
    bool dimmed = false;
    for (const OverlayPanel& p : panels) {
        if (p.modal() && p.kind != OverlayPanel::Kind::FullScreen && !dimmed) {
            canvas.fillRect(view, {0.1f, 0.05f, 0.15f, 0.55f});
            dimmed = true;
        }
        const Color ink{0.25f, 0.2f, 0.35f, 1};
        float w = p.rect.max.x - p.rect.min.x, h = p.rect.max.y - p.rect.min.y;
        switch (p.kind) {
            case OverlayPanel::Kind::Banner: {
                canvas.roundRect(p.rect, 10 * k, {0.55f, 0.55f, 0.6f, 1});
                // The inset leaves the grey shape beneath visible as a border 3 units wide.
                Rect inner{{p.rect.min.x + 3 * k, p.rect.min.y + 3 * k}, {p.rect.max.x - 3 * k, p.rect.max.y - 3 * k}};
                canvas.roundRect(inner, 8 * k, p.color);
                // The "Ad" badge and the title sit on one line: in the middle of a strip banner,
                // at the top of a big one.
                float bh = std::min(inner.max.y - inner.min.y - 12 * k, 30 * k);
                // At k = 1, a banner 50 high has an inner height of 44, so its 30-high badge is
                // centred; one 250 high puts the badge 8 below the inner top.
                float top = inner.max.y - inner.min.y > 80 * k ? inner.min.y + 8 * k : inner.center().y - bh / 2;
                Rect badge{{inner.min.x + 8 * k, top}, {inner.min.x + 8 * k + 44 * k, top + bh}};
                canvas.roundRect(badge, 5 * k, {1.0f, 0.78f, 0.2f, 1});
                canvas.text("Ad", badge.center(), bh * 0.62f, ink, 0, badge.max.x - badge.min.x - 8 * k);
                // The 18 units are the 10 of space after the badge and 8 kept free at the right
                // edge.
                canvas.text(p.title, {badge.max.x + 10 * k, badge.center().y}, bh * 0.62f, ink, -1,
                            inner.max.x - badge.max.x - 18 * k);
                break;
            }
            case OverlayPanel::Kind::Dialog: {
                canvas.roundRect({{p.rect.min.x, p.rect.min.y + 6 * k}, {p.rect.max.x, p.rect.max.y + 6 * k}}, 34 * k,
                                 {0, 0, 0, 0.25f});
                canvas.roundRect(p.rect, 34 * k, p.color);
                // y runs down the panel as a cursor. Each text line takes 40 units, the same
                // amount layout() adds to the dialog's height per line, so the two must change
                // together.
                float y = p.rect.min.y + 56 * k;
                canvas.text(p.title, {p.rect.center().x, y}, 38 * k, ink, 0, w - 80 * k);
                y += 52 * k;
                if (p.stars > 0) {
                    // Centres the row: five stars start two steps, 124 units, left of the middle.
                    float step = 62 * k, x = p.rect.center().x - step * (p.stars - 1) / 2.0f;
                    for (int i = 0; i < p.stars; ++i)
                        canvas.star({x + step * i, y + 10 * k}, 26 * k, {1.0f, 0.8f, 0.15f, 1});
                    y += 64 * k;
                }
                for (const std::string& line : p.lines) {
                    canvas.text(line, {p.rect.center().x, y}, 26 * k, {0.35f, 0.3f, 0.45f, 1}, 0, w - 64 * k);
                    y += 40 * k;
                }
                break;
            }
            case OverlayPanel::Kind::FullScreen: {
                // The simulated ad: a card on a soft backdrop, plainly marked as an ad.
                canvas.fillRect(p.rect, p.color);
                Vec2 c = p.rect.center();
                // The card takes 68% of the panel's width and 64% of its height, so its shape
                // follows the view while its text and corners scale with k.
                Rect card{{c.x - w * 0.34f, c.y - h * 0.32f}, {c.x + w * 0.34f, c.y + h * 0.32f}};
                canvas.roundRect({{card.min.x, card.min.y + 8 * k}, {card.max.x, card.max.y + 8 * k}}, 40 * k,
                                 {0.2f, 0.2f, 0.4f, 0.18f});
                canvas.roundRect(card, 40 * k, {1, 1, 1, 1});
                Rect badge{{card.min.x + 28 * k, card.min.y + 28 * k}, {card.min.x + 100 * k, card.min.y + 72 * k}};
                canvas.roundRect(badge, 8 * k, {1.0f, 0.78f, 0.2f, 1});
                canvas.text("Ad", badge.center(), 30 * k, ink, 0, badge.max.x - badge.min.x - 8 * k);
                canvas.circle({c.x, card.min.y + h * 0.2f}, 56 * k, {0.55f, 0.75f, 1.0f, 1});
                canvas.star({c.x, card.min.y + h * 0.2f}, 40 * k, {1, 1, 1, 1});
                float y = card.min.y + h * 0.36f;
                canvas.text(p.title, {c.x, y}, 54 * k, ink, 0, card.max.x - card.min.x - 80 * k);
                y += 64 * k;
                for (const std::string& line : p.lines) {
                    canvas.text(line, {c.x, y}, 26 * k, {0.35f, 0.3f, 0.45f, 1}, 0, card.max.x - card.min.x - 80 * k);
                    y += 38 * k;
                }
                break;
            }
        }
        // Buttons come after the body so that they lie on top of it. A close icon shows a fixed X;
        // its label is not drawn.
        for (const OverlayButton& b : p.buttons) {
            if (b.closeIcon) {
                float rad = (b.rect.max.x - b.rect.min.x) / 2;
                canvas.circle(b.rect.center(), rad, {0.2f, 0.15f, 0.25f, 0.85f});
                canvas.text("X", b.rect.center(), rad * 1.1f, {1, 1, 1, 1}, 0, rad * 1.4f);
                continue;
            }
            float bh = b.rect.max.y - b.rect.min.y;
            // A darker copy 5 units lower shows as the button's bottom edge; half the height as
            // radius gives round ends.
            canvas.roundRect({{b.rect.min.x, b.rect.min.y + 5 * k}, {b.rect.max.x, b.rect.max.y + 5 * k}}, bh / 2,
                             {b.color.r * 0.7f, b.color.g * 0.7f, b.color.b * 0.7f, 1});
            canvas.roundRect(b.rect, bh / 2, b.color);
            canvas.text(b.label, b.rect.center(), 32 * k, {1, 1, 1, 1}, 0, b.rect.max.x - b.rect.min.x - bh * 0.6f);
        }
    }
}

}  // namespace platform
