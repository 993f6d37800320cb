#pragma once
// A 2D segment cut to an axis-aligned box (Liang–Barsky): the part of p0 + t·d, t in
// [0, 1], that lies in the box, as the interval [t0, t1]. The 2D drawing clips its lines
// with it in double (integer end points, a box grown by the pen's margin, the far side
// inside); the rasterizer in float (projected end points, the scissor rectangle, the far
// side outside, as pixel rows and columns end there). Each keeps its own type so its
// pictures stay as they are.
#include <algorithm>
#include <utility>

namespace corvina {

enum class BoxEnd { Inside, Outside };  // whether the box's far side (hi) belongs to it

template <typename T>
struct SegmentSpan {
    T t0, t1;
};

// Nothing when no part of the segment is in the box. A segment parallel to an axis is
// kept or dropped whole by its coordinate on that axis.
template <typename T>
bool ClipSegment(const T p0[2], const T d[2], const T lo[2], const T hi[2], BoxEnd far, SegmentSpan<T>* span) {
    T t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            const bool beyond = far == BoxEnd::Inside ? p0[axis] > hi[axis] : p0[axis] >= hi[axis];
            if (p0[axis] < lo[axis] || beyond) return false;
            continue;
        }
        T ta = (lo[axis] - p0[axis]) / d[axis], tb = (hi[axis] - p0[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return false;
    *span = {t0, t1};
    return true;
}

}  // namespace corvina
