// The components' setter idiom: compare, return when equal, store, repaint.
//     if (Assign(color_, color)) update();
// A setter that differs (repaints on every assignment, or only stores) says
// so where it is written.
#pragma once

// Stores `value` in `field` when they differ; returns whether it did.
template <typename V>
bool Assign(V& field, const V& value)
{
    if (field == value) return false;
    field = value;
    return true;
}
