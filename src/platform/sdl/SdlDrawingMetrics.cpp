/*
 * Answers layout questions by passing them to the front end's text layout and sprite library,
 * fetched anew for each question; without them text stays unwrapped, sizes are 0 and no picture
 * exists.
 */
#include "platform/sdl/SdlDrawingMetrics.h"

#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/SpriteLibrary.h"
#include "platform/sdl/TextLayout.h"

bool SdlDrawingMetrics::Ready() {
    TextLayout* layout = frontEnd_.textLayout();
    return layout && layout->ok();
}

std::vector<std::string> SdlDrawingMetrics::Wrap(const std::string& text, int pixelSize, int maxWidth) {
    TextLayout* layout = frontEnd_.textLayout();
    if (!layout) return {text};
    // RenderBlock makes the same cut before wrapping, so the lines counted here match the lines
    // drawn.
    return layout->Wrap(TextLayout::CutAtCharacter(text, TextLayout::kMaxBlockBytes), pixelSize, maxWidth);
}

int SdlDrawingMetrics::LineWidth(const std::string& line, int pixelSize) {
    TextLayout* layout = frontEnd_.textLayout();
    return layout ? layout->LineWidth(line, pixelSize) : 0;
}

int SdlDrawingMetrics::LineHeight(int pixelSize) {
    TextLayout* layout = frontEnd_.textLayout();
    return layout ? layout->LineHeight(pixelSize) : 0;
}

bool SdlDrawingMetrics::HasPicture(const std::string& name) {
    SpriteLibrary* sprites = frontEnd_.sprites();
    return sprites && sprites->Has(name);
}
