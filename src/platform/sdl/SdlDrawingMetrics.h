#pragma once
#include "engine/DrawingMetrics.h"

class FrontEnd;

// The front end's own text layout and pictures, for layout checks. Fonts and pictures are opened on the
// first question, so a headless run that never asks loads none.
class SdlDrawingMetrics : public DrawingMetrics {
  public:
    explicit SdlDrawingMetrics(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}
    bool Ready() override;
    std::vector<std::string> Wrap(const std::string& text, int pixelSize, int maxWidth) override;
    int LineWidth(const std::string& line, int pixelSize) override;
    int LineHeight(int pixelSize) override;
    bool HasPicture(const std::string& name) override;

  private:
    FrontEnd& frontEnd_;
};
