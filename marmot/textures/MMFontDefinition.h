#pragma once
// What a system-font text texture is rendered from.

#include <string>

#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

typedef enum {
    kMMVerticalTextAlignmentTop = 0,
    kMMVerticalTextAlignmentCenter,
    kMMVerticalTextAlignmentBottom,
} MMVerticalTextAlignment;

typedef enum {
    kMMTextAlignmentLeft = 0,
    kMMTextAlignmentCenter,
    kMMTextAlignmentRight,
} MMTextAlignment;

struct mmFontShadow {
    bool m_shadowEnabled = false;
    MMSize m_shadowOffset;
    float m_shadowBlur = 0;
    float m_shadowOpacity = 0;
};

struct mmFontStroke {
    bool m_strokeEnabled = false;
    mmColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0;
};

struct mmFontDefinition {
    std::string m_fontName;
    int m_fontSize = 0;
    // Kept as int: values outside the enums reach the texture and are judged there.
    int m_alignment = kMMTextAlignmentCenter;
    int m_vertAlignment = kMMVerticalTextAlignmentTop;
    MMSize m_dimensions;
    mmColor3B m_fontFillColor = {255, 255, 255};
    mmFontShadow m_shadow;
    mmFontStroke m_stroke;
};

} // namespace marmot
