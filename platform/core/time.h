#pragma once
// Frame time. Frame k has one time t_k; what starts during frame k starts at t_k, except that a
// successor started by a completing wait or tween starts at that one's exact end, so chains never
// drift by a frame per row.
namespace platform {

/// Frame times add up 1/60 steps; a wait due "now" must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-7;

class Time {
public:
    double realTime() const { return real_; }
    double scaledTime() const { return scaled_; }
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return timeScale_; }
    /// 0 freezes scaled time: tweens, timed routines and delayed calls stop where they are.
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    unsigned long frameCount() const { return frames_; }

    /// The moment something started now counts from (see the class comment).
    double scaledStart() const { return causeScaledActive_ ? causeScaled_ : scaled_; }
    double realStart() const { return causeRealActive_ ? causeReal_ : real_; }

    /// Marks the exact moment a completing wait or tween ended while its follow-up runs.
    class ScaledCause {
    public:
        ScaledCause(Time& t, double at) : t_(t), prev_(t.causeScaled_), prevActive_(t.causeScaledActive_) {
            t.causeScaled_ = at;
            t.causeScaledActive_ = true;
        }
        ~ScaledCause() {
            t_.causeScaled_ = prev_;
            t_.causeScaledActive_ = prevActive_;
        }
    private:
        Time& t_;
        double prev_;
        bool prevActive_;
    };
    class RealCause {
    public:
        RealCause(Time& t, double at) : t_(t), prev_(t.causeReal_), prevActive_(t.causeRealActive_) {
            t.causeReal_ = at;
            t.causeRealActive_ = true;
        }
        ~RealCause() {
            t_.causeReal_ = prev_;
            t_.causeRealActive_ = prevActive_;
        }
    private:
        Time& t_;
        double prev_;
        bool prevActive_;
    };

    /// Engine only: begins a frame `realDt` seconds after the previous one.
    void advance(double realDt) {
        unscaledDelta_ = static_cast<float>(realDt);
        delta_ = static_cast<float>(realDt * timeScale_);
        real_ += realDt;
        scaled_ += realDt * timeScale_;
        ++frames_;
    }

private:
    double real_ = 0, scaled_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    unsigned long frames_ = 0;
    double causeScaled_ = 0, causeReal_ = 0;
    bool causeScaledActive_ = false, causeRealActive_ = false;
};

}  // namespace platform
