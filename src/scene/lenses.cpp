/*
 * Maps a stored field of view to a lens index by thresholds.
 */
#include "scene/lenses.h"

namespace corvina::scene {

int LensForField(float field) {
    if (field > 4.1f) return 0;
    if (field > 2.1f) return 1;
    if (field > 1.1f) return 2;
    return 3;
}

}  // namespace corvina::scene
