#pragma once
#include <string>

#include "engine/TextFit.h"

// What only the drawing side knows and a layout check needs: how a text is laid out in the fonts it is
// drawn with, and which pictures exist. The front end installs its own, also when it draws nothing
// (headless); sizes are pixels of the 1080 x 1920 reference screen, i.e. world units at scale 1.
class DrawingMetrics : public TextMeasure {
  public:
    // Whether texts can be measured (a usable font was found).
    virtual bool Ready() = 0;
    virtual bool HasPicture(const std::string& name) = 0;

    // The installed metrics; null while no front end is open.
    static DrawingMetrics* Current();
    static void Install(DrawingMetrics* metrics);
};
