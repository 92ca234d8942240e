// What UI draws: images (colour or sprite, optionally filled part way) and texts. A graphic
// with raycastTarget set takes touches over its rect, so it blocks what lies under it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Value.h"
#include "engine/render/Texture.h"

namespace eng {

class Graphic : public Component {
  public:
    Color color;                ///< tint, channels 0..1
    bool raycastTarget = true;  ///< takes touches over its rect

  protected:
    Graphic() = default;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };
    friend EnumNames<Type> enumNames(Type) {
        return {{Type::Simple, "simple"}, {Type::Sliced, "sliced"}, {Type::Filled, "filled"}};
    }
    friend EnumNames<FillMethod> enumNames(FillMethod) {
        return {{FillMethod::Horizontal, "horizontal"},
                {FillMethod::Vertical, "vertical"},
                {FillMethod::Radial, "radial"}};
    }

    std::shared_ptr<Sprite> sprite;  ///< null: a plain rectangle of `color`
    Type imageType = Type::Simple;   ///< Filled shows fillAmount of the image
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillClockwise = true;    ///< radial fills: which way from the top
    bool preserveAspect = false;  ///< keep the sprite's shape inside the rect

    float fillAmount() const { return fillAmount_; }
    /// Kept in 0..1 (a NaN counts as 0), as progress bars and timers expect.
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

class Text : public Graphic {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    friend EnumNames<Alignment> enumNames(Alignment) {
        using A = Alignment;
        return {{A::UpperLeft, "upperLeft"},       {A::UpperCenter, "upperCenter"},
                {A::UpperRight, "upperRight"},     {A::MiddleLeft, "middleLeft"},
                {A::MiddleCenter, "middleCenter"}, {A::MiddleRight, "middleRight"},
                {A::LowerLeft, "lowerLeft"},       {A::LowerCenter, "lowerCenter"},
                {A::LowerRight, "lowerRight"}};
    }
    std::string text;
    int fontSize = 36;  ///< pixels of the virtual screen, 1..500
    Alignment alignment = Alignment::MiddleCenter;
    std::string font;  ///< font resource name; empty: the game's default
};

}  // namespace eng
