#pragma once

namespace text {

// What a one-line label does with text wider than its box: run past it, end in "…" at a
// cluster boundary, or scroll slowly to and fro inside it.
enum class Overflow { Overflow, Ellipsis, Marquee };

}  // namespace text
