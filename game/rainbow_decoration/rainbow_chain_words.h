#pragma once
// The words the rainbow chains are written in, so each chain reads like its table: the eases
// "Linear" and "Default" (the tween library's own, out-quadratic), and vectors as (x, y, z).
#include "platform/core/tween.h"

namespace rainbow_chain {

using platform::Vec3;
constexpr platform::Ease Linear = platform::Ease::Linear;
constexpr platform::Ease Default = platform::kDefaultEase;

}  // namespace rainbow_chain
