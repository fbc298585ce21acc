/*
 * Keeps a plain pointer to the installed metrics without owning it; Install replaces it.
 */
#include "engine/DrawingMetrics.h"

namespace {
DrawingMetrics* installed = nullptr;
}

DrawingMetrics* DrawingMetrics::Current() {
    return installed;
}

void DrawingMetrics::Install(DrawingMetrics* metrics) {
    installed = metrics;
}
